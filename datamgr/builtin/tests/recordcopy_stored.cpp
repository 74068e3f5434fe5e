// Copying stored records between tables of one layout ("CopyRecords"): a stored form is taken only
// where decoding and encoding give the same bytes back, and every such form of the small fields is
// taken; a copy through the entry, with the records it leaves copied field by field, is byte for
// byte the field-by-field copy of every record; pairs it does not serve are left alone; and a copy
// stopped at any write leaves a table whose count is the whole records it holds, each the source's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/recordcopy.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "datamgr/enginestatus.h"

using namespace dbftest;
using namespace writetest;
namespace fs = std::filesystem;

namespace {

// Checks the copy of stored records against two references: a decode and encode of single fields,
// and a copy that reads and inserts the live records one at a time. Row, OddRows and StoredRows
// build file records as text, and MixedRows weaves them into the source for two of the tests.
// Stored drives BuiltinCopyRecords between the begin and end of a bulk insert: let it take a run,
// copy the record it stops at by fields, step past that record and call again. The last test
// repeats this loop with one write after another made to fail, then reopens what is left on disk.
const std::vector<Field> kLayout = {{kValueNumber, 6, 0, "N"},
                                    {kValueNumber, 5, 2, "P"},
                                    {kValueText, 10, 0, "NAME"},
                                    {kValueDate, 8, 0, "BORN"},
                                    {kValueBoolean, 1, 0, "OK"}};

// A file record of kLayout from its pieces, each exactly as wide as its field.
std::string Row(char flag, const std::string& n, const std::string& p, const std::string& name,
                const std::string& born, char ok) {
  // The pieces add up to 1 + 6 + 8 + 10 + 8 + 1 = 34: field P has 5 places, the point and 2
  // decimals, so it takes 8 bytes in the file. A piece of the wrong width would shift the fields
  // behind it, so the row is printed when the length is off.
  std::string row = std::string(1, flag) + n + p + name + born + std::string(1, ok);
  EXPECT_EQ(row.size(), 34u) << row;
  return row;
}

// Records the field-by-field copy writes differently from how they are stored: each odd in one field.
std::vector<std::string> OddRows() {
  // The other fields of each row are in stored form, so a check that misses one kind of oddity
  // takes that row and the number of records left comes out below 11. The text with a zero byte is
  // built with its length of 10, since the literal alone would end at the zero.
  return {
      Row(' ', "000012", "    1.00", "lead zero ", "20230101", 'T'),
      Row(' ', "12    ", "    1.00", "left      ", "20230101", 'T'),
      Row(' ', "    12", "   12.5 ", "short dec ", "20230101", 'T'),
      Row(' ', "    12", "   -0.00", "minus zero", "20230101", 'T'),
      Row(' ', "    12", "    1.00", std::string("ab\0cd     ", 10), "20230101", 'T'),
      Row(' ', "    12", "    1.00", "no day    ", "20230229", 'T'),
      Row(' ', "    12", "    1.00", "not leap  ", "19000229", 'T'),
      Row(' ', "    12", "    1.00", "dashes    ", "2023-1-1", 'T'),
      Row(' ', "    12", "    1.00", "unset     ", "20230101", '?'),
      Row(' ', "    12", "    1.00", "lower     ", "20230101", 't'),
      Row('X', "    12", "    1.00", "odd flag  ", "20230101", 'T'),
  };
}

// Records in the form the encoding writes, the edges of each field among them.
std::vector<std::string> StoredRows(int n) {
  // The first row is blank in all fields; the others reach the limits of the widths, such as
  // 999999 and -99999 in 6 places. The literal with \x81 is split because the b and e after it are
  // hex digits and would be read as part of the escape.
  std::vector<std::string> rows = {
      Row(' ', "      ", "        ", "          ", "        ", ' '),
      Row(' ', "     0", "    0.50", "  leading ", "00010101", 'F'),
      Row(' ', "999999", "99999.99", "last day  ", "99991231", 'T'),
      Row(' ', "    -1", "   -0.25", "leap day  ", "20000229", 'F'),
      Row(' ', "-99999", "-9999.99",
          "\x81"
          "ber      ",
          "20240229", ' '),
  };
  // The generated values stay within their fields: for n = 200, N runs from -293 to 1100 and P up
  // to 25.00. The day is at most 28, so it exists in every month. For i = 30 the date is 19300703:
  // year 1900 + 30, month 1 + 30 % 12, day 1 + 30 % 28.
  for (int i = 1; i <= n; ++i) {
    char row[64];
    // The format repeats the widths of kLayout by hand and does not pass through the length check
    // in Row, so a change to the layout has to be made here too.
    std::snprintf(row, sizeof row, " %6d%8.2f%-10s%04d%02d%02d%c", i * 7 - 300, i / 8.0,
                  ("r" + std::to_string(i)).c_str(), 1900 + i % 120, 1 + i % 12, 1 + i % 28,
                  i % 2 ? 'T' : 'F');
    rows.emplace_back(row);
  }
  return rows;
}

// The source: stored records with odd and deleted ones among them, at the start, the end and side by
// side.
std::vector<std::string> MixedRows() {
  const std::vector<std::string> odd = OddRows();
  const std::vector<std::string> stored = StoredRows(200);
  std::vector<std::string> rows = {odd[0]};
  size_t o = 1;
  // The steps 23, 31 and 17 give runs of stored records of uneven length between the odd and
  // deleted ones. The odd rows 1 and 2, for example, follow the stored rows 5 and 7, and odd row
  // 10 follows stored row 120.
  for (size_t i = 0; i < stored.size(); ++i) {
    rows.push_back(stored[i]);
    if (i % 23 == 5 && o < odd.size()) rows.push_back(odd[o++]);
    if (i % 31 == 7 && o < odd.size()) rows.push_back(odd[o++]);
    // A deleted row repeats the live one before it with the flag byte turned into an asterisk, so
    // a copy that took it would show as a record too many.
    if (i % 17 == 3) rows.push_back("*" + stored[i].substr(1));
    // This row is odd and deleted at once. It has to be passed over as deleted, not left for the
    // field-by-field copy, or the number left would exceed the 11 of OddRows.
    if (i == 150) rows.push_back("*" + odd[3].substr(1));
  }
  while (o < odd.size()) rows.push_back(odd[o++]);
  return rows;
}

// Both ways of copying leave their tables open; a test closes the targets itself before it
// compares the files.
class CopyStoredRecords : public WriteTest {
 protected:
  // The copy the entry stands in for: every live record read and inserted, inside a bulk insert.
  void FieldByField(OpenTableRecord* s, OpenTableRecord* t) {
    ASSERT_EQ(BuiltinBeginInsert(t), 0);
    for (const std::vector<BYTE>& record : LiveRecords(s)) {
      std::vector<BYTE> r = record;
      ASSERT_EQ(BuiltinInsertRecord(t, r.data()), 0);
    }
    ASSERT_EQ(BuiltinEndInsert(t), 0);
  }
  // Through the entry, the records it leaves read and inserted; answers how many it left.
  int Stored(OpenTableRecord* s, OpenTableRecord* t, DWORD most = 100000) {
    int left = 0;
    EXPECT_EQ(BuiltinBeginInsert(t), 0);
    DWORD next = 1;
    // Nothing done with count below most means the source is at its end; with count equal to most
    // only the allowance of this call is used up, so the loop asks again. When the last run ends
    // exactly on the allowance, one more call answers with a count of 0 and ends the loop.
    for (;;) {
      DWORD count = most;
      const SHORT status = BuiltinCopyRecords(t, s, &next, &count);
      if (status == kEngineNothingDone && count < most) break;
      if (status == kEngineNothingDone) continue;
      // Going round again after a failure could repeat the same call for ever, so the loop ends
      // here.
      if (status != kEngineOk) {
        ADD_FAILURE() << "status " << status << " at " << next;
        break;
      }
      // kEngineOk means that next stands on a live record whose form was not taken. It goes
      // through memory, which is what rewrites it in the form the encoding gives.
      std::vector<BYTE> record(s->memoryRecordLength);
      WORD one = 1;
      EXPECT_EQ(BuiltinReadRecord(s, &one, &next, record.data(), 0), 0);
      EXPECT_EQ(BuiltinInsertRecord(t, record.data()), 0);
      ++left;
      // The next call starts from this number; without the step it would stop at the same record
      // again.
      ++next;
    }
    EXPECT_EQ(BuiltinEndInsert(t), 0);
    return left;
  }
};

// Decodes the stored bytes of the only field of from, encodes the value for to: the same bytes?
bool RoundTrips(OpenTableRecord* from, OpenTableRecord* to, const std::string& bytes) {
  // The field entry of from also locates the bytes in the image of to, so both tables must be made
  // from the same single field.
  FieldEntry f;
  LoadFieldEntry(from->fieldEntries, &f);
  std::vector<BYTE> image(from->fileRecordLength + 1u, ' ');
  std::memcpy(image.data() + f.fileOffset, bytes.data(), bytes.size());
  std::vector<BYTE> memory(from->memoryRecordLength + 8u, 0);
  DecodeFieldValue(from, f, image.data(), memory.data() + f.memoryOffset);
  // EncodeMemoryRecord is given no table, so to has to be the selected one. Its image is blanked
  // first, so that bytes left by the text before cannot pass for a match. An encoding that fails
  // counts as a form that is not given back.
  SelectTable(to);
  std::memset(to->recordImage, ' ', to->fileRecordLength);
  if (EncodeMemoryRecord(memory.data()) != kEngineOk) return false;
  return std::memcmp(to->recordImage + f.fileOffset, bytes.data(), bytes.size()) == 0;
}

// Every text of the length over the alphabet.
std::vector<std::string> Texts(const std::string& alphabet, size_t length) {
  std::vector<std::string> out = {""};
  // Each round lengthens all texts so far by each character, so the number of texts is the
  // alphabet's size to the power of the length: 7 characters at length 5 make 16807. A longer
  // field makes the sweep grow fast.
  for (size_t k = 0; k < length; ++k) {
    std::vector<std::string> longer;
    longer.reserve(out.size() * alphabet.size());
    for (const std::string& s : out)
      for (char c : alphabet) longer.push_back(s + c);
    out.swap(longer);
  }
  return out;
}

// One field with the texts to try in it and the text pages of both tables. A text has to be
// exactly as wide as the field is in the file, which the sweep asserts.
struct SweepCase {
  const char* name;
  Field field;
  std::vector<std::string> texts;
  BOOL sourceAnsi;
  BOOL targetAnsi;
};

// Months 0 and 13 and days 0 and 32 lie just outside the calendar, and days 29 to 31 also fall in
// months that lack them. The years 1900 and 2000 test the century rule: 19000229 is no date,
// 20000229 is one. The loops make 7 * 14 * 33 = 3234 texts.
std::vector<std::string> DateTexts() {
  std::vector<std::string> out = {"        ", "2023 1 1", "2023-1-1", "        "};
  for (const char* y : {"0000", "0001", "1900", "2000", "2023", "2024", "9999"})
    for (int m = 0; m <= 13; ++m)
      for (int d = 0; d <= 32; ++d) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%02d%02d", y, m, d);
        out.emplace_back(text);
      }
  return out;
}

// Hours 24 and 99, minute 60 and seconds 60 and 99 are out of range. The last pair is reduced
// modulo 100 to keep the text 8 characters wide: 23, 59 and 59 add up to 141, which gives
// 23595941.
std::vector<std::string> TimeTexts() {
  std::vector<std::string> out = {"        ", "12:00:00", "1200 000"};
  for (int h : {0, 9, 23, 24, 99})
    for (int m : {0, 59, 60})
      for (int s : {0, 59, 60, 99}) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d%02d%02d", h, m, s, (h + m + s) % 100);
        out.emplace_back(text);
      }
  return out;
}

// A single character is tried with all 256 values. Longer texts get three forms per value, so that
// a byte treated differently at the start, throughout or at the very end is seen: blanks after it,
// the byte in all places, and letters before it.
std::vector<std::string> EveryByte(size_t length) {
  std::vector<std::string> out;
  for (int c = 0; c < 256; ++c) {
    out.emplace_back(length, ' ');
    out.back()[0] = static_cast<char>(c);
    if (length > 1) {
      out.emplace_back(length, static_cast<char>(c));
      out.emplace_back(length, 'a');
      out.back()[length - 1] = static_cast<char>(c);
    }
  }
  return out;
}

TEST_F(CopyStoredRecords, AStoredFormIsTakenExactlyWhereTheEncodingGivesItBack) {
  const std::vector<SweepCase> cases = {
      {"number with decimals", {kValueNumber, 3, 1, "N"}, Texts(" -0159.", 5), TRUE, TRUE},
      {"whole number", {kValueNumber, 4, 0, "N"}, Texts(" -+01.9", 4), TRUE, TRUE},
      {"one-digit number", {kValueNumber, 1, 2, "N"}, Texts(" -05.", 4), TRUE, TRUE},
      {"date", {kValueDate, 8, 0, "D"}, DateTexts(), TRUE, TRUE},
      {"time", {kValueTime, 8, 0, "T"}, TimeTexts(), TRUE, TRUE},
      {"logical", {kValueBoolean, 1, 0, "L"}, EveryByte(1), TRUE, TRUE},
      {"ANSI text", {kValueText, 3, 0, "C"}, EveryByte(3), TRUE, TRUE},
      {"OEM text", {kValueText, 3, 0, "C"}, EveryByte(3), FALSE, FALSE},
      {"OEM text into ANSI", {kValueText, 3, 0, "C"}, EveryByte(3), FALSE, TRUE},
      {"ANSI text into OEM", {kValueText, 9, 0, "C"}, EveryByte(9), TRUE, FALSE},
  };
  int table = 0;
  for (const SweepCase& c : cases) {
    ++table;
    OpenTableRecord* from = Make("F" + std::to_string(table) + ".DBF", {c.field});
    OpenTableRecord* to = Make("T" + std::to_string(table) + ".DBF", {c.field});
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    // The flags are set on the open tables so that RoundTrips converts between the same pages that
    // TextPagesBetween names for the check.
    from->textIsAnsi = c.sourceAnsi;
    to->textIsAnsi = c.targetAnsi;
    FieldEntry f;
    LoadFieldEntry(from->fieldEntries, &f);
    const TextPages pages = TextPagesBetween(c.sourceAnsi, c.targetAnsi);
    int taken = 0;
    for (const std::string& text : c.texts) {
      ASSERT_EQ(text.size(), FieldFileWidth(f)) << c.name;
      const bool same = RoundTrips(from, to, text);
      const bool stored = HoldsStoredForm(f.type, f.width, f.decimals, f.isDouble, pages,
                                          reinterpret_cast<const BYTE*>(text.data())) != FALSE;
      // The two answers must agree both ways: a form taken although the encoding changes it would
      // make the copies differ, and one refused although it comes back unchanged would be left
      // without need.
      EXPECT_EQ(stored, same) << c.name << " \"" << text << "\"";
      taken += stored;
    }
    // If both sides refused every text they would still agree, so at least one has to be taken.
    EXPECT_GT(taken, 0) << c.name;
    Close(from);
    Close(to);
  }
}

TEST_F(CopyStoredRecords, LongNumbersAndBinaryOnesAsTheirFormAllows) {
  // Up to 15 significant digits a decoded double gives its digits back; beyond, the record is left to
  // the field-by-field copy whatever it holds.
  EXPECT_TRUE(HoldsStoredForm(kValueNumber, 18, 0, 0, TextPages::kAnsiBoth,
                              reinterpret_cast<const BYTE*>("   123456789012345")));
  EXPECT_FALSE(HoldsStoredForm(kValueNumber, 18, 0, 0, TextPages::kAnsiBoth,
                               reinterpret_cast<const BYTE*>("  1234567890123456")));
  // Digits on both sides of the point count together: 12 + 2 = 14 is within the limit, while the
  // 13 + 3 = 16 of the number after it is beyond.
  EXPECT_TRUE(HoldsStoredForm(kValueNumber, 13, 2, 0, TextPages::kAnsiBoth,
                              reinterpret_cast<const BYTE*>("-123456789012.45")));
  EXPECT_FALSE(HoldsStoredForm(kValueNumber, 13, 3, 0, TextPages::kAnsiBoth,
                               reinterpret_cast<const BYTE*>("1234567890123.456")));
  // With isDouble set the eight bytes are a binary value and not digits, so the limit on digits
  // does not apply.
  const BYTE bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_TRUE(HoldsStoredForm(kValueNumber, 8, 0, -1, TextPages::kAnsiBoth, bits));
}

TEST_F(CopyStoredRecords, ACopyIsByteForByteTheFieldByFieldCopyOfEveryRecord) {
  const std::vector<std::string> rows = MixedRows();
  MakeTable(Path("SOURCE.DBF"), kLayout, kTableDbase3, rows);
  OpenTableRecord* s = OpenPath(Path("SOURCE.DBF"));
  ASSERT_NE(s, nullptr);
  for (BOOL ansi : {FALSE, TRUE}) {
    SCOPED_TRACE(ansi ? "ANSI tables" : "OEM tables");
    // One source serves both rounds, so its flag has to change along with those of the targets;
    // otherwise the text would have to be converted between pages.
    s->textIsAnsi = ansi;
    const std::string suffix = ansi ? "A.DBF" : "O.DBF";
    OpenTableRecord* a = Make("BYFIELD" + suffix, kLayout);
    OpenTableRecord* b = Make("STORED" + suffix, kLayout);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->textIsAnsi = ansi;
    b->textIsAnsi = ansi;
    FieldByField(s, a);
    // Runs of 50 records a call too, so that calls end inside runs of stored records.
    EXPECT_EQ(Stored(s, b, ansi ? 50 : 100000), static_cast<int>(OddRows().size()));
    const DWORD live = static_cast<DWORD>(LiveRecords(s).size());
    EXPECT_EQ(a->recordCount, live);
    EXPECT_EQ(b->recordCount, live);
    // Closing comes before reading, so that the comparison covers what stays on disk, header
    // included.
    Close(a);
    Close(b);
    const std::string byField = ReadAll(Path("BYFIELD" + suffix));
    const std::string stored = ReadAll(Path("STORED" + suffix));
    ASSERT_EQ(stored.size(), byField.size());
    // Compared as a plain truth value, so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(stored == byField);
  }
}

TEST_F(CopyStoredRecords, PairsItDoesNotServeAreLeftAlone) {
  MakeTable(Path("SOURCE.DBF"), kLayout, kTableDbase3, StoredRows(20));
  OpenTableRecord* s = OpenPath(Path("SOURCE.DBF"));
  ASSERT_NE(s, nullptr);
  std::vector<Field> wider = kLayout;
  wider[2].width = 11;
  std::vector<Field> fewerDecimals = kLayout;
  // A number of 6 places and 1 decimal takes 6 + 1 + 1 = 8 bytes, just as 5 places and 2 decimals
  // do. The record length is the same, so only a comparison of the fields themselves can tell
  // these layouts apart.
  fewerDecimals[1] = {kValueNumber, 6, 1, "P"};
  std::vector<Field> withMemo = kLayout;
  withMemo.push_back({kValueMemo, 10, 0, "NOTES"});
  struct Case {
    const char* name;
    std::vector<Field> fields;
    bool bulk;
    bool indexed;
  };
  const std::vector<Case> cases = {{"outside a bulk insert", kLayout, false, false},
                                   {"an indexed target", kLayout, true, true},
                                   {"a wider text", wider, true, false},
                                   {"other decimals", fewerDecimals, true, false},
                                   {"a memo field", withMemo, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "NOT" + std::to_string(++n) + ".DBF";
    OpenTableRecord* t = Make(name, c.fields);
    ASSERT_NE(t, nullptr) << c.name;
    if (c.indexed) {
      // BuildIndex works on the selected table, and the index has to exist before the bulk insert
      // begins, so that the copy meets a target that is indexed already.
      SelectTable(t);
      WORD position = 0;
      ASSERT_EQ(BuildIndex(0, nullptr, 1, &position, nullptr), 0) << c.name;
    }
    if (c.bulk) {
      ASSERT_EQ(BuiltinBeginInsert(t), 0) << c.name;
    }
    // A refusal must turn the 1000 into 0 and leave next at 1, so that a caller can start its own
    // copy from next without losing or repeating a record.
    DWORD next = 1;
    DWORD count = 1000;
    EXPECT_EQ(BuiltinCopyRecords(t, s, &next, &count), kEngineCannotServe) << c.name;
    EXPECT_EQ(count, 0u) << c.name;
    EXPECT_EQ(next, 1u) << c.name;
    if (c.bulk) {
      ASSERT_EQ(BuiltinEndInsert(t), 0) << c.name;
    }
    EXPECT_EQ(t->recordCount, 0u) << c.name;
    Close(t);
  }
  // Source and target are one table here: its layout matches itself and a bulk insert is open, yet
  // the copy has to be refused.
  ASSERT_EQ(BuiltinBeginInsert(s), 0);
  DWORD next = 1;
  DWORD count = 1000;
  EXPECT_EQ(BuiltinCopyRecords(s, s, &next, &count), kEngineCannotServe);
  ASSERT_EQ(BuiltinEndInsert(s), 0);
}

TEST_F(CopyStoredRecords, ACopyStoppedAtAnyWriteLeavesWholeCountedRecordsOfTheSource) {
  const std::vector<std::string> rows = MixedRows();
  MakeTable(Path("SOURCE.DBF"), kLayout, kTableDbase3, rows);
  OpenTableRecord* s = OpenPath(Path("SOURCE.DBF"));
  ASSERT_NE(s, nullptr);
  std::vector<std::string> expected;
  {
    OpenTableRecord* whole = Make("WHOLE.DBF", kLayout);
    ASSERT_NE(whole, nullptr);
    // A full copy without a fault shows how many writes the work makes between begin and end of
    // the bulk insert; each of them gets its turn to fail below.
    SetFileFault(0, false);
    Stored(s, whole);
    const long writes = FileFaultCount();
    Close(whole);
    // WHOLE.DBF is closed by now, so s, which has the same layout, is used to read its records.
    // The loop ends at the first empty answer, because the 13 deleted rows are not copied: of 229
    // rows 216 arrive.
    for (size_t at = 0; at < rows.size(); ++at) {
      const std::string record = FileRecord(s, Path("WHOLE.DBF"), static_cast<DWORD>(at + 1));
      if (record.empty()) break;
      expected.push_back(record);
    }
    ASSERT_GT(writes, 5);
    for (long n = 1; n <= writes; ++n) {
      const std::string name = "CUT" + std::to_string(n) + ".DBF";
      OpenTableRecord* t = Make(name, kLayout);
      ASSERT_NE(t, nullptr);
      // Set after Make, so that the writes that create the table are not counted and n means the
      // same write as in the full run. The answers of begin and end go unchecked, since either may
      // meet the fault.
      SetFileFault(n, true);
      BuiltinBeginInsert(t);
      DWORD next = 1;
      // A full copy needs 12 calls, one for each of the 11 records left and one that finds the
      // end. The bound of 100 only stops a copy that no longer advances.
      for (int calls = 0; calls < 100; ++calls) {
        DWORD count = 100000;
        const SHORT status = BuiltinCopyRecords(t, s, &next, &count);
        if (status != kEngineOk) break;
        std::vector<BYTE> record(s->memoryRecordLength);
        WORD one = 1;
        BuiltinReadRecord(s, &one, &next, record.data(), 0);
        if (BuiltinInsertRecord(t, record.data()) != kEngineOk) break;
        ++next;
      }
      BuiltinEndInsert(t);
      Close(t);
      // The fault is taken off before the table is opened again, so that the checks are not
      // disturbed by it.
      SetFileFault(0, false);
      t = OpenPath(Path(name));
      ASSERT_NE(t, nullptr) << n;
      const std::string cut = ReadAll(Path(name));
      DWORD records = 0;
      ASSERT_EQ(ReadRecordCount(t, &records), 0) << n;
      // The division drops a part record or end mark behind the last whole record: 3 records of 34
      // bytes and 20 bytes more give 122 / 34 = 3. The count in the table must be neither above
      // nor below that.
      EXPECT_EQ(records, (cut.size() - t->headerLength) / t->fileRecordLength) << "write " << n;
      ASSERT_LE(records, expected.size()) << n;
      // The records are compared from the first on, so what is left must be an unbroken beginning
      // of the full copy, without gaps or changes of order.
      for (DWORD p = 1; p <= records; ++p)
        ASSERT_EQ(FileRecord(t, Path(name), p), expected[p - 1]) << "write " << n << " record " << p;
      Close(t);
    }
  }
}

}  // namespace
