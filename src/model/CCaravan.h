#pragma once
// A caravan (class id 19): people and items of the nation travelling from one own cell to
// another along a path of cells. It holds its cargo, its path with the cost of entering each
// waypoint, and the movement points by which it advances; the cell map view decides when a
// caravan is made, stepped, turned back and ended.
#include "model/COwningList.h"
#include "model/ClassIds.h"

class CCellAddress;
class CItemDef;

class CCaravan : public RWCollectable {
 public:
  // What a caravan loads and where it unloads (its tag).
  enum Kind {
    CARAVAN_PLAYER = 1,         // people and items from one own cell to another
    CARAVAN_TO_TREASURY = 2,    // a cell's items into the treasury at the capital
    CARAVAN_FROM_TREASURY = 3,  // the treasury's items to a cell
    CARAVAN_TREASURY_MOVE = 4,  // the treasury to a new capital
  };

  // A caravan at the start of an empty path with full movement points. The charge step is at
  // least 1, so a slow caravan still charges.
  CCaravan(int speed, int cruise, int chargeStep, int tag);
  // Destroys the path, the step costs and the counts; the items belong to the rules tables.
  ~CCaravan() override;
  CCaravan(const CCaravan&) = delete;
  CCaravan& operator=(const CCaravan&) = delete;

  RWClassID isA() const override { return CID_CARAVAN; }

  // The lists take over the members of the given ones (which are left empty); what the caravan
  // held before is destroyed. Entry i of the costs is the cost of moving onto waypoint i.
  void SetPath(RWOrdered& path, RWOrdered& stepCosts);
  // Waypoint i, or null outside the path.
  CCellAddress* GetWaypoint(int i) const;
  int GetWaypointCount() const { return static_cast<int>(m_path.entries()); }

  void AddPeople(int profession, int n);
  void AddItems(CItemDef* item, int n);
  // People and item units together.
  int ComputeTotals() const;
  int CountPeople() const;

  // Advances along the path as the movement points allow; with finish set it ignores the pause
  // and the cruise limit and moves at least one waypoint when one is left. 1 when the caravan
  // moved or stands at its last waypoint, else 0.
  int StepAlongPath(int finish);
  // A paused caravan charges its movement points while it waits.
  void SetPaused(int flag);
  // Turns the caravan back over the cells it came by.
  void Reverse();
  // 0 on the way out, 1 on the way back.
  int GetState() const { return m_returning; }

  int GetTag() const { return m_tag; }
  int GetPosition() const { return m_position; }
  // Puts the caravan back on waypoint i (a step it could not finish).
  void SetPosition(int i) {
    m_position = i;
    if (m_lastRecompute > i) m_lastRecompute = i;
  }
  int GetMovementPoints() const { return m_points; }
  int GetChargeStep() const { return m_chargeStep; }
  int IsPaused() const { return m_paused; }
  int IsCharging() const { return m_charging; }
  const COwningList& PeopleCounts() const { return m_peopleCounts; }
  const COwningList& Professions() const { return m_professions; }
  const COwningList& ItemCounts() const { return m_itemCounts; }
  const COwningList& Items() const { return m_items; }

 private:
  void RecomputeStep();
  int StepCost(int i) const;

  COwningList m_peopleCounts{4};
  COwningList m_professions{4};
  COwningList m_itemCounts{4};
  COwningList m_items{4};
  int m_tag;
  int m_position = 0;
  int m_paused = 0;
  int m_charging = 0;
  int m_chargingBeforePause = 0;
  int m_returning = 0;
  int m_speed;
  int m_cruise;
  int m_points;
  int m_chargeStep;
  int m_lastRecompute = 0;
  COwningList m_path{16};
  COwningList m_stepCosts{16};
};
