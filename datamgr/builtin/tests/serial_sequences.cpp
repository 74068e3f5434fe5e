// Serial-number sequences of built-in tables: handing out values up to the limits, wrapping or
// stopping, the entries on a real companion file, and the sequences carried through a restructure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/companionsettings.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tests/tablework_fixture.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/createtable.h"
#include "datamgr/tables/restructure.h"

using namespace dbftest;

namespace {

struct SequenceCase {
  LONG next;
  LONG increment;
  LONG upper;
  LONG lower;
  WORD wrap;
  std::vector<LONG> expected;  // the values handed out; a trailing -20 stands for "exhausted"
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, HandOutTheValuesInTurn) {
  const SequenceCase& c = GetParam();
  SequenceEntry e{0, c.wrap, c.next, c.upper, c.lower, c.increment, 0};
  for (size_t i = 0; i < c.expected.size(); ++i) {
    LONG value = 0;
    SHORT status = AdvanceSequence(&e, &value);
    if (c.expected[i] == kSequenceExhausted && i + 1 == c.expected.size()) {
      EXPECT_EQ(status, kSequenceExhausted) << i;
    } else {
      ASSERT_EQ(status, 0) << i;
      EXPECT_EQ(value, c.expected[i]) << i;
    }
  }
}

const LONG kLowest = static_cast<LONG>(0x80000000u);

INSTANTIATE_TEST_SUITE_P(
    Limits, Sequences,
    ::testing::Values(
        SequenceCase{1, 1, kNoUpperLimit, kNoLowerLimit, 0, {1, 2, 3}},
        SequenceCase{8, 1, 10, kNoLowerLimit, 0, {8, 9, kSequenceExhausted}},
        SequenceCase{8, 1, 10, 1, 1, {8, 9, 1, 2}},
        SequenceCase{static_cast<LONG>(0x80000002u),
                     -5,
                     kNoUpperLimit,
                     kNoLowerLimit,
                     1,
                     {static_cast<LONG>(0x80000002u), 0x7FFFFFFF, 0x7FFFFFFA}},
        SequenceCase{0x7FFFFFFE, 1, kNoUpperLimit, kNoLowerLimit, 1, {0x7FFFFFFE, 0x7FFFFFFF, kLowest}},
        SequenceCase{0x7FFFFFFF, 1, kNoUpperLimit, kNoLowerLimit, 0, {0x7FFFFFFF, kSequenceExhausted}},
        SequenceCase{5, -2, kNoUpperLimit, 1, 0, {5, 3, kSequenceExhausted}}));

TEST(SequenceEntries, AnEntryOfFfBytesHasNoSequence) {
  BYTE bytes[kPerFieldEntrySize];
  std::memset(bytes, 0xFF, sizeof bytes);
  SequenceEntry e{};
  LoadSequenceEntry(bytes, &e);
  LONG value = 0;
  EXPECT_EQ(AdvanceSequence(&e, &value), kNoSequence);
}

class SequenceEntryTest : public tablework::Fixture {
 protected:
  OpenTableRecord* Make(const std::string& name) {
    std::vector<BYTE> fields =
        Entries({{kValueText, 5, 0, "Code"}, {kValueNumber, 6, 0, "Number"}, {kValueNumber, 6, 0, "Other"}});
    TableOpenOptions options{};
    OpenTableRecord* t = nullptr;
    EXPECT_EQ(CreateTable(Path(name).c_str(), 3, fields.data(), &t, &options), 0);
    return t;
  }
};

TEST_F(SequenceEntryTest, TheEntriesServeTheCompanionsSequences) {
  OpenTableRecord* t = Make("serial.dbf");
  ASSERT_NE(t, nullptr);
  DWORD result = 0xFFFFFFFF;
  ASSERT_EQ(BuiltinWriteSequence(t, &result, 1, 8, 10, kNoLowerLimit, 1, 0), 0);
  EXPECT_EQ(result, 1u);
  DWORD has = 0;
  EXPECT_EQ(BuiltinFieldSequence(t, 1, &has), 0);
  EXPECT_EQ(has, 1u);
  EXPECT_EQ(BuiltinFieldSequence(t, 2, &has), kNoSequence);
  LONG value = 0;
  EXPECT_EQ(BuiltinGetSequence(t, 1, &value), 0);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(BuiltinGetSequence(t, 0x00050001, &value), 0);  // the high word is not read
  EXPECT_EQ(value, 9);
  EXPECT_EQ(BuiltinGetSequence(t, 1, &value), kSequenceExhausted);
  LONG next = 0, upper = 0, lower = 0, increment = 0;
  WORD wrap = 9, exhausted = 0;
  ASSERT_EQ(BuiltinReadSequence(t, 1, &next, &upper, &lower, &increment, &wrap, &exhausted), 0);
  EXPECT_EQ(next, 9);
  EXPECT_EQ(upper, 10);
  EXPECT_EQ(lower, kNoLowerLimit);
  EXPECT_EQ(increment, 1);
  EXPECT_EQ(wrap, 0);
  EXPECT_EQ(exhausted, 1);
  EXPECT_EQ(BuiltinGetSequence(t, 2, &value), kNoSequence);
  EXPECT_EQ(BuiltinGetSequence(t, 3, &value), kFieldIndexInvalid);
  ASSERT_EQ(BuiltinDeleteSequence(t, 1), 0);
  EXPECT_EQ(BuiltinGetSequence(t, 1, &value), kNoSequence);

  // The entry stands where other programs of the format look: behind the field entries.
  ASSERT_EQ(BuiltinWriteSequence(t, &result, 2, 100, kNoUpperLimit, kNoLowerLimit, 5, 0), 0);
  CloseTable(t);
  std::string companion = ReadAll(Path("serial.VDX"));
  const BYTE* c = reinterpret_cast<const BYTE*>(companion.data());
  DWORD at = ReadLE16(c + kCxFieldTable) + 3 * kFieldEntrySize + 2 * kPerFieldEntrySize;
  ASSERT_GE(companion.size(), at + kPerFieldEntrySize);
  EXPECT_EQ(ReadLE16(c + at), 2);
  EXPECT_EQ(ReadLE32(c + at + 4), 100u);
  EXPECT_EQ(ReadLE32(c + at + 16), 5u);

  // A companion open for reading only refuses the changes and still answers the questions.
  t = Open(Path("serial.dbf"));
  ASSERT_NE(t, nullptr);
  t->companionReadOnly = 1;
  EXPECT_EQ(BuiltinGetSequence(t, 2, &value), kEngineNoPermission);
  EXPECT_EQ(BuiltinFieldSequence(t, 2, &has), 0);
  t->companionReadOnly = 0;
  EXPECT_EQ(BuiltinGetSequence(t, 2, &value), 0);
  EXPECT_EQ(value, 100);
  CloseTable(t);
}

TEST_F(SequenceEntryTest, ARestructureCarriesTheSequencesOfKeptFields) {
  OpenTableRecord* t = Make("carry.dbf");
  ASSERT_NE(t, nullptr);
  DWORD result = 0;
  ASSERT_EQ(BuiltinWriteSequence(t, &result, 2, 40, kNoUpperLimit, kNoLowerLimit, 2, 0), 0);
  ASSERT_EQ(BuiltinWriteSequence(t, &result, 0, 7, kNoUpperLimit, kNoLowerLimit, 1, 0), 0);
  // Field 0 goes; field 2 becomes field 1.
  FieldEntry drop{};
  drop.type = 0xFFFF;
  drop.fieldNumber = 0;
  BYTE change[kFieldEntrySize];
  StoreFieldEntry(drop, change);
  ASSERT_EQ(AlterTable(t, 1, change), 0);
  ASSERT_EQ(t->fieldCount, 2);
  LONG value = 0;
  EXPECT_EQ(BuiltinGetSequence(t, 1, &value), 0);
  EXPECT_EQ(value, 40);
  EXPECT_EQ(BuiltinGetSequence(t, 0, &value), kNoSequence);
  CloseTable(t);
}

}  // namespace
