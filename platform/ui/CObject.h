#pragma once
// The root of the framework's classes and the run-time class record through which the
// document template creates documents, frames and views by class.
#include "platform/ui/WinDefs.h"

class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of the class; null when the class cannot be created by name.
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                                  \
 public:                                                      \
  static const CRuntimeClass class##cls;                      \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(cls, base)                                                 \
  const CRuntimeClass cls::class##cls = {#cls, nullptr, RUNTIME_CLASS(base)};        \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNCREATE(cls, base)                                               \
  CObject* cls::CreateObject() { return new cls; }                                   \
  const CRuntimeClass cls::class##cls = {#cls, cls::CreateObject, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }
