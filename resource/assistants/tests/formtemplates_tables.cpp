// The form layouts (RCDATA 26500) and form styles (RCDATA 26400) as the program holds them: every
// name ends inside its field, every entry lies inside its layout's extent with a part kind of 1 to
// 29, every style number names a template of RCDATA 26300 (or none), and the records come in the
// order the assistant lists them, each table ended by an empty name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/styletemplates.h"
#include "kernel.h"
#include "resource/assistants/formtemplates_ids.h"
#include "utils/rstring.h"
#include "utils/templatereaders.h"

namespace {

constexpr int kNameField = 30;
constexpr int kLayoutHead = 42;
constexpr int kEntrySize = 14;
constexpr int kStyleHead = 86;
constexpr int kPartKinds = 28;

// The resource's bytes, whole.
std::vector<BYTE> ResourceBytes(WORD id) {
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(id), RT_RCDATA);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* p = static_cast<const BYTE*>(LockResource(loaded));
  std::vector<BYTE> bytes(p, p + SizeofResource(nullptr, found));
  FreeResource(loaded);
  return bytes;
}

// The name at the offset, or a failure when it has no NUL inside its field.
std::string NameAt(const std::vector<BYTE>& bytes, size_t at) {
  EXPECT_LE(at + kNameField, bytes.size());
  if (at + kNameField > bytes.size()) return {};
  const void* end = std::memchr(bytes.data() + at, 0, kNameField);
  EXPECT_NE(end, nullptr) << "a name without its end at " << at;
  return end ? std::string(reinterpret_cast<const char*>(bytes.data() + at)) : std::string();
}

SHORT WordAt(const std::vector<BYTE>& bytes, size_t at) {
  return static_cast<SHORT>(ReadLE16(bytes.data() + at));
}

// The number of named styles RCDATA 26300 holds.
int StyleTemplateCount() {
  const std::vector<BYTE> bytes = ResourceBytes(IDR_STYLE_TEMPLATES);
  int count = 0;
  for (size_t at = 0; at + kStyleTemplateSize <= bytes.size() && bytes[at]; at += kStyleTemplateSize) ++count;
  return count;
}

// Walks a layout table as stored (every record over the extent given): the names in order, each ended inside
// its field, every entry a part kind of 1 to 29 inside the record's extent (the layout step without a
// rectangle), the spare word 0, and the table ended by an empty name inside the resource.
std::vector<std::string> CheckedLayoutNames(WORD id, size_t head, const ResourceRect* extent = nullptr) {
  const std::vector<BYTE> bytes = ResourceBytes(id);
  EXPECT_FALSE(bytes.empty()) << id;
  std::vector<std::string> names;
  size_t at = 0;
  for (; at < bytes.size() && bytes[at];) {
    names.push_back(NameAt(bytes, at));
    SCOPED_TRACE(names.back());
    if (at + head > bytes.size()) {
      ADD_FAILURE() << "a head past the table";
      return names;
    }
    const SHORT left = WordAt(bytes, at + 30);
    const SHORT top = WordAt(bytes, at + 32);
    const SHORT right = WordAt(bytes, at + 34);
    const SHORT bottom = WordAt(bytes, at + 36);
    EXPECT_TRUE(left < right && top < bottom);
    if (extent != nullptr) {
      EXPECT_TRUE(left == extent->left && top == extent->top && right == extent->right &&
                  bottom == extent->bottom);
    }
    size_t entry = at + head;
    for (; entry + 2 <= bytes.size() && WordAt(bytes, entry) != 0; entry += kEntrySize) {
      if (entry + kEntrySize > bytes.size()) break;
      const SHORT kind = WordAt(bytes, entry);
      EXPECT_TRUE(kind >= 1 && kind <= 29) << kind;
      const SHORT l = WordAt(bytes, entry + 2);
      const SHORT t = WordAt(bytes, entry + 4);
      const SHORT r = WordAt(bytes, entry + 6);
      const SHORT b = WordAt(bytes, entry + 8);
      if (kind == 29) {
        EXPECT_EQ(l | t | r | b, 0) << "the layout step has no rectangle";
      } else {
        EXPECT_TRUE(left <= l && l <= r && r <= right && top <= t && t <= b && b <= bottom) << kind;
      }
      EXPECT_EQ(WordAt(bytes, entry + 10), 0);
    }
    if (entry + 2 > bytes.size()) {
      ADD_FAILURE() << "the entries do not end inside the table";
      return names;
    }
    at = entry + 2;
  }
  EXPECT_LT(at, bytes.size()) << "an empty name ends the table " << id;
  return names;
}

// Walks a style table: names ended inside their fields, style numbers -1 or a named style of RCDATA
// 26300, pairs ended by a word 0, the table ended by an empty name.
std::vector<std::string> CheckedStyleNames(WORD id) {
  const std::vector<BYTE> bytes = ResourceBytes(id);
  EXPECT_FALSE(bytes.empty()) << id;
  const int templates = StyleTemplateCount();
  std::vector<std::string> names;
  size_t at = 0;
  for (; at < bytes.size() && bytes[at];) {
    names.push_back(NameAt(bytes, at));
    SCOPED_TRACE(names.back());
    if (at + kStyleHead > bytes.size()) {
      ADD_FAILURE() << "a head past the table";
      return names;
    }
    for (int k = 0; k < kPartKinds; ++k) {
      const SHORT number = WordAt(bytes, at + 30 + 2 * static_cast<size_t>(k));
      EXPECT_TRUE(number == -1 || (number >= 0 && number < templates)) << "kind " << k + 1 << ": " << number;
    }
    size_t pair = at + kStyleHead;
    while (pair + 2 <= bytes.size() && WordAt(bytes, pair) != 0) pair += 4;
    if (pair + 2 > bytes.size()) {
      ADD_FAILURE() << "the pairs do not end inside the table";
      return names;
    }
    at = pair + 2;
  }
  EXPECT_LT(at, bytes.size()) << "an empty name ends the table " << id;
  return names;
}

TEST(FormTemplates, TheLayoutsAreTheFourFormLayoutsEachInsideItsExtent) {
  const ResourceRect form{0, 0, 650, 434};
  EXPECT_EQ(CheckedLayoutNames(IDR_FORM_LAYOUTS, kLayoutHead, &form),
            (std::vector<std::string>{"Blank", "Standard", "Columnar", "Standard with Repeating Panel"}));
  // The readers see what the table holds: the panel word and arrangement flags of each record.
  RFormLayoutReader reader;
  const int flags[] = {5, 14, 5, 6};
  const int kinds[] = {1, 2, 1, 2};
  for (int i = 0; i < 4; ++i) {
    reader.Rewind();
    reader.Skip(i);
    ASSERT_TRUE(reader.HasEntry()) << i;
    EXPECT_EQ(reader.GetEntryKind(), kinds[i]) << i;
    EXPECT_EQ(reader.TestEntryBit2(), flags[i] & 4) << i;
    EXPECT_EQ(reader.TestEntryBit3(), (flags[i] & 8) ? 1 : 0) << i;
  }
}

TEST(FormTemplates, TheThirteenStylesNameTemplatesOfTheNamedStyles) {
  const std::vector<BYTE> bytes = ResourceBytes(IDR_FORM_STYLES);
  ASSERT_FALSE(bytes.empty());
  ASSERT_GT(StyleTemplateCount(), 0);
  EXPECT_EQ(CheckedStyleNames(IDR_FORM_STYLES),
            (std::vector<std::string>{"Default Style", "3D Look1", "3D Look2", "Chisel1", "Chisel2", "Color1",
                                      "Color2", "Color3", "Executive", "Shadowed", "Simple1", "Simple2",
                                      "Simple3"}));
  // The default style's numbers as the assistants give them to the parts.
  const int expected[][2] = {{1, 0},  {2, 4},  {3, 17}, {4, 9},  {5, 8},  {6, 8}, {22, -1},
                             {23, 7}, {24, 7}, {25, 0}, {26, 7}, {27, 0}, {28, 1}};
  for (const auto& [kind, number] : expected)
    EXPECT_EQ(WordAt(bytes, 30 + 2 * static_cast<size_t>(kind - 1)), number) << kind;
  RGroupListReader reader(IDR_FORM_STYLES);
  reader.Rewind();
  reader.Skip(1);
  EXPECT_EQ(reader.ItemCount(), 4) << "\"3D Look1\" has its four pairs";
}

}  // namespace

namespace {

template <class Reader>
std::vector<std::string> ReaderNames(Reader&& reader) {
  std::vector<std::string> names;
  reader.Rewind();
  for (int i = 0; i < 20 && reader.HasEntry(); ++i, reader.Skip(1)) {
    RString name;
    reader.GetEntryName(name);
    if (*GetStringText(name) == '\0') break;
    names.emplace_back(GetStringText(name));
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(ViewTemplates, EveryLayoutTableHoldsItsKindsLayoutsAndItsReaderWalksThem) {
  const Names charts{"Bar chart", "Line chart", "Area chart", "Pie chart"};
  const struct {
    WORD id;
    size_t head;
    Names names;
    Names read;
  } tables[] = {
      {IDR_FORM_LAYOUTS,
       42,
       {"Blank", "Standard", "Columnar", "Standard with Repeating Panel"},
       ReaderNames(RFormLayoutReader(IDR_FORM_LAYOUTS))},
      {IDR_REPORT_LAYOUTS,
       42,
       {"Blank", "Columnar", "Standard", "Leading Grouped Summary", "Trailing Grouped Summary",
        "Columnar with Grand Summary", "Summary Only"},
       ReaderNames(RReportLayoutReader(IDR_REPORT_LAYOUTS))},
      {IDR_LETTER_LAYOUTS,
       38,
       {"Standard Letter", "Modified Block", "Personal"},
       ReaderNames(RLetterLayoutReader(IDR_LETTER_LAYOUTS))},
      {IDR_WORKSHEET_LAYOUTS, 38, {"Worksheet"}, ReaderNames(RWorksheetLayoutReader(IDR_WORKSHEET_LAYOUTS))},
      {IDR_CROSSTAB_LAYOUTS,
       42,
       {"Standard crosstab"},
       ReaderNames(RCrosstabLayoutReader(IDR_CROSSTAB_LAYOUTS))},
      {IDR_CHART_LAYOUTS, 42, charts, ReaderNames(RChartTypeReader(IDR_CHART_LAYOUTS))},
      {IDR_CHART_LAYOUTS_NO_STEP, 42, charts, ReaderNames(RChartTypeReader(IDR_CHART_LAYOUTS_NO_STEP))},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(CheckedLayoutNames(t.id, t.head), t.names);
    EXPECT_EQ(t.read, t.names);
  }
}

TEST(ViewTemplates, EveryStyleTableNamesTemplatesOfTheNamedStyles) {
  const struct {
    WORD id;
    Names names;
  } tables[] = {
      {IDR_REPORT_STYLES,
       {"Default Style", "B&W1", "B&W2", "B&W3", "B&W4", "Chisel1", "Chisel2", "Executive", "Shadowed",
        "Simple1", "Simple2", "Simple3"}},
      {IDR_LETTER_STYLES, {"Default Style", "B&W1", "International", "Modern"}},
      {IDR_WORKSHEET_STYLES, {"Default Style", "Ledger"}},
      {IDR_CROSSTAB_STYLES, {"Default Style", "Banded"}},
      {IDR_CHART_STYLES, {"2D Charts", "3D Charts"}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(CheckedStyleNames(t.id), t.names);
    EXPECT_EQ(ReaderNames(RGroupListReader(t.id)), t.names);
  }
  // The letters' "B&W1" as the kinds take it: 6 to the fields to the worksheet part, 7 to the drawn
  // objects, 3 to the blank body and 2 to the columnar fields.
  RGroupListReader letters(IDR_LETTER_STYLES);
  letters.Rewind();
  letters.Skip(1);
  EXPECT_EQ(letters.HeadWord(0), 6);
  EXPECT_EQ(letters.HeadWord(21), 6);
  EXPECT_EQ(letters.HeadWord(22), 7);
  EXPECT_EQ(letters.HeadWord(25), 7);
  EXPECT_EQ(letters.HeadWord(26), 3);
  EXPECT_EQ(letters.HeadWord(27), 2);
}

}  // namespace
