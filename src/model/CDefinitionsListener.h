#pragma once

// Told after the rules tables have applied a table request, with the table id (84 terrains,
// 83 sciences, 82 resources, 80 professions, 77 items), on the thread that applied it.
class CDefinitionsListener {
 public:
  virtual ~CDefinitionsListener() = default;
  virtual void OnTableLoaded(int tableId) = 0;
};
