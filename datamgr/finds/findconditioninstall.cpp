/*
 * Gives the shared find routines one file-local object whose virtual calls pass the making,
 * freeing and parsing of condition sets on to the condition-set functions and the find parser.
 */
#include "datamgr/finds/findconditioninstall.h"

#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findparser.h"
#include "utils/findconditions.h"

namespace {

class ConditionSetConditions : public FindConditions {
 public:
  HGLOBAL NewConditionSet(WORD width, WORD tableCount) override {
    // The leading :: is needed, since the plain name would find this member and call itself
    // without end.
    return ::NewConditionSet(width, tableCount);
  }
  void FreeConditionSet(HGLOBAL set) override { ::FreeConditionSet(set); }
  // The rule as the one request of the set.
  int ParseFindConditionText(HGLOBAL set, LPCSTR text, DWORD fieldId) override {
    WORD first = kNoFirstCondition;
    return ParseFindText(&set, text, fieldId, 0, &first);
  }
};

ConditionSetConditions g_conditions;

}  // namespace

void InstallFindConditions() {
  SetFindConditions(&g_conditions);
}
