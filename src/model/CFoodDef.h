#pragma once
// The two definitions built into the client: food (class id 11) and resource points (class
// id 12). One of each exists for the whole run.
#include "model/CDefinition.h"
#include "model/CGoodsInfo.h"

class CFoodDef : public CDefinition, public CGoodsInfo {
 public:
  CFoodDef() : CDefinition(0, "Food") {}
  RWClassID isA() const override { return CID_FOOD_DEF; }

  float GetUnitValue() const override { return 1.0f; }
  int GetKind() const override { return GOODS_FOOD; }
  int GetId() const override { return 0; }
  const char* GetPictureName() const override { return "food.gif"; }
  const char* GetName() const override { return Name(); }
};

class CResourcePointsDef : public CDefinition, public CGoodsInfo {
 public:
  CResourcePointsDef() : CDefinition(0, "Resource Points") {}
  RWClassID isA() const override { return CID_RESOURCE_POINTS_DEF; }

  float GetUnitValue() const override { return 1.0f; }
  int GetKind() const override { return GOODS_RESOURCE_POINTS; }
  int GetId() const override { return 0; }
  const char* GetPictureName() const override { return "Money.gif"; }
  const char* GetName() const override { return Name(); }
};

CFoodDef* GetFoodDef();
CResourcePointsDef* GetResourcePointsDef();
