#include "utils/findconditions.h"

#include "utils/installed.h"

namespace {

// Before the find machinery installs its conditions: no set can be made.
class NoFindConditions : public FindConditions {
 public:
  HGLOBAL NewConditionSet(WORD, WORD) override { return nullptr; }
  void FreeConditionSet(HGLOBAL) override {}
  int ParseFindConditionText(HGLOBAL, LPCSTR, DWORD) override { return -1; }
};

NoFindConditions g_none;
Installed<FindConditions> g_conditions(&g_none);

}  // namespace

FindConditions* SetFindConditions(FindConditions* conditions) {
  return g_conditions.Set(conditions);
}

FindConditions& GetFindConditions() {
  return *g_conditions;
}
