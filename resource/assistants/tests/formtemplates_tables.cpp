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

TEST(FormTemplates, TheLayoutsAreTheFourFormLayoutsEachInsideItsExtent) {
  const std::vector<BYTE> bytes = ResourceBytes(IDR_FORM_LAYOUTS);
  ASSERT_FALSE(bytes.empty());
  std::vector<std::string> names;
  size_t at = 0;
  for (; at < bytes.size() && bytes[at];) {
    const std::string name = NameAt(bytes, at);
    SCOPED_TRACE(name);
    names.push_back(name);
    ASSERT_LE(at + kLayoutHead, bytes.size());
    const SHORT left = WordAt(bytes, at + 30);
    const SHORT top = WordAt(bytes, at + 32);
    const SHORT right = WordAt(bytes, at + 34);
    const SHORT bottom = WordAt(bytes, at + 36);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 650);
    EXPECT_EQ(bottom, 434);
    size_t entry = at + kLayoutHead;
    for (; entry + 2 <= bytes.size() && WordAt(bytes, entry) != 0; entry += kEntrySize) {
      ASSERT_LE(entry + kEntrySize, bytes.size());
      const SHORT kind = WordAt(bytes, entry);
      EXPECT_GE(kind, 1);
      EXPECT_LE(kind, 29);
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
    ASSERT_LE(entry + 2, bytes.size()) << "the entries end inside the table";
    at = entry + 2;
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"Blank", "Standard", "Columnar", "Standard with Repeating Panel"}));
  ASSERT_LT(at, bytes.size()) << "an empty name ends the table";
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
  const int templates = StyleTemplateCount();
  ASSERT_GT(templates, 0);
  std::vector<std::string> names;
  size_t at = 0;
  for (; at < bytes.size() && bytes[at];) {
    const std::string name = NameAt(bytes, at);
    SCOPED_TRACE(name);
    names.push_back(name);
    ASSERT_LE(at + kStyleHead, bytes.size());
    for (int k = 0; k < kPartKinds; ++k) {
      const SHORT number = WordAt(bytes, at + 30 + 2 * static_cast<size_t>(k));
      EXPECT_TRUE(number == -1 || (number >= 0 && number < templates)) << "kind " << k + 1 << ": " << number;
    }
    size_t pair = at + kStyleHead;
    for (; pair + 2 <= bytes.size() && WordAt(bytes, pair) != 0; pair += 4) ASSERT_LE(pair + 4, bytes.size());
    ASSERT_LE(pair + 2, bytes.size());
    at = pair + 2;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Default Style", "3D Look1", "3D Look2", "Chisel1", "Chisel2",
                                             "Color1", "Color2", "Color3", "Executive", "Shadowed", "Simple1",
                                             "Simple2", "Simple3"}));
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
