#pragma once
// The economy notice (type 9): five pages, "Industries" (the production report), "Scientists"
// and "Producers" (assigning the nation's people), "Technologies" and "Budget", opening on the
// page its record names. Each page notice takes its part of the record over.
#include <memory>

#include "panels/CTabbedNotice.h"
#include "model/NoticeRecords.h"

class CString;

// The names of the economy notice's tabs, in page order.
extern const CString EconomyTabNames[EconomyData::PAGE_COUNT];

class CEconomyNotice : public CTabbedNotice {
 public:
  // Takes the record over.
  explicit CEconomyNotice(EconomyData* data);
  ~CEconomyNotice() override;

  SIZE* GetPanelSize(SIZE* out) override;

 protected:
  void CreatePages(CNotice* pages[]) override;
  int GetPageCount() override { return EconomyData::PAGE_COUNT; }
  const CString* GetTabNames() override { return EconomyTabNames; }

 private:
  std::unique_ptr<EconomyData> m_data;
};
