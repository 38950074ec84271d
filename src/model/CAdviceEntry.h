#pragma once
// One piece of advice (class id 26): what happened, the advisor's comment on it, the picture and
// sound that go with it, and the cell it concerns (all parts -1: none). Copies are deep.
#include "model/CCellAddress.h"
#include "model/CCollectableString.h"
#include "model/ClassIds.h"
#include "platform/coll/RWCollectable.h"

class CAdviceEntry : public RWCollectable {
 public:
  CAdviceEntry() { NoCell(); }
  CAdviceEntry(const CString& message, const CString& detail, const char* picture, int sound)
      : m_message(message), m_detail(detail), m_picture(picture), m_sound(sound) {
    NoCell();
  }
  CAdviceEntry(const CAdviceEntry& other) = default;
  CAdviceEntry& operator=(const CAdviceEntry& other) = default;
  ~CAdviceEntry() override = default;

  RWClassID isA() const override { return CID_ADVICE_ENTRY; }

  bool HasCell() const { return !(m_cell.m_a == -1 && m_cell.m_b == -1 && m_cell.m_c == -1 && m_cell.m_d == -1); }

  CCollectableString m_message;
  CCollectableString m_detail;   // may be empty
  CCollectableString m_picture;  // the picture's name; may be empty
  int m_sound = 0;
  CCellAddress m_cell;

 private:
  void NoCell() { m_cell.m_a = m_cell.m_b = m_cell.m_c = m_cell.m_d = -1; }
};

// What the advisor gives the news ticker with an announcement: the advice and its key. It comes
// back to the advisor when the message is clicked or leaves the ticker.
struct CAdviceTickerRecord {
  CAdviceEntry entry;
  int key;
};
