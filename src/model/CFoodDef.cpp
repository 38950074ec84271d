/*
 * Each object is built on first call and must not be deleted by callers.
 */
#include "model/CFoodDef.h"

CFoodDef* GetFoodDef() {
  static CFoodDef food;
  return &food;
}

CResourcePointsDef* GetResourcePointsDef() {
  static CResourcePointsDef points;
  return &points;
}
