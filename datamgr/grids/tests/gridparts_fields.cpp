// A column's field setter takes the field's kind from its type in the current document.
#include <gtest/gtest.h>

#include "datamgr/grids/gridparts.h"
#include "datamgr/records/tests/records_testing.h"

namespace {

using records_testing::RecordsDocument;

using ColumnFields = RecordsDocument;

TEST_F(ColumnFields, TheFieldSetterSetsTheKindBitsFromTheFieldsType) {
  doc_->tables[1].fields[1].type = 4;  // a memo
  doc_->tables[2].fields[0].type = 6;  // a picture
  const struct {
    DWORD field;
    WORD kind;
  } cases[] = {
      {MakeFieldId(1, 1), 0},                 // text
      {MakeFieldId(1, 2), kItemKindNumber},   // number
      {MakeFieldId(2, 2), kItemKindMemo},     // memo
      {MakeFieldId(3, 1), kItemKindPicture},  // picture
      {kNoFieldId, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    for (TableColumn* column : {new TableColumn, static_cast<TableColumn*>(new RSummaryPart)}) {
      column->flags = 0x1043 | kItemKindPicture;  // the other bits stay
      column->SetField(c.field);
      EXPECT_EQ(column->Field(-1), c.field);
      EXPECT_EQ(column->flags, 0x1043 | c.kind);
      delete column;
    }
  }
}

}  // namespace
