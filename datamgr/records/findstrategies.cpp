// Least forms of the find strategies: every one declines, so the find driver takes the record pass.
#include "datamgr/records/findstrategies.h"

SHORT FindThroughDriverQuery(const FindStrategyArgs*) {
  return kStrategyDeclined;
}

SHORT FindThroughIndexes(const FindStrategyArgs*, BOOL, void**, BOOL) {
  return kStrategyDeclined;
}

SHORT FindBySequentialPass(const FindStrategyArgs*, void*, void**, BOOL) {
  return kStrategyDeclined;
}
