/*
 * Wraps a std::string behind int lengths and indexes, with implicit conversions to and from C
 * strings. A null pointer counts as empty text in the constructors, assignment, comparisons and
 * concatenation. Copies are independent, since each object holds its own string.
 */
#pragma once
// The text type the system's classes pass around: a byte string with the operations they use.
// Converts to const char* where a C string is expected.
#include <cstddef>
#include <string>

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit like the original
  // Copies exactly `length` bytes without looking for a terminator, so that many must be readable
  // and the length must not be negative; zero bytes inside are kept.
  CString(const char* text, int length) : m_text(text ? std::string(text, static_cast<size_t>(length)) : "") {}
  CString(const std::string& text) : m_text(text) {}  // NOLINT
  // A count of zero or less gives an empty text.
  CString(char c, int count) : m_text(static_cast<size_t>(count > 0 ? count : 0), c) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  // The index is not checked: it must lie between 0 and the length, where the length itself reads
  // as the terminating zero.
  char GetAt(int i) const { return m_text[static_cast<size_t>(i)]; }
  // Here the index must be below the length, as the terminator may not be overwritten.
  void SetAt(int i, char c) { m_text[static_cast<size_t>(i)] = c; }
  char operator[](int i) const { return GetAt(i); }

  // The pointer belongs to this object and holds only until the text is changed or the object
  // destroyed, so don't keep one taken from a temporary.
  operator const char*() const { return m_text.c_str(); }  // NOLINT
  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }

  CString& operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
  }
  CString& operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) m_text += text;
    return *this;
  }
  CString& operator+=(char c) {
    m_text += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }
  friend CString operator+(const CString& a, char c) { return CString(a.m_text + c); }

  // Compares the full length, including zero bytes inside, whereas Compare stops at the first
  // zero.
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  // Replaces the text with string resource `id`; false (text unchanged) when there is none.
  bool LoadString(unsigned id);

  // printf-style replacement of the whole text.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  // Both Find forms and ReverseFind answer a zero-based index from the beginning of the text, or
  // -1.
  int Find(char c, int start = 0) const;
  int Find(const char* needle, int start = 0) const;
  int ReverseFind(char c) const;
  void MakeUpper();
  void MakeLower();
  void TrimLeft();
  void TrimRight();
  int Replace(const char* from, const char* to);

 private:
  std::string m_text;
};
