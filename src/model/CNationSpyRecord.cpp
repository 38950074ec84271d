/*
 * Copies and frees the rows of a spy record. A copy gets new rows, so it and its source can be
 * destroyed in either order, while the definitions stay shared.
 */
#include "model/CNationSpyRecord.h"

#include <new>

#include "model/CStockRecord.h"

namespace {

void CopyRows(const COwningList& from, COwningList& to) {
  for (RWCollectable* member : from) {
    const auto* row = static_cast<const CStockRecord*>(member);
    CStockRecord* copy = row->CreateNew();
    if (!copy) continue;
    // Count and definition are what is carried over; a row that CreateNew cannot supply is left
    // out.
    copy->m_count = row->m_count;
    copy->m_definition = row->m_definition;
    to.append(copy);
  }
}

}  // namespace

CNationSpyRecord::CNationSpyRecord(const char* name) : m_name(name ? name : "") {}

CNationSpyRecord::CNationSpyRecord(const CNationSpyRecord& other)
    : RWCollectable(other), m_name(other.m_name), m_reportText(other.m_reportText), m_level(other.m_level) {
  for (int i = 0; i < FIGURE_COUNT; ++i) m_figures[i] = other.m_figures[i];
  CopyRows(other.m_sciences, m_sciences);
  CopyRows(other.m_resources, m_resources);
  CopyRows(other.m_items, m_items);
}

CNationSpyRecord::~CNationSpyRecord() {
  m_sciences.clearAndDestroy();
  m_resources.clearAndDestroy();
  m_items.clearAndDestroy();
}
