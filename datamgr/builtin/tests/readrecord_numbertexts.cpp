// The characters of number fields as record reads decode them: padding, signs, points, overflow marks,
// garbage, long runs of digits and fields of many decimals, each value bit for bit the correctly
// rounded one, and the same as python3-dbfread reads wherever it reads a number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/builtin/tests/numbertext_rule.h"
#include "testing/outsidetools.h"

using namespace dbftest;

namespace {

// AMOUNT N9.2 (12 characters), QTY N4, BIG N20, TINY N4.40 (45 characters: its header is patched,
// the writer keeps at most 17 decimals).
enum : WORD { kAmount, kQty, kBig, kTiny };
constexpr UINT kWidths[] = {12, 4, 20, 45};
constexpr WORD kTinyDecimals = 40;

struct Case {
  WORD field;
  const char* text;    // right-aligned in the field unless it fills it
  const char* value;   // the expected value as a decimal text, nullptr for a blank value
  bool dbfreadAgrees;  // python3-dbfread reads the same value (false: it refuses or reads more)
};

const Case kCases[] = {
    {kAmount, "1234.56", "1234.56", true},
    {kAmount, "-1234.56", "-1234.56", true},
    {kAmount, "0.00", "0", true},
    {kAmount, "-0.00", "-0", true},
    {kAmount, "123456789.12", "123456789.12", true},
    {kAmount, "-12345678.99", "-12345678.99", true},
    {kAmount, "", nullptr, true},
    {kAmount, "************", nullptr, true},
    {kAmount, "      -     ", nullptr, false},
    {kAmount, "  .5        ", "0.5", true},
    {kAmount, " 12.        ", "12", true},
    {kAmount, "1.2         ", "1.2", true},
    {kAmount, "   +7.25", "7.25", true},
    {kAmount, "- 3.50", "-3.50", false},
    {kAmount, "12ab", "12", false},
    {kAmount, "x1.5", "1.5", false},
    {kAmount,
     "\xff\x01"
     "5.25",
     "5.25", false},
    {kAmount, "    1.23456", "1.23", false},
    {kAmount, "1.2.3", "1.2", false},
    {kAmount, "        ab  ", nullptr, false},
    {kQty, "42", "42", true},
    {kQty, "-1", "-1", true},
    {kQty, "9999", "9999", true},
    {kQty, "", nullptr, true},
    {kQty, "****", nullptr, true},
    {kQty, "  0 ", "0", true},
    {kBig, "123456789012345", "123456789012345", true},
    {kBig, "1234567890123456", "1234567890123456", true},
    {kBig, "12345678901234567", "12345678901234567", true},
    {kBig, "-9876543210987654321", "-9876543210987654321", true},
    {kBig, "00000000000000000042", "42", true},
    {kBig, "9007199254740993", "9007199254740993", true},
    {kBig, "", nullptr, true},
    {kTiny, "0.0000000000000000000000000000000000000001", "1e-40", true},
    {kTiny, "1.2500000000000000000000000000000000000000", "1.25", true},
    {kTiny, "0.0000000000000000000000012345678901234567", "1.2345678901234567e-24", true},
    {kTiny, "-0.000000000000000000000000000000000000005", "-5e-39", true},
};

std::string Padded(const Case& c) {
  std::string text = c.text;
  UINT width = kWidths[c.field];
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

double NumberOf(const BYTE* slot) {
  double v;
  std::memcpy(&v, slot + 1, 8);
  return v;
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, 8);
  return b;
}

class NumberTextsTest : public EngineDir {
 protected:
  // One record a case, the case's field holding its text, the others blank.
  std::string MakeNumbers() {
    std::string path = Path("NUMTEXTS.DBF");
    std::vector<Field> fields = {{kValueNumber, 9, 2, "AMOUNT"},
                                 {kValueNumber, 4, 0, "QTY"},
                                 {kValueNumber, 20, 0, "BIG"},
                                 {kValueText, 45, 0, "TINY"}};
    std::vector<std::string> records;
    for (const Case& c : kCases) {
      std::string r = " ";
      for (size_t f = 0; f < std::size(kWidths); ++f)
        r += f == c.field ? Padded(c) : std::string(kWidths[f], ' ');
      records.push_back(r);
    }
    MakeTable(path, fields, kTableDbase3, records);
    // TINY becomes N4.40: type letter and decimals of its descriptor.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff descriptor = 32 + 32 * std::streamoff{kTiny};
    file.seekp(descriptor + 11);
    file.put('N');
    file.seekp(descriptor + 17);
    file.put(static_cast<char>(kTinyDecimals));
    return path;
  }
  // Every record in record order, and for each the slot of its case's field.
  static std::vector<const BYTE*> CaseSlots(OpenTableRecord* t, std::vector<BYTE>* buffer) {
    WORD count = static_cast<WORD>(std::size(kCases));
    buffer->assign(static_cast<size_t>(count) * t->memoryRecordLength, 0);
    std::vector<const BYTE*> slots;
    if (BuiltinReadFirst(t, 0, &count, buffer->data()) != 0) return slots;
    slots.reserve(count);
    for (WORD i = 0; i < count; ++i) {
      FieldEntry f;
      LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(kCases[i].field) * kFieldEntrySize, &f);
      if (f.type != kValueNumber) return {};
      slots.push_back(buffer->data() + static_cast<size_t>(i) * t->memoryRecordLength + f.memoryOffset);
    }
    return slots;
  }
};

TEST_F(NumberTextsTest, ScanDecodesEveryTextToItsCorrectlyRoundedValue) {
  std::string path = MakeNumbers();
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  std::vector<BYTE> buffer;
  std::vector<const BYTE*> slots = CaseSlots(t, &buffer);
  ASSERT_EQ(slots.size(), std::size(kCases));
  for (size_t i = 0; i < slots.size(); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE("[" + Padded(c) + "]");
    const BYTE* slot = slots[i];
    EXPECT_EQ((slot[0] & 0x80) != 0, c.value == nullptr);
    if (c.value != nullptr) {
      EXPECT_EQ(Bits(NumberOf(slot)), Bits(std::strtod(c.value, nullptr)));
    }
  }
  CloseTable(t);
}

TEST_F(NumberTextsTest, ScanAgreesWithDbfread) {
  VELQ_REQUIRE_TOOL(HavePythonModule("dbfread"), "python3-dbfread is not installed");
  std::string path = MakeNumbers();
  // Each record's own field through dbfread's field parser: its value, None, or ERR where it refuses.
  WriteAll(Path("readnumbers.py"),
           "import sys, dbfread\n"
           "from dbfread.field_parser import FieldParser\n"
           "t = dbfread.DBF(sys.argv[1], raw=True, load=True)\n"
           "parse = FieldParser(t)\n"
           "for i, r in enumerate(t.records):\n"
           "  f = t.fields[int(sys.argv[2 + i])]\n"
           "  try:\n"
           "    v = parse.parse(f, r[f.name])\n"
           "    print('None' if v is None else repr(float(v)))\n"
           "  except ValueError:\n"
           "    print('ERR')\n");
  std::string command = "/usr/bin/python3 " + Path("readnumbers.py") + " " + path;
  for (const Case& c : kCases) command += " " + std::to_string(c.field);
  std::istringstream lines(RunCommand(command));
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  std::vector<BYTE> buffer;
  std::vector<const BYTE*> slots = CaseSlots(t, &buffer);
  ASSERT_EQ(slots.size(), std::size(kCases));
  int compared = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Case& c = kCases[i];
    std::string theirs;
    ASSERT_TRUE(std::getline(lines, theirs)) << "dbfread stopped at record " << i + 1;
    if (!c.dbfreadAgrees) continue;
    SCOPED_TRACE("[" + Padded(c) + "] dbfread " + theirs);
    const BYTE* slot = slots[i];
    if (theirs == "None") {
      EXPECT_NE(slot[0] & 0x80, 0);
    } else {
      ASSERT_NE(theirs, "ERR");
      EXPECT_EQ(slot[0] & 0x80, 0);
      // dbfread reads "-0.00" as an integer zero: the sign of a zero is ours alone.
      EXPECT_EQ(NumberOf(slot), std::strtod(theirs.c_str(), nullptr));
      if (NumberOf(slot) != 0) {
        EXPECT_EQ(Bits(NumberOf(slot)), Bits(std::strtod(theirs.c_str(), nullptr)));
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 20);
  CloseTable(t);
}

// --- Short fields, every shape of text ----------------------------------------------------------------

// Number fields of 1 to 16 characters (the width counts the integer digits; the point and the decimals
// follow), among them the short ones whose leading blanks are counted in one step.
struct ShortField {
  WORD width;
  WORD decimals;
};
const ShortField kShortFields[] = {{1, 0}, {3, 0}, {4, 0}, {6, 0},  {7, 0},  {8, 0},  {9, 0},  {2, 1},
                                   {5, 2}, {7, 2}, {4, 3}, {10, 3}, {13, 2}, {11, 4}, {16, 0}, {1, 5}};

UINT Characters(const ShortField& f) {
  return f.decimals > 0 ? f.width + f.decimals + 1u : f.width;
}

// A text of the field's characters: digits of any count, a sign, a point anywhere (or none, or two),
// more decimals than the field keeps, a character that ends the number, blanks before or after.
std::string ShapedText(std::mt19937* random, UINT characters) {
  auto below = [&](UINT n) { return static_cast<UINT>((*random)() % n); };
  const UINT length = 1 + below(characters);
  std::string body;
  for (UINT k = 0; k < length; ++k) body += static_cast<char>('0' + below(10));
  if (below(3) == 0) body[below(length)] = '.';
  if (below(6) == 0) body[below(length)] = '.';
  if (below(4) == 0) body[0] = '-';
  if (below(8) == 0) body[below(length)] = "ab*+ \xff"[below(6)];
  const std::string blanks(characters - length, ' ');
  return below(5) == 0 ? body + blanks : blanks + body;
}

// Every text decodes to the correctly rounded value of what it stands for, read whole in record order
// and read by position with the number fields alone out of the mapping (the records asked out of
// order, some twice, some gone); python3-dbfread reads the same wherever it reads the text as a number.
TEST_F(NumberTextsTest, SumstepShortFieldsDecodeEveryShapeOfText) {
  constexpr int kShortRecords = 600;
  std::vector<std::string> names;
  std::vector<Field> fields;
  for (size_t f = 0; f < std::size(kShortFields); ++f) names.push_back("F" + std::to_string(f));
  for (size_t f = 0; f < std::size(kShortFields); ++f)
    fields.push_back({kValueNumber, kShortFields[f].width, kShortFields[f].decimals, names[f].c_str()});
  std::mt19937 random(52);
  std::vector<std::vector<std::string>> texts(kShortRecords);
  std::vector<std::string> records;
  for (auto& row : texts) {
    std::string r = " ";
    for (const ShortField& f : kShortFields) {
      row.push_back(ShapedText(&random, Characters(f)));
      r += row.back();
    }
    records.push_back(r);
  }
  const std::string path = Path("SHORTNUM.DBF");
  MakeTable(path, fields, kTableDbase3, records);
  OpenTableRecord* t = nullptr;
  ASSERT_EQ(Open(path, &t), 0);
  std::vector<FieldEntry> entries(std::size(kShortFields));
  for (size_t f = 0; f < entries.size(); ++f)
    LoadFieldEntry(t->fieldEntries + f * kFieldEntrySize, &entries[f]);
  const size_t length = t->memoryRecordLength;
  auto check = [&](const BYTE* record, int r) {
    for (size_t f = 0; f < entries.size(); ++f) {
      const std::string& text = texts[static_cast<size_t>(r)][f];
      SCOPED_TRACE("record " + std::to_string(r + 1) + " [" + text + "] N" +
                   std::to_string(kShortFields[f].width) + "." + std::to_string(kShortFields[f].decimals));
      const BYTE* slot = record + entries[f].memoryOffset;
      const std::optional<std::string> value = numbertextrule::Reference(text, kShortFields[f].decimals);
      ASSERT_EQ((slot[0] & 0x80) != 0, !value.has_value());
      if (value) {
        ASSERT_EQ(Bits(NumberOf(slot)), Bits(std::strtod(value->c_str(), nullptr)));
      }
    }
  };
  std::vector<BYTE> whole(kShortRecords * length, 0);
  WORD count = kShortRecords;
  ASSERT_EQ(BuiltinReadFirst(t, 0, &count, whole.data()), 0);
  ASSERT_EQ(count, kShortRecords);
  for (int r = 0; r < kShortRecords; ++r) check(whole.data() + static_cast<size_t>(r) * length, r);

  std::vector<WORD> numbers;
  for (size_t f = 0; f < entries.size(); ++f) numbers.push_back(static_cast<WORD>(f));
  const ReadFieldList list{static_cast<WORD>(numbers.size()), numbers.data()};
  std::vector<DWORD> positions;
  for (int p = kShortRecords; p >= 1; p -= 7) positions.push_back(static_cast<DWORD>(p));
  positions.insert(positions.begin() + 3, {0, kShortRecords + 5, positions[1]});
  std::vector<BYTE> listed(positions.size() * length, 0);
  count = static_cast<WORD>(positions.size());
  ASSERT_EQ(BuiltinReadRecords(t, &count, positions.data(), listed.data(), list.count ? &list : nullptr), 0);
  ASSERT_EQ(count, positions.size() - 2);
  for (WORD i = 0; i < count; ++i) {
    const BYTE* record = listed.data() + std::size_t{i} * length;
    const DWORD p = ReadLE32(record);
    ASSERT_TRUE(p >= 1 && p <= kShortRecords);
    check(record, static_cast<int>(p) - 1);
  }
  CloseTable(t);

  VELQ_REQUIRE_TOOL(HavePythonModule("dbfread"), "python3-dbfread is not installed");
  WriteAll(Path("readshort.py"),
           "import sys, dbfread\n"
           "from dbfread.field_parser import FieldParser\n"
           "t = dbfread.DBF(sys.argv[1], raw=True, load=True)\n"
           "parse = FieldParser(t)\n"
           "for r in t.records:\n"
           "  for f in t.fields:\n"
           "    try:\n"
           "      v = parse.parse(f, r[f.name])\n"
           "      print('None' if v is None else repr(float(v)))\n"
           "    except ValueError:\n"
           "      print('ERR')\n");
  std::istringstream lines(RunCommand("/usr/bin/python3 " + Path("readshort.py") + " " + path));
  const std::regex plain(" *-?[0-9]*(?:\\.([0-9]*))? *");
  int compared = 0;
  for (int r = 0; r < kShortRecords; ++r) {
    for (size_t f = 0; f < entries.size(); ++f) {
      std::string theirs;
      ASSERT_TRUE(std::getline(lines, theirs)) << "dbfread stopped at record " << r + 1;
      const std::string& text = texts[static_cast<size_t>(r)][f];
      const std::optional<std::string> value = numbertextrule::Reference(text, kShortFields[f].decimals);
      // dbfread reads a plain number as Python does, no decimal dropped: blanks, a sign, digits, a point.
      std::smatch parts;
      if (!value || theirs == "ERR" || theirs == "None" || !std::regex_match(text, parts, plain) ||
          static_cast<size_t>(parts.length(1)) > kShortFields[f].decimals)
        continue;
      std::string trace = "record " + std::to_string(r + 1);
      trace += " [" + text + "] dbfread ";
      trace += theirs;
      SCOPED_TRACE(trace);
      EXPECT_EQ(std::strtod(theirs.c_str(), nullptr), std::strtod(value->c_str(), nullptr));
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
