// What the tests of the renumbering passes share: three tables of four fields (number, text, date,
// boolean), a macro without steps, key lists over fields, and both passes run as reconciling runs them.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumber.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "kernel/memory.h"

namespace fieldtest {

inline constexpr WORD kFieldsPerTable = 4;
// A field's number after the passes when it stays where it is.
inline const std::vector<WORD> kStay = {1, 2, 3, 4};

class PassesTest : public FieldsTest {
 protected:
  void MakeTablesAndMacro() {
    Tables({kFieldsPerTable, kFieldsPerTable, kFieldsPerTable});
    ASSERT_NE(doc_->macros, nullptr);
    macro_ = NewMacro30();
    ASSERT_NE(macro_, nullptr);
    ASSERT_GE(doc_->macros->Add(macro_), 0);
    SetMacroStepCount(0, -1, macro_);
  }

  // A new step of the kind at the end of the macro.
  MMSTEP* NewStep(SHORT kind) {
    const int index = AddMacroStep(nullptr, macro_);
    EXPECT_GE(index, 0);
    MMSTEP* s = GetMacroStep(macro_, static_cast<WORD>(index));
    InitMacroStepDefaults(kind, s);
    return s;
  }

  // An expression list of one key per field, by its handle.
  static HGLOBAL Keys(const std::vector<DWORD>& fields) {
    ExprList* list = nullptr;
    EXPRCREATES(&list);
    for (DWORD id : fields) {
      const std::vector<BYTE> code = SumCode({id});
      EXPRADDS(code.data(), static_cast<WORD>(code.size()), 0, 10, 1, &list);
    }
    HGLOBAL handle = list->handle;
    GlobalUnlock(handle);
    return handle;
  }
  // The field ids the list's keys refer to, in order.
  static std::vector<DWORD> KeyFields(HGLOBAL handle) {
    std::vector<DWORD> ids;
    if (!handle) return ids;
    auto* list = static_cast<ExprList*>(GlobalLock(handle));
    for (WORD i = 0; i < list->count; ++i) {
      const std::vector<DWORD> one =
          ReferencedIds(reinterpret_cast<BYTE*>(list) + list->entries[i].codeOffset);
      ids.insert(ids.end(), one.begin(), one.end());
    }
    GlobalUnlock(handle);
    return ids;
  }

  // Both passes as reconciling runs them: per table the new number of each old field (0: it goes),
  // the document's fields laid out so between the passes.
  void Reconcile(const std::vector<std::vector<WORD>>& moves) {
    DocumentData* other = CopyDocumentData(doc_, 0, TRUE);
    ASSERT_NE(other, nullptr);
    for (WORD t = 0; t < doc_->tableCount; ++t)
      for (WORD i = 0; i < kFieldsPerTable; ++i)
        other->tables[t].fields[i].linkedField = moves[t][i] ? MakeFieldId(t + 1, moves[t][i]) : 0;
    RemapDocumentFieldIds(doc_, other, kPassRemap);
    FreeDocumentData(other, TRUE);
    for (WORD t = 0; t < doc_->tableCount; ++t) {
      TableDescriptor& table = doc_->tables[t];
      std::vector<FieldDescriptor> old(table.fields, table.fields + table.fieldCount);
      WORD count = 0;
      for (WORD n : moves[t]) count = std::max(count, n);
      ASSERT_TRUE(vlqtest::SetMemoryFields(&table, count));
      for (WORD i = 0; i < kFieldsPerTable; ++i) {
        if (!moves[t][i]) continue;
        FieldDescriptor& f = table.fields[moves[t][i] - 1];
        f.type = old[i].type;
        f.length = old[i].length;
        f.valueSize = old[i].valueSize;
      }
    }
    if (retype_) retype_(doc_);
    RemapDocumentFieldIds(doc_, nullptr, kPassPrune);
  }

  Macro30* macro_ = nullptr;
  // Run between the passes, on the document with its new fields.
  std::function<void(DocumentData*)> retype_;
};

}  // namespace fieldtest
