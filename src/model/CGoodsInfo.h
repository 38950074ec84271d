#pragma once
// Anything that can be owned, traded, offered or stolen.

enum GoodsKind { GOODS_ITEM = 1, GOODS_RESOURCE = 2, GOODS_FOOD = 3, GOODS_SCIENCE = 4, GOODS_RESOURCE_POINTS = 5 };

class CGoodsInfo {
 public:
  virtual ~CGoodsInfo() = default;
  virtual float GetUnitValue() const = 0;
  virtual int GetKind() const = 0;
  virtual int GetId() const = 0;
  virtual const char* GetPictureName() const = 0;
  virtual const char* GetName() const = 0;
};
