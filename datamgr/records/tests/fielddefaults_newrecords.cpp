// A new record begun in a real table takes its defaults in field order, every field left non-blank
// marked changed; a serial number the table's driver cannot give is reported and the record is not
// begun, rather than left without its number.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/tests/tablewrites_testing.h"
#include "testing/outsidetools.h"
#include "utils/message.h"

namespace {

// Checks what a walk of BeginTableEdit over the join tree leaves in the edit buffer of a freshly
// opened table. A test opens the table, gives QTY its option through SerialQty and then calls
// Begin, which answers 1 when the record is begun and 0 when it is not. The options must be in
// place before Begin, since the defaults are taken there. Results are read from the pending
// record, the field marks, or the written file.
class NewRecordDefaults : public writetest::EditedTable {
 protected:
  // QTY numbered by a serial-number option; the table's sequence for it starts at next (0: none).
  void SerialQty(LONG next) {
    TableDescriptor& t = doc_->tables[0];
    FieldDescriptor& qty = t.fields[1];
    qty.defaultValue = MakeSerialNumberOption(doc_->pool, next, 1);
    ASSERT_NE(qty.defaultValue, nullptr);
    // With next at 0 the field has its option but no sequence behind it, the state in which the
    // serial number cannot be read.
    if (next == 0) return;
    DWORD reference = 0;
    // The sequence goes by the driver's own number for the field, not by the field's place in the
    // document.
    ASSERT_EQ(CallWriteSequence(t.openTable, &reference, qty.driverFieldNumber, next, kSequenceUpper,
                                kSequenceLower, 1, 0),
              0);
  }
  int Begin() {
    WORD flags = 0;
    TableEditContext context{record_.data(), &flags, 0};
    return WalkJoinTree(1, 0, &BeginTableEdit, &context);
  }
};

TEST_F(NewRecordDefaults, TheSerialNumberIsTakenAndMarked) {
  Open(3);
  SerialQty(500);
  ResetShownMessages();
  ASSERT_EQ(Begin(), 1);
  EXPECT_EQ(GetShownMessageCount(), 0);
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  ASSERT_EQ(GetEditBufferSlice(1, &slice, &pending, &flag), 1);
  const FieldDescriptor& name = doc_->tables[0].fields[0];
  const FieldDescriptor& qty = doc_->tables[0].fields[1];
  // The first byte at a field's offset holds its flags, 0x80 meaning blank; the value follows it,
  // which is why the copy below starts at valueOffset + 1.
  EXPECT_TRUE(pending[name.valueOffset] & 0x80) << "a field without a default is blank";
  EXPECT_FALSE(name.marks & kMarkValueChanged);
  ASSERT_FALSE(pending[qty.valueOffset] & 0x80);
  double value = 0;
  std::memcpy(&value, pending + qty.valueOffset + 1, sizeof value);
  EXPECT_DOUBLE_EQ(value, 500);
  EXPECT_TRUE(qty.marks & kMarkValueChanged);
  EXPECT_TRUE(*flag & kEditTableChanged);
}

TEST_F(NewRecordDefaults, ASequenceThatCannotBeReadStopsTheRecordWithAMessage) {
  Open(3);
  SerialQty(0);
  ResetShownMessages();
  EXPECT_EQ(Begin(), 0);
  EXPECT_EQ(GetShownMessageCount(), 1) << "the driver's failure is reported once";
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  // A slice need not be available after a refused record, so the flag is looked at only when there
  // is one.
  if (GetEditBufferSlice(1, &slice, &pending, &flag)) {
    EXPECT_FALSE(*flag & kEditTablePending) << "the table's edit is not left begun";
  }
}

TEST_F(NewRecordDefaults, NewRecordsAreWrittenWithTheirDefaultsAsDbfreadReadsThem) {
  Open(2);
  SerialQty(500);
  // sizeof counts the terminator, so four bytes go into the option for the three letters.
  const char fixed[] = "NEW";
  doc_->tables[0].fields[0].defaultValue =
      MakeDataEntryOption(doc_->pool, kDataEntryData, fixed, sizeof fixed);
  // Two passes show the sequence moving on: it starts at 500 with a step of 1, so the new records
  // get 500 and 501.
  for (int i = 0; i < 2; ++i) {
    // Starting from a slice without a record makes Begin add a new one instead of editing an
    // existing one.
    Slice()[0] = kSliceNoRecord;
    ASSERT_EQ(Begin(), 1);
    ASSERT_EQ(WriteEditedRecord(nullptr), 1);
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread is not installed");
  EXPECT_EQ(writetest::DbfreadRows(path_),
            (std::vector<std::string>{"N1 10", "N2 20", "NEW 500", "NEW 501"}));
}

}  // namespace
