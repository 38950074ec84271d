#pragma once

// The one-operation interface of classes that make a fresh object of their own kind
// (cells, range arrays, stock records used as prototypes).
class CCreateNew {
 public:
  virtual ~CCreateNew() = default;
  virtual CCreateNew* CreateNew() const = 0;
};
