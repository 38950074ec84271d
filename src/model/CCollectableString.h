#pragma once
// A text that can live in a collection (class id 3).
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"
#include "platform/sys/CString.h"

class CCollectableString : public RWCollectable {
 public:
  CCollectableString() = default;
  explicit CCollectableString(const CString& text) : m_text(text) {}
  explicit CCollectableString(const char* text) : m_text(text) {}
  CCollectableString(const CCollectableString& other) = default;
  CCollectableString& operator=(const CCollectableString& other) = default;
  ~CCollectableString() override = default;

  RWClassID isA() const override { return CID_STRING; }
  // strcmp order.
  int compareTo(const RWCollectable* other) const override;
  // h = (h * 64 + c) % 37 over the characters as signed bytes, C remainder semantics.
  unsigned hash() const override;
  bool isEqual(const RWCollectable* other) const override;

  // Offset of the first `needle` at or after `start`, or -1.
  int Find(const char* needle, int start) const;
  // Copies characters [first, last) to buffer + offset, without a terminator.
  void CopyChars(int first, int last, unsigned char* buffer, int offset) const;

  const CString& Text() const { return m_text; }
  void SetText(const CString& text) { m_text = text; }
  int Length() const { return m_text.GetLength(); }

  CString m_text;
};

// A new[]-allocated copy of `text` with its terminator (the caller deletes it with delete[]);
// null when the allocation fails or text is null.
char* DuplicateString(const char* text);
