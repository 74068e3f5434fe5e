// A one-table document over a real dBASE table made through the engine (a text field NAME and a number
// field QTY), with a view state, its cursors and a composite record to step.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace navtest {

// A record's QTY is 10 * its record number; every deletedEvery-th record is deleted (0: none).
inline std::vector<std::string> Rows(int records, int deletedEvery) {
  std::vector<std::string> rows;
  for (int i = 1; i <= records; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "%c%-8s%4d", deletedEvery && i % deletedEvery == 0 ? '*' : ' ',
                  ("N" + std::to_string(i)).c_str(), 10 * i);
    rows.push_back(row);
  }
  return rows;
}

// A browse view on the document's first table made current (the one it replaces in *previous), its
// cursors built and a composite record laid out for it.
inline void StartBrowseView(DocumentData* doc, ViewState* state, ViewState** previous,
                            std::vector<BYTE>* record) {
  *state = ViewState{};
  state->document = doc;
  state->mainTable = 1;
  state->modeWord = kViewModeBrowse;
  *previous = SetCurrentViewState(state);
  ASSERT_EQ(BuildCursors(), 1);
  ASSERT_EQ(ResetCalcValueCache(), 1);
  InstallNavigation();
  record->assign(GetCompositeRecordSize(0), 0);
  InitCompositeRecord(record->data(), 0);
}

class NavigationTable : public EngineHome {
 protected:
  void TearDown() override {
    state_.recordSet = nullptr;
    if (set_) FreeRecordSetCursors(set_);
    set_ = nullptr;
    if (doc_) {
      FreeEditBuffer();
      FreeCursors(state_.cursors, state_.cursorCount);
      if (state_.calcPool) DestroySubmemPool(state_.calcPool);
      SetCurrentViewState(previous_);
      FreeDocumentData(doc_, TRUE);
      SetCurrentDocument(nullptr);
    }
    FreeScratchBuffer();
    EngineHome::TearDown();
  }

  // The document over a new table of that many records, a view on it and a record on no record.
  void Open(int records, int deletedEvery = 0, WORD copies = 1) {
    path_ = (root_ / "STEPS.DBF").string();
    dbftest::MakeTable(path_, {{kValueText, 8, 0, "NAME"}, {kValueNumber, 4, 0, "QTY"}}, kTableDbase3,
                       Rows(records, deletedEvery));
    OpenOn(path_, 0, copies);
  }

  // The document and its view over a table made beforehand (typeIndex: its database type), used by
  // that many tables of the document (more than one: one alias group).
  void OpenOn(const std::string& path, WORD typeIndex, WORD copies = 1) {
    path_ = path;
    ASSERT_TRUE(AllocScratchBuffer());
    doc_ = NewDocumentData((root_ / "steps.vlq").c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    SetCurrentDocument(doc_);
    FreeSubmem(doc_->tables);
    doc_->tables = static_cast<TableDescriptor*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(copies * sizeof(TableDescriptor)), doc_->pool));
    doc_->tableCount = copies;
    for (WORD n = 1; n <= copies; ++n) {
      TableDescriptor* t = &doc_->tables[n - 1];
      t->tableId = n;
      if (copies > 1) t->tableFlags = 0x0100;  // the group is named by its first table
      ASSERT_EQ(SetTableFileName(doc_, t, path_.c_str()), 0);
      std::snprintf(t->name, sizeof t->name, n == 1 ? "STEPS" : "STEPS:%u", n);
      GetDatabaseTypeId(&t->typeId, typeIndex);
      t->typeIndex = typeIndex;
      BYTE options[12] = {0x08};
      ASSERT_EQ(OpenTableThroughDriver(typeIndex, 0, path_.c_str(), &t->openTable, options), 0);
      ASSERT_TRUE(LoadTableFields(t, FALSE));
      ASSERT_TRUE(LayoutTableRecord(t));
    }
    ASSERT_TRUE(LayoutTableRecord(doc_->calcTable));
    ASSERT_TRUE(LayoutTableRecord(doc_->pseudoTable));
    ASSERT_NE(LayoutRecordSlices(), nullptr);
    StartBrowseView(doc_, &state_, &previous_, &record_);
    Slice()[0] = kSliceNoRecord;
  }

  BYTE* Slice() { return GetCurrentRecordSlice(record_.data(), 1); }

  // The record number the record stands on, 0 for no record, -1 for the pending new record.
  long Current() {
    const BYTE* s = Slice();
    if (s[0] == kSlicePendingNew) return -1;
    if (s[0] != kSlicePresent) return 0;
    return static_cast<long>(s[1] | s[2] << 8 | s[3] << 16 | static_cast<DWORD>(s[4]) << 24);
  }

  // The QTY the cursor holds for the current record (its row taken into use meanwhile, as a view
  // showing it would).
  double CachedQty() {
    std::vector<BYTE> values(doc_->tables[0].recordLength, 0);
    if (!AdjustRowUseCount(record_.data(), 1, 1)) return -2;
    const int read = AccessRowCache(Slice(), 1, values.data(), kRowCacheRead);
    AdjustRowUseCount(record_.data(), 1, -1);
    if (!read) return -1;
    const FieldDescriptor& f = doc_->tables[0].fields[1];
    double v = 0;
    std::memcpy(&v, values.data() + f.valueOffset + 1, sizeof v);
    return v;
  }

  // StepMainRecord on the fixture's record.
  int Step(WORD direction) { return StepMainRecord(record_.data(), 1, direction); }

  std::string path_;
  // The length of an item of the table's record list: its slice and a position per table.
  WORD SetItemLength() const {
    return static_cast<WORD>(doc_->tables[0].sliceLength + 4u * doc_->tableCount);
  }

  // A found set over the table whose list holds the records in that order; open, its end not known.
  void MakeSet(const std::vector<DWORD>& records, bool open = false) {
    set_ = CreateRecordSet(0);
    ASSERT_NE(set_, nullptr);
    RecordSetEntry* e = GetRecordSetEntry(set_, 1);
    e->recordList = CreateEmptyRecordList(SetItemLength());
    ASSERT_NE(e->recordList, nullptr);
    for (DWORD r : records) {
      std::vector<BYTE> item(SetItemLength(), 0);
      item[0] = kSlicePresent;
      for (int i = 0; i < 4; ++i) item[1 + i] = static_cast<BYTE>(r >> (8 * i));
      DWORD n = 0;
      ASSERT_EQ(AppendRecordListItem(e->recordList, &n, item.data()), 0);
      e->items = n;
    }
    e->itemsOfSet = e->items;
    e->flags = static_cast<WORD>(kSetEntryInSet | (open ? kSetEntryOpenList : 0));
    set_->rowCount = open ? -1 : static_cast<LONG>(records.size());
    state_.recordSet = set_;
  }

  RecordSet* set_ = nullptr;
  DocumentData* doc_ = nullptr;
  ViewState state_{};
  ViewState* previous_ = nullptr;
  std::vector<BYTE> record_;
};

}  // namespace navtest
