#pragma once
// What the player knows of a foreign cell from spy missions: the cell's record as the spies saw
// it, its address, the name of the nation that owns it and the history lines of the missions,
// oldest first. Every report, copies included, owns its contents and its lines, so a copy
// outlives the report it was made from. The report's lock (a leaf) guards the owner's name
// and the history; the cell map view fills the record on the request processor's thread while
// the user-interface thread reads it.
#include <vector>

#include "model/CCell.h"
#include "model/CCellAddress.h"
#include "model/CCollectableString.h"
#include "model/COwningList.h"
#include "runtime/CLock.h"

class CCellInfo : public CCell {
 public:
  // An empty report of the cell: no people, no owner's name, no history.
  explicit CCellInfo(const CCellAddress& address);
  CCellInfo(const CCellInfo& other);
  CCellInfo& operator=(const CCellInfo&) = delete;
  ~CCellInfo() override;

  RWClassID isA() const override { return CID_CELL_INFO; }

  // Makes this report a copy of another; its own history goes first.
  void Assign(const CCellInfo& other);
  // A mission's line: a new owner's name replaces the old one and ends the old history; the
  // line is then appended.
  void Update(const char* owner, const char* line);

  CString GetOwnerName() const;
  std::vector<CString> GetHistory() const;

  CCellAddress m_address;

 private:
  mutable CLock m_lock;
  CCollectableString m_ownerName;
  COwningList m_history{2};
};
