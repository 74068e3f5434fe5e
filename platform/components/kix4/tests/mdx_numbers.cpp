// Number and date tags of .MDX files: tags written by a small independent writer (numbers as
// dBASE IV's 12-byte BCD keys, dates as the double of their day number) are attached, kept over
// appends and changes, written back and read by the Perl xbase reader (index_dump); the keys it
// lists are compared byte for byte with the writer's own encoding and their order with the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/components/kix3/tests/upkeep_fixture.h"
#include "platform/components/kix4/mdxfile.h"
#include "platform/components/kix4/tests/mdx_writer.h"
#include "testing/outsidetools.h"

using namespace dbftest;

namespace {

const std::vector<Field> kFields = {
    {kValueText, 6, 0, "NAME"}, {kValueNumber, 5, 3, "QTY"}, {kValueDate, 8, 0, "DAY"}};

// Numbers of every shape: negative, zero, below one, whole, blank.
std::string Row(DWORD i) {
  char row[40];
  double qty = (static_cast<double>((i * 37) % 101) - 50) * 1.125;
  if (i % 11 == 0) qty = 0.005 * (i % 3 ? 1 : -1);
  char number[16];
  if (i % 13 == 0)
    std::snprintf(number, sizeof number, "%9s", "");
  else
    std::snprintf(number, sizeof number, "%9.3f", qty);
  char day[9];
  if (i % 17 == 0)
    std::snprintf(day, sizeof day, "%8s", "");
  else
    std::snprintf(day, sizeof day, "%04u%02u%02u", 1990 + (i * 7) % 40, 1 + i % 12, 1 + (i * 5) % 28);
  std::snprintf(row, sizeof row, " N%-5u%s%s", i % 1000, number, day);
  return row;
}

// The writer, and the key encoder it uses ("keys" prints one key in hex per value read from stdin).
const char* kWriter = R"PY(
import datetime
def bcd(text):
    t = text.strip(); neg = t.startswith('-'); t = t.lstrip('+-')
    ip, fp = (t.split('.', 1) + [''])[:2] if '.' in t else (t, '')
    ip = ip.lstrip('0')
    if ip: point, digits = len(ip), ip + fp
    else: point, digits = -(len(fp) - len(fp.lstrip('0'))), fp.lstrip('0')
    digits = digits.rstrip('0')[:20]
    if not digits: point, neg = 0, False
    out = bytearray(12); out[0] = 0x34 + point; out[1] = (len(digits) << 2) | 1 | (0x80 if neg else 0)
    for k, c in enumerate(digits): out[2 + k // 2] |= int(c) << (0 if k % 2 else 4)
    return bytes(out)
def day(text):
    t = text.strip()
    if not t: return struct.pack('<d', 0.0)
    return struct.pack('<d', float(datetime.date(int(t[:4]), int(t[4:6]), int(t[6:])).toordinal() + 1721425))
def value(key, kind):
    if kind == 'D': return struct.unpack('<d', key)[0]
    n = (key[1] >> 2) & 31; digits = ''.join('%d' % ((key[2 + k // 2] >> (0 if k % 2 else 4)) & 15) for k in range(n))
    v = float('0.' + digits) * 10 ** (key[0] - 0x34) if digits else 0.0
    return -v if key[1] & 0x80 else v
if sys.argv[1] == 'keys':
    kind = sys.argv[2]
    for line in sys.stdin.read().split('|')[:-1]: print((bcd if kind == 'N' else day)(line).hex())
    sys.exit()
rows = open(sys.argv[1] + '/rows.txt').read().split('|')[:-1]
qty = sorted(((bcd(r[7:16]), i + 1) for i, r in enumerate(rows)), key=lambda e: (value(e[0], 'N'), e[1]))
days = sorted(((day(r[16:24]), i + 1) for i, r in enumerate(rows)), key=lambda e: (value(e[0], 'D'), e[1]))
tags = [('QTY', 'QTY', 'N', 12, qty), ('DAY', 'DAY', 'D', 8, days)]
tags += [(t[0] + 'X', t[1], t[2], t[3], t[4]) for t in [(sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]), [])] if t[0]]
mdx(sys.argv[1] + '/T.MDX', tags)
)PY";

class MdxNumberTest : public upkeeptest::UpkeepTest {
 protected:
  void Write(const std::vector<std::string>& rows, const std::string& extra = "'' '' C 0") {
    std::string joined;
    for (const std::string& r : rows) joined += r + "|";
    WriteAll(Path("rows.txt"), joined);
    WriteAll(Path("writer.py"), std::string(mdxtest::kMdxWriter) + kWriter);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("writer.py") + " " + dir_ + " build " + extra).c_str()),
              0);
  }
  // index_dump's listing of a tag: raw keys of the tag's length, each followed by " record".
  std::vector<std::pair<std::string, DWORD>> DumpRaw(const std::string& tag, size_t keyLength) {
    std::string out = RunCommand("index_dump " + Path("T.MDX") + " " + tag + " 2>&1");
    std::vector<std::pair<std::string, DWORD>> entries;
    for (size_t at = 0; at + keyLength + 2 < out.size();) {
      std::string key = out.substr(at, keyLength);
      size_t end = out.find('\n', at + keyLength);
      if (out[at + keyLength] != ' ' || end == std::string::npos) {
        ADD_FAILURE() << "unexpected listing at " << at;
        break;
      }
      entries.push_back({key, static_cast<DWORD>(std::stoul(out.substr(at + keyLength + 1, end)))});
      at = end + 1;
    }
    return entries;
  }
  // The writer's encoding of each value, in hex.
  std::vector<std::string> Encoded(const std::vector<std::string>& values, const char* kind) {
    std::string joined;
    for (const std::string& v : values) joined += v + "|";
    WriteAll(Path("values.txt"), joined);
    std::string out =
        RunCommand("/usr/bin/python3 " + Path("writer.py") + " keys " + kind + " < " + Path("values.txt"));
    std::vector<std::string> keys;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      keys.push_back(out.substr(at, end - at));
    return keys;
  }
  static std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }
  // Checks a tag's listing: one entry per record, each key the writer's encoding of the record's
  // value, in the order of the values (then of the records).
  void ExpectTag(const std::string& tag, size_t keyLength, const char* kind,
                 const std::vector<std::string>& rows, size_t offset, size_t width,
                 double (*value)(const std::string&)) {
    auto dumped = DumpRaw(tag, keyLength);
    ASSERT_EQ(dumped.size(), rows.size()) << tag;
    std::vector<std::string> values;
    values.reserve(rows.size());
    for (const std::string& r : rows) values.push_back(r.substr(offset, width));
    std::vector<std::string> expected = Encoded(values, kind);
    ASSERT_EQ(expected.size(), rows.size());
    std::vector<std::pair<double, DWORD>> order;
    for (size_t p = 1; p <= rows.size(); ++p) order.push_back({value(values[p - 1]), static_cast<DWORD>(p)});
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < dumped.size(); ++i) {
      EXPECT_EQ(dumped[i].second, order[i].second) << tag << " " << i;
      DWORD p = dumped[i].second;
      if (p >= 1 && p <= rows.size()) {
        EXPECT_EQ(Hex(dumped[i].first), expected[p - 1]) << tag << " record " << p;
      }
    }
  }
  static double Number(const std::string& text) { return std::atof(text.c_str()); }
  static double Day(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return 0;
    int y = std::atoi(text.substr(0, 4).c_str()), m = std::atoi(text.substr(4, 2).c_str()),
        d = std::atoi(text.substr(6, 2).c_str());
    return y * 10000.0 + m * 100 + d;  // orders as the day numbers do
  }
};

TEST_F(MdxNumberTest, NumberAndDateTagsAreKeptInValueOrder) {
  VELQ_REQUIRE_TOOL(std::system("command -v index_dump >/dev/null 2>&1") == 0, "index_dump missing");
  std::vector<std::string> rows;
  for (DWORD i = 1; i <= 30; ++i) rows.push_back(Row(i));
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  Write(rows);
  ExpectTag("QTY", 12, "N", rows, 7, 9, &Number);  // the writer's file as the reader sees it

  ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
  ASSERT_EQ(BuiltinSetExtIdx(table_, 0, "T.MDX\0"), 0);
  ASSERT_EQ(ReadLE16(table_->outsideIndexState + 2), 1);
  std::vector<std::string> now =
      AppendAndChange(rows, 260, &Row, {{3, Row(400)}, {29, Row(143)}, {200, Row(7)}});
  CloseTable(table_);
  table_ = nullptr;
  ExpectTag("QTY", 12, "N", now, 7, 9, &Number);
  ExpectTag("DAY", 8, "D", now, 16, 8, &Day);
}

TEST_F(MdxNumberTest, NumberKeysOrderByValue) {
  const char* ascending[] = {"-1000", "-999.5", "-2",      "-1.5",   "-0.01",   "",
                             "0",     "0.001",  "0.5",     "1",      "1.25",    "9.99",
                             "10",    "100",    "123.456", "1000.5", "99999999"};
  std::vector<std::vector<BYTE>> keys;
  for (const char* t : ascending) {
    keys.emplace_back(12);
    MdxNumberKey(t, std::strlen(t), keys.back().data());
  }
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    int expected = ascending[i][0] == 0 ? 0 : -1;  // a blank number is 0
    EXPECT_EQ(CompareMdxNumbers(keys[i].data(), keys[i + 1].data()), expected) << ascending[i];
    EXPECT_EQ(CompareMdxNumbers(keys[i + 1].data(), keys[i].data()), -expected) << ascending[i];
  }
  // 20.50: the point after two digits, three digits kept.
  BYTE key[12];
  MdxNumberKey("   20.50", 8, key);
  EXPECT_EQ(key[0], 0x36);
  EXPECT_EQ(key[1], 0x0D);
  EXPECT_EQ(key[2], 0x20);
  EXPECT_EQ(key[3], 0x50);
  MdxNumberKey("  -20.50", 8, key);
  EXPECT_EQ(key[1], 0x8D);
}

TEST_F(MdxNumberTest, NumberAndDateTagsOverOtherExpressionsRefuseTheFile) {
  std::vector<std::string> rows = {Row(1), Row(2)};
  MakeTable(Path("T.DBF"), kFields, kTableDbase3, rows);
  struct Case {
    const char* extra;  // a third tag: name, expression, key type and length
    WORD attached;
  } cases[] = {{"'' '' C 0", 1},  {"B NAME C 6", 1}, {"B NAME N 12", 0}, {"B QTY D 8", 0},
               {"B DAY N 12", 0}, {"B QTY N 10", 0}, {"B DAY D 12", 0},  {"B QTY C 9", 0}};
  for (const Case& c : cases) {
    Write(rows, c.extra);
    ASSERT_EQ(Open(Path("T.DBF"), &table_), 0);
    EXPECT_EQ(BuiltinSetExtIdx(table_, 0, "T.MDX\0"), 0);
    EXPECT_EQ(ReadLE16(table_->outsideIndexState + 2), c.attached) << c.extra;
    CloseTable(table_);
    table_ = nullptr;
  }
}

}  // namespace
