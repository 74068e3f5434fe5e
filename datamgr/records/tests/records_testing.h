// A small document for the record tests, built directly in its record: table 1 the main table, table
// 2 joined to it and table 3 joined to table 2, each with a 4-byte record id, a text and a number
// field; a calculated field and a field of pseudo-table 32766. A view state with its cursors is made
// current.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/recordcache.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace records_testing {

inline constexpr WORD kSliceLength = 5;    // status byte and a 4-byte record id
inline constexpr WORD kNameOffset = 5;     // text field: flag byte and 21 bytes
inline constexpr WORD kAmountOffset = 27;  // number field: flag byte and 8 bytes
inline constexpr WORD kRecordLength = 36;

inline void PutLong(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// A slice of status 1 for a record id.
inline std::vector<BYTE> Slice(DWORD id, BYTE status = kSlicePresent) {
  std::vector<BYTE> s(kSliceLength, 0);
  s[0] = status;
  if (status == kSlicePresent) PutLong(s.data() + 1, id);
  return s;
}

// The record image of a record id, with values that name the id and the salt.
inline std::vector<BYTE> Image(DWORD id, BYTE salt = 0, WORD length = kRecordLength) {
  std::vector<BYTE> image(length, 0);
  image[0] = kSlicePresent;
  PutLong(image.data() + 1, id);
  for (WORD i = kNameOffset; i < length; ++i) image[i] = static_cast<BYTE>(id * 7 + i + salt);
  return image;
}

// Answers a row's values from "the table": the image its id names.
inline int ReadFromTable(WORD tableId, const BYTE* slice, BYTE* image) {
  DWORD id = 0;
  for (int i = 0; i < 4; ++i) id |= DWORD{slice[1 + i]} << (8 * i);
  const std::vector<BYTE> values =
      Image(id, 0, GetTableDescriptor(GetCurrentDocumentData(), tableId)->recordLength);
  std::memcpy(image, values.data(), values.size());
  return 1;
}

struct ReaderScope {
  explicit ReaderScope(RowReaderProc reader) : previous(SetRowReader(reader)) {}
  ~ReaderScope() { SetRowReader(previous); }
  RowReaderProc previous;
};

class RecordsDocument : public ::testing::Test {
 protected:
  void SetUp() override { MakeDocument(3, kRecordLength); }
  void TearDown() override {
    Release();
    EXPECT_EQ(GetCallerErrorCount() - callerErrors_, expectedCallerErrors_);
  }

  void MakeDocument(WORD tables, WORD recordLength) {
    oldBreak_ = SetCallerErrorBreak(FALSE);
    if (!counting_) {
      counting_ = true;
      callerErrors_ = GetCallerErrorCount();
    }
    doc_ = NewDocumentData("/tmp/records.vlq", 0);
    ASSERT_NE(doc_, nullptr);
    FreeSubmem(doc_->tables);
    doc_->tables = tables ? static_cast<TableDescriptor*>(
                                AllocSubmem(GMEM_ZEROINIT, tables * sizeof(TableDescriptor), doc_->pool))
                          : nullptr;
    doc_->tableCount = tables;
    for (WORD t = 1; t <= tables; ++t) {
      TableDescriptor* td = &doc_->tables[t - 1];
      td->tableId = t;
      SetFields(td, t, 2);
      td->sliceLength = kSliceLength;
      td->recordLength = recordLength;
      td->workLength = static_cast<WORD>(recordLength + kMemoRecordSize * td->fieldCount);
      td->workRecord = static_cast<BYTE*>(AllocGlobalBlock(td->workLength));
      std::memset(td->workRecord, 0, td->workLength);
    }
    SetFields(doc_->calcTable, kCalcTableId, 2);
    SetFields(doc_->pseudoTable, kPseudoTableId, 1);
    SetCurrentDocument(doc_);
    ASSERT_NE(LayoutTableRecord(doc_->pseudoTable), 0);
    if (tables >= 3) {
      doc_->joinMatrix = static_cast<WORD*>(AllocSubmem(
          GMEM_ZEROINIT, static_cast<WORD>(std::size_t{tables} * tables * sizeof(WORD)), doc_->pool));
      doc_->joinMatrix[1] = 1;  // root 1: table 2 below table 1
      doc_->joinMatrix[2] = 2;  // table 3 below table 2
    }
    ASSERT_NE(LayoutRecordSlices(), nullptr);
    state_ = ViewState{};
    state_.document = doc_;
    state_.mainTable = tables ? 1 : 0;
    previous_ = SetCurrentViewState(&state_);
    ASSERT_EQ(BuildCursors(), 1);
    ASSERT_EQ(ResetCalcValueCache(), 1);
  }

  void Release() {
    FreeEditBuffer();
    FreeViewCursors();
    if (state_.calcPool) DestroySubmemPool(state_.calcPool);
    SetCurrentViewState(previous_);
    SetCurrentDocument(nullptr);
    FreeDocumentData(doc_, TRUE);
    SetCallerErrorBreak(oldBreak_);
  }

  // Fields of 2 kinds: a text of 20 characters, then a number.
  static void SetFields(TableDescriptor* t, WORD id, WORD count) {
    t->tableId = id;
    if (t->fields) FreeGlobalBlock(t->fields);
    t->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(sizeof(FieldDescriptor) * 2));
    std::memset(t->fields, 0, sizeof(FieldDescriptor) * 2);
    t->fieldCount = count;
    const WORD offsets[2] = {kNameOffset, kAmountOffset};
    const WORD base = id == kPseudoTableId || id == kCalcTableId ? 1 : 0;
    for (WORD i = 0; i < count; ++i) {
      FieldDescriptor& f = t->fields[i];
      // The calculated fields are numbers, the others a text, then a number.
      f.type = i == 0 && id != kCalcTableId ? 1 : 0;
      f.length = f.type == 1 ? 20 : 10;
      f.valueSize = FieldValueSize(f.type, f.length);
      f.valueOffset = static_cast<WORD>(base ? 1 + i * 22 : offsets[i]);
      f.fieldId = MakeFieldId(id, static_cast<WORD>(i + 1));
    }
  }

  TableCursor* Cursor(WORD t) { return GetTableCursor(t); }

  void FreeViewCursors() {
    FreeCursors(state_.cursors, state_.cursorCount);
    state_.cursors = nullptr;
    state_.cursorCount = 0;
  }

  // A cached row of the record with one use; in the table's top-level list when asked.
  CursorRow* AddRow(WORD t, DWORD id, bool ordered = true, BYTE salt = 0) {
    std::vector<BYTE> image = Image(id, salt, doc_->tables[t - 1].recordLength);
    CursorRow* row = NewCursorRow(state_.cursors, t, image.data() + 1);
    if (!row) return nullptr;
    AddRowUse(row, t, 2);  // settled, then one use
    if (ordered) AppendOrderRow(Cursor(t), row);
    return row;
  }

  // A composite record holding the slice of a table.
  std::vector<BYTE> Record(WORD t, const std::vector<BYTE>& slice) {
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    InitCompositeRecord(record.data(), 0);
    std::memcpy(GetCurrentRecordSlice(record.data(), t), slice.data(), kSliceLength);
    return record;
  }

  DocumentData* doc_ = nullptr;
  ViewState state_{};
  ViewState* previous_ = nullptr;
  BOOL oldBreak_ = TRUE;
  bool counting_ = false;
  DWORD callerErrors_ = 0;
  DWORD expectedCallerErrors_ = 0;  // the caller errors a test means to make
};

}  // namespace records_testing
