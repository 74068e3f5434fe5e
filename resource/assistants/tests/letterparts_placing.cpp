// The letter parts typed into a letter through a recording host: the paragraph indents from where a
// part lies in the body, the inside address walked over the program's own address layouts (fields
// of a line separated by blanks, lines by line breaks, the town's comma, pictures and missing fields
// left out), the salutation's texts and fields, and the address layout tables themselves.
#include "resource/assistants/letterparts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "utils/templatereaders.h"

namespace {

// What the parts asked of the host, as one text: fields as [field id], paragraphs as {left,right}.
std::string g_typed;
// The body's left, top, right and bottom as the host reports them. The host's lambdas capture
// nothing, so they share their state with the tests through globals.
LONG g_body[4] = {0, 0, 0, 0};

// Installs a host whose calls append to one text, which makes the order of the calls part of every
// comparison. The body it places is number 7, and the bounds are asked back under that same
// number, so a part that loses the index fails.
void RecordHost() {
  LetterHost host;
  host.placeBody = [](const LONG*, LONG) -> WORD { return 7; };
  host.bodyBounds = [](WORD index, LONG bounds[4]) -> BOOL {
    EXPECT_EQ(index, 7);
    for (int i = 0; i < 4; ++i) bounds[i] = g_body[i];
    return TRUE;
  };
  host.setParagraph = [](WORD, const WORD words[5]) {
    // The words arrive unsigned; read as SHORT, a negative indent shows as a negative number
    // instead of one near 65535.
    g_typed += "{" + std::to_string(static_cast<SHORT>(words[0])) + "," +
               std::to_string(static_cast<SHORT>(words[1])) + "}";
    EXPECT_EQ(words[2], 0x8000);
  };
  host.insertText = [](WORD, LPCSTR text) { g_typed += text; };
  host.insertField = [](WORD, DWORD field) { g_typed += "[" + std::to_string(field) + "]"; };
  SetLetterHost(host);
}

// A letter whose document has one table: ID (number), NAME, SIZE (text) and PHOTO (picture).
class LetterParts : public ::testing::Test {
 protected:
  // Rebuilds the recorder, the body and the letter for each test, since the recorded text and the
  // bounds are global and tests change them. The body is 9920 wide, so a part from 0 to 9920 gets
  // the indents {0,0}.
  void SetUp() override {
    RecordHost();
    g_typed.clear();
    g_body[0] = 0;
    g_body[1] = 0;
    g_body[2] = 9920;
    g_body[3] = 10240;
    // Field numbers in an id count from 1: MakeFieldId(1, 2) is 1 * 65536 + 2 = 65538 and means
    // fields_[1], while number 4 is the picture in fields_[3].
    fields_[0].type = 0;
    fields_[1].type = 1;
    fields_[2].type = 1;
    fields_[3].type = 6;
    table_.fields = fields_;
    table_.fieldCount = 4;
    document_.tables = &table_;
    document_.tableCount = 1;
    letter_.document = &document_;
    // Matches the index the host hands out, so the letter counts as having its body already and
    // the other parts can type into it.
    letter_.letterBodyIndex = 7;
  }
  // An empty host replaces the recorder, so nothing after the test goes on writing into its text.
  void TearDown() override { SetLetterHost(LetterHost{}); }
  // Makes a part of which only the left and right edges matter; the top stays 0 from the empty
  // entry and the bottom is a fixed 10.
  static RAssistantPart Words(WORD kind, SHORT left, SHORT right) {
    AssistantEntry entry{};
    entry.rect[0] = left;
    entry.rect[2] = right;
    entry.rect[3] = 10;
    return RAssistantPart(kind, entry);
  }
  FieldDescriptor fields_[4]{};
  TableDescriptor table_{};
  DocumentData document_{};
  LetterDefinitionItem letter_{&document_};
};

// An indent is the distance between the part's edge and the body's edge on the same side, divided
// by 16. For the middle case that is 3200 / 16 = 200 on the left and (9600 - 6400) / 16 = 200 on
// the right. Edges outside the body are first moved onto it, giving 0, and (1000000 - 100) / 16 =
// 62493 is held to 32767, the largest SHORT.
TEST(LetterIndents, FromThePartsPlaceInTheBody) {
  struct Case {
    const char* what;
    LONG part[4];
    LONG body[4];
    SHORT left, right;
  } cases[] = {
      {"the whole body", {0, 0, 9920, 100}, {0, 0, 9920, 2000}, 0, 0},
      {"the right half", {4960, 0, 9920, 100}, {0, 0, 9920, 2000}, 310, 0},
      {"a body away from the panel's edge", {5600, 0, 10560, 100}, {640, 0, 10560, 2000}, 310, 0},
      {"clamped into the body", {-800, 0, 20000, 100}, {640, 0, 10560, 2000}, 0, 0},
      {"the middle", {3200, 0, 6400, 100}, {0, 0, 9600, 2000}, 200, 200},
      {"held to a word", {0, 0, 100, 100}, {0, 0, 1000000, 2000}, 0, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LetterIndents got = ComputeLetterIndents(c.part, c.body);
    EXPECT_EQ(got.left, c.left);
    EXPECT_EQ(got.right, c.right);
  }
}

TEST(AddressLayouts, TheProgramsTablesHoldTheNineLayoutsAndTheTownsComma) {
  RAddressLayoutReader reader;
  std::vector<std::string> names;
  std::vector<int> lines;
  reader.Rewind();
  // The limit of 20 records ends the walk even if the table has no empty name to stop it.
  for (int record = 0; reader.HasEntry() && record < 20; ++record) {
    RString name;
    reader.GetEntryName(name);
    if (GetStringText(name)[0] == '\0') break;
    names.emplace_back(GetStringText(name));
    lines.push_back(reader.CountAddressLines());
    // The nine records therefore use the pictures 27978 down to 27970.
    EXPECT_EQ(reader.LayoutPicture(), 27978 - record) << "one picture less for each next layout";
    for (int i = 0; i < reader.ItemCount(); ++i) {
      RECT r{};
      ASSERT_TRUE(reader.SlotRect(i, &r));
      EXPECT_GE(r.left, 0);
      EXPECT_LE(r.right, 1000);
      EXPECT_LT(r.top, r.bottom);
      EXPECT_LE(reader.SlotNumber(i), 12);
      // Every slot must lie on one of the lines its layout counts, from 1 up to that count.
      EXPECT_GE(reader.GetSlotLine(i), 1);
      EXPECT_LE(reader.GetSlotLine(i), reader.CountAddressLines());
    }
    reader.Skip(1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"3 Lines", "4 Lines", "5 Lines", "Special 1", "Special 2",
                                             "Special 3", "Intl 1", "Intl 2", "Generic"}));
  EXPECT_EQ(lines, (std::vector<int>{3, 4, 5, 3, 4, 5, 4, 4, 4}));
  // "3 Lines" as the layouts are described: slot 8 on line 3 carries the comma after it.
  reader.Rewind();
  // Slot indexes and slot numbers differ: index 3 of this layout holds slot number 8. The flag and
  // suffix checks below, and the fields placed in the address test, go by index.
  std::vector<int> numbers(static_cast<size_t>(reader.ItemCount()));
  for (int i = 0; i < reader.ItemCount(); ++i) numbers[static_cast<size_t>(i)] = reader.SlotNumber(i);
  EXPECT_EQ(numbers, (std::vector<int>{1, 3, 6, 8, 9, 10}));
  RECT first{};
  reader.SlotRect(0, &first);
  EXPECT_EQ(first.left, 120);
  EXPECT_EQ(first.top, 150);
  EXPECT_EQ(first.right, 460);
  EXPECT_EQ(first.bottom, 350);
  EXPECT_EQ(reader.SlotFlags(3), 0x100);
  EXPECT_EQ(reader.GetSlotSuffix(3), ",");
  EXPECT_EQ(reader.GetSlotPrefix(3), "");
  EXPECT_EQ(reader.GetSlotSuffix(0), "");
}

TEST_F(LetterParts, TheInsideAddressWalksTheLayoutLineByLine) {
  auto shared = std::make_shared<RAddressLayoutReader>();  // "3 Lines": 1, 3 | 6 | 8 (comma), 9, 10
  RAddressLayoutReader& layout = *shared;
  struct Case {
    const char* what;
    std::vector<std::pair<int, DWORD>> placed;  // slot index, field
    std::string typed;
  } cases[] = {
      {"two fields on line 1 and one on line 2",
       {{0, MakeFieldId(1, 1)}, {1, MakeFieldId(1, 2)}, {2, MakeFieldId(1, 3)}},
       "{0,0}[65537] [65538]\r\n[65539]\r\n\r\n"},
      {"a skipped line gives one line break",
       {{0, MakeFieldId(1, 2)}, {3, MakeFieldId(1, 3)}},
       "{0,0}[65538]\r\n[65539],\r\n\r\n"},
      {"the town's comma, then the others of its line",
       {{3, MakeFieldId(1, 2)}, {4, MakeFieldId(1, 3)}, {5, MakeFieldId(1, 1)}},
       "{0,0}[65538], [65539] [65537]\r\n\r\n"},
      {"a picture and a missing field are left out",
       {{0, MakeFieldId(1, 4)}, {1, MakeFieldId(1, 2)}, {2, MakeFieldId(1, 9)}},
       "{0,0}[65538]\r\n\r\n"},
      {"no field at all", {}, "{0,0}\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_typed.clear();
    // The reader is shared by all cases, so every slot is cleared first; a field left from the
    // case before would otherwise be typed again.
    for (int i = 0; i < layout.ItemCount(); ++i) layout.SetItemField(i, 0);
    for (const auto& [slot, field] : c.placed) layout.SetItemField(slot, field);
    RInsideAddressPartAssistant part(Words(kPartInsideAddress, 0, 9920), &letter_, shared);
    // Starting at 99 shows that the part itself writes the 0.
    WORD result = 99;
    part.PlaceOnView(&result, 1, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_typed, c.typed);
  }
  // Without a layout only the paragraph's end.
  g_typed.clear();
  RInsideAddressPartAssistant none(Words(kPartInsideAddress, 0, 9920), &letter_, nullptr);
  none.PlaceOnView(nullptr, 1, 1);
  EXPECT_EQ(g_typed, "{0,0}\r\n\r\n");
}

// The blanks around the fields do not depend on both being there: with the first alone, the blank
// meant for the second still stands before the colon. The return address and the close type their
// text as given, without the two line breaks that end a salutation.
TEST_F(LetterParts, SalutationReturnAddressAndClose) {
  struct Case {
    const char* what;
    DWORD first, second;
    std::string typed;
  } cases[] = {
      {"both fields", MakeFieldId(1, 2), MakeFieldId(1, 3), "{0,0}Dear [65538] [65539]:\r\n\r\n"},
      {"the first only", MakeFieldId(1, 2), kNoSalutationField, "{0,0}Dear [65538] :\r\n\r\n"},
      {"neither", kNoSalutationField, kNoSalutationField, "{0,0}Dear :\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_typed.clear();
    RSalutationPartAssistant part(Words(kPartSalutation, 0, 9920), &letter_, c.first, c.second, "Dear", ":");
    part.PlaceOnView(nullptr, 1, 1);
    EXPECT_EQ(g_typed, c.typed);
  }
  // The return address in the right half of the body; an empty close still sets its paragraph.
  g_typed.clear();
  // The left edge at 4960 gives 4960 / 16 = 310, and the right edge on the body's own gives 0.
  RInsertTextPartAssistant address(kPartReturnAddress, Words(kPartReturnAddress, 4960, 9920), &letter_,
                                   "Ann\r\nOslo\r\n");
  address.PlaceOnView(nullptr, 1, 1);
  RInsertTextPartAssistant close(kPartClose, Words(kPartClose, 0, 9920), &letter_, "");
  close.PlaceOnView(nullptr, 1, 1);
  EXPECT_EQ(g_typed, "{310,0}Ann\r\nOslo\r\n{0,0}");
  EXPECT_EQ(address.m_style, kNoPartStyle);
  // Copies keep their texts and their letter.
  std::unique_ptr<RAssistantPart> copy(address.Clone());
  // This assertion leaves the test when the clone has another class, so the static casts below it
  // only run on a part of the right one.
  ASSERT_NE(dynamic_cast<RInsertTextPartAssistant*>(copy.get()), nullptr);
  EXPECT_EQ(static_cast<RInsertTextPartAssistant&>(*copy).m_text, "Ann\r\nOslo\r\n");
  // The copy points to the same letter; only the text is its own.
  EXPECT_EQ(static_cast<RInsertTextPartAssistant&>(*copy).m_owner, &letter_);
}

// Placing the body stores the index the host returns in the letter, where the other parts look for
// it. The body must be placed before them: with the index at 0 they do not even set a paragraph.
TEST_F(LetterParts, TheBodyKeepsItsObjectForTheOthers) {
  letter_.letterBodyIndex = 0;
  RLetterBodyPartAssistant body(Words(kPartLetterBody, 0, 9920), &letter_);
  WORD result = 0;
  body.PlaceOnView(&result, 1, 1);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(letter_.letterBodyIndex, 7);
  // Without a letter object the others type nothing.
  letter_.letterBodyIndex = 0;
  g_typed.clear();
  RInsertTextPartAssistant close(kPartClose, Words(kPartClose, 0, 9920), &letter_, "Yours,");
  close.PlaceOnView(nullptr, 1, 1);
  EXPECT_EQ(g_typed, "");
}

}  // namespace
