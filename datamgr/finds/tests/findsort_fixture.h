// The joined CUSTOMER, ORDERS and ITEMS tables of joinedslices_fixture.h with the formula library
// started, for finds and sorts: key lists on fields and stored finds of number conditions.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tests/joinedslices_fixture.h"
#include "kernel.h"
#include "utils/submem.h"

namespace findsorttest {

using namespace slicetest;

// One condition of a stored find's request.
struct NumberCondition {
  DWORD field;
  BYTE type;
  double value;
};

// Gives stored find n the condition set (which it then owns) and the field list, zero-ended here.
inline void StoreFindConditions(DocumentData* doc, WORD n, HGLOBAL set, const std::vector<DWORD>& list) {
  StoredFind& find = doc->finds[n - 1];
  find.conditions = set;
  auto* ids =
      static_cast<DWORD*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(4 * (list.size() + 1)), doc->pool));
  for (std::size_t i = 0; i < list.size(); ++i) ids[i] = list[i];
  find.keyBlock = reinterpret_cast<BYTE*>(ids);
}

class FindSortTables : public JoinedTables {
 protected:
  void SetUp() override {
    JoinedTables::SetUp();
    Open();
    ExprSettings* settings = nullptr;
    ExprHostProcs* procs = nullptr;
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings, &procs, 1), 0);
  }

  // A key list of the fields, in order, all ascending or all descending.
  ExprList* Keys(const std::vector<DWORD>& fields, WORD ascending = 1) {
    ExprList* list = nullptr;
    EXPECT_EQ(EXPRCREATES(&list), 0);
    for (DWORD f : fields) EXPECT_EQ(AppendFieldKey(doc_, &list, f, kDocumentReferences, ascending), 0);
    return list;
  }

  static void SetLinkOf(HGLOBAL set, WORD index, WORD link) {
    LockedConditionSet s(set);
    ConditionAt(s.get(), index)->link = link;
  }

  // A stored find of one request holding the conditions in order (and-linked within a table); its
  // field list is list, zero-ended here. Its number.
  WORD StoredFindOf(const std::vector<NumberCondition>& conditions, const std::vector<DWORD>& list) {
    const WORD n = NewStoredFind(doc_, FALSE);
    EXPECT_NE(n, 0);
    HGLOBAL set = NewConditionSet(1, static_cast<WORD>(doc_->tableCount + 2));
    EXPECT_NE(set, nullptr);
    WORD lastTable = 0;
    WORD last = 0;
    for (const NumberCondition& c : conditions) {
      ConditionOperand first{};
      first.kind = kOperandNumber;
      std::memcpy(first.value, &c.value, sizeof c.value);
      ConditionOperand second{};
      second.kind = kOperandNone;
      const WORD table = FieldTable(c.field);
      WORD index = 0;
      EXPECT_EQ(AppendFindCondition(&index, c.type, table, static_cast<WORD>(FieldNumber(c.field) - 1),
                                    &first, &second, 0, &set),
                0);
      if (table != lastTable) {
        if (lastTable) SetLinkOf(set, last, kLinkEndOfTable);
        EXPECT_EQ(SetConditionCell(&set, 0, table, static_cast<SHORT>(index)), 0);
      } else {
        SetLinkOf(set, last, kLinkAnd);
      }
      lastTable = table;
      last = index;
    }
    SetLinkOf(set, last, kLinkEndOfTable);
    StoreFindConditions(doc_, n, set, list);
    return n;
  }
};

}  // namespace findsorttest
