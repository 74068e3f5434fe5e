// The index and sequential-pass strategies and the table of strategies the find driver tries. Until
// they are built both decline, so the find driver takes the record pass.
#include "datamgr/records/findstrategies.h"

SHORT FindThroughIndexes(const FindStrategyArgs*, BOOL, void**, BOOL) {
  return kStrategyDeclined;
}

SHORT FindBySequentialPass(const FindStrategyArgs*, void*, void**, BOOL) {
  return kStrategyDeclined;
}

namespace {
const FindStrategyProcs kBuiltIn{&FindThroughDriverQuery, &FindThroughIndexes, &FindBySequentialPass};
const FindStrategyProcs* g_strategies = &kBuiltIn;
}  // namespace

const FindStrategyProcs* GetFindStrategies() {
  return g_strategies;
}

void SetFindStrategies(const FindStrategyProcs* procs) {
  g_strategies = procs ? procs : &kBuiltIn;
}
