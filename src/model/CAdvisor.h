#pragma once
// The advisor: watches the nation through the trend monitor's model events and tells the player
// what they mean, and values goods for the market, the saboteurs and the purchase request.
#include <cstdint>

class CNation;
class CScienceDef;
class RWOrdered;
struct CComponentWiring;

class CAdvisor {
 public:
  CAdvisor() = default;
  virtual ~CAdvisor() = default;
  CAdvisor(const CAdvisor&) = delete;
  CAdvisor& operator=(const CAdvisor&) = delete;

  // Keeps the components it works with and gives the trend monitor the advisor's watches and
  // bands. Called once, at start-up.
  void SetWiring(const CComponentWiring& wiring);

  // Reacts to one model event on the tick thread; a record the value points to becomes the
  // advisor's. 1 when a reaction handled the code.
  virtual int OnModelEvent(int code, std::intptr_t value);

  // ---- Valuation ----
  // What `level` levels of a known science are worth: above the nation's current level when
  // fromCurrentLevel is set, else above level 1. 0 for a science the nation does not know or a
  // level below 0. Within what a 32-bit integer holds, so callers may truncate it.
  float EstimateValue(const CScienceDef* science, int level, int fromCurrentLevel);
  // The resource points that a list of market entries (CStockEntry) costs at their limit prices:
  // count x limit price for goods, the limit price alone for a science. Clamped to 32 bits.
  int ComputeCost(const RWOrdered& goods);
  // 1 when the nation's resource points cover ComputeCost(goods), else 0.
  int CanAfford(const RWOrdered& goods);

 private:
  CNation* m_nation = nullptr;
};
