/*
 * Implements the searching, slicing, formatting and editing of a byte string on top of
 * std::string. Slices return new objects, while the editing methods change the text in place.
 * Out-of-range positions and counts give an empty text or -1 instead of an exception, and letter
 * case and white space follow the C library's character functions, one byte at a time.
 */
#include "platform/sys/CString.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sys/StringTable.h"

int CString::Compare(const char* other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
  return ::strcasecmp(m_text.c_str(), other ? other : "");
}

bool CString::LoadString(unsigned id) {
  std::string text;
  if (!plat::FindString(id, text)) return false;
  // Assigned only after the look-up succeeded, which is what keeps the old text on failure.
  m_text = text;
  return true;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and the original is left for
  // the writing pass.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    va_end(args);
    m_text.clear();
    return;
  }
  // The measured length leaves out the terminator: formatting 123 with "%d" needs 3 characters and
  // a buffer of 4.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // The old text is replaced only now, so it may itself be one of the arguments.
  m_text.assign(buffer.data(), static_cast<size_t>(needed));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  // Without the limit the subtraction below would wrap: for "abc" and a count of 5, n becomes 3
  // and the whole text is returned.
  size_t n = std::min(static_cast<size_t>(count), m_text.size());
  return CString(m_text.substr(m_text.size() - n));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if (static_cast<size_t>(first) >= m_text.size()) return CString();
  return CString(m_text.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count <= 0 || static_cast<size_t>(first) >= m_text.size()) return CString();
  return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int CString::Find(char c, int start) const {
  // A start equal to the length is allowed and simply leaves nothing to search.
  if (start < 0 || static_cast<size_t>(start) > m_text.size()) return -1;
  size_t pos = m_text.find(c, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* needle, int start) const {
  if (!needle || start < 0 || static_cast<size_t>(start) > m_text.size()) return -1;
  size_t pos = m_text.find(needle, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char c) const {
  size_t pos = m_text.rfind(c);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void CString::MakeUpper() {
  // The cast matters because toupper is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char& c : m_text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char& c : m_text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CString::TrimLeft() {
  size_t i = 0;
  while (i < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[i]))) ++i;
  m_text.erase(0, i);
}

void CString::TrimRight() {
  while (!m_text.empty() && std::isspace(static_cast<unsigned char>(m_text.back()))) m_text.pop_back();
}

int CString::Replace(const char* from, const char* to) {
  // An empty search text would match at every position, so it is turned away.
  if (!from || !*from) return 0;
  const std::string f(from), t(to ? to : "");
  int count = 0;
  size_t pos = 0;
  while ((pos = m_text.find(f, pos)) != std::string::npos) {
    m_text.replace(pos, f.size(), t);
    // Skips the inserted text so that it is not searched again: replacing "a" by "aa" in "aba"
    // gives "aabaa" and a count of 2.
    pos += t.size();
    ++count;
  }
  return count;
}
