/*
 * Collects what spy missions report about a foreign cell and hands it out as copies. Update adds
 * lines for one owner at a time, Assign duplicates a whole report, and the getters copy under the
 * lock so that callers can read without it.
 */
#include "model/CCellInfo.h"

#include <new>

CCellInfo::CCellInfo(const CCellAddress& address) : m_address(address) {}

// The history starts empty; Assign fills in the record, address, name and lines.
CCellInfo::CCellInfo(const CCellInfo& other) : CCell(true) { Assign(other); }

CCellInfo::~CCellInfo() { m_history.clearAndDestroy(); }

void CCellInfo::Assign(const CCellInfo& other) {
  if (&other == this) return;
  // Taken from the other report under its lock, then installed under this one's: two report
  // locks are never held at once.
  CCellAddress address;
  CString owner;
  std::vector<CString> lines;
  {
    CLockScope theirs(other.m_lock);
    CopyFrom(other);
    address = other.m_address;
    owner = other.m_ownerName.Text();
    for (RWCollectable* line : other.m_history) lines.push_back(static_cast<CCollectableString*>(line)->Text());
  }
  CLockScope mine(m_lock);
  m_address = address;
  m_ownerName.SetText(owner);
  m_history.clearAndDestroy();
  for (const CString& line : lines) {
    // A line that cannot be allocated is left out and the rest still follow.
    if (auto* copy = new (std::nothrow) CCollectableString(line)) m_history.append(copy);
  }
}

void CCellInfo::Update(const char* owner, const char* line) {
  CLockScope scope(m_lock);
  const CString name(owner);
  if (m_ownerName.Text() != name) {  // an exact comparison
    m_ownerName.SetText(name);
    m_history.clearAndDestroy();
  }
  // A null line is kept as an empty one, so the mission still counts in the history.
  if (auto* copy = new (std::nothrow) CCollectableString(line ? line : "")) m_history.append(copy);
}

CString CCellInfo::GetOwnerName() const {
  CLockScope scope(m_lock);
  return m_ownerName.Text();
}

std::vector<CString> CCellInfo::GetHistory() const {
  CLockScope scope(m_lock);
  std::vector<CString> lines;
  for (RWCollectable* line : m_history) lines.push_back(static_cast<CCollectableString*>(line)->Text());
  return lines;
}
