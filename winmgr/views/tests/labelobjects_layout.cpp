// The objects of a new mailing-labels view over an address table that python3-dbf writes: the label's
// outline, the fields of the address layout's slots line by line, centred in the label, the share of a
// line each field takes, the comma after the slot before the last line's two further slots, no object
// for a picture field, the fields' label fonts two points smaller than the view's, and the panel
// labels by "iDefaultPanelLabels".
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documents_ids.h"
#include "heap.h"
#include "utils/addressreadercopy.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelobjects.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/labelobjects_testing.h"

namespace {

using namespace reporttest;
using namespace labeltest;

class LabelObjects : public AddressLabels {};

// The three lines of "3 Lines": slots 1 and 3, slot 6, slots 8 (with its comma), 9 and 10.
TEST_F(LabelObjects, ThreeLinesOfSixFieldsAreCentredWithTheirCommaInARoundedOutline) {
  ASSERT_TRUE(OpenAddresses(4));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  const Built built = Build(reader, kViewMailingLabels);
  ASSERT_FALSE(built.objects.empty());

  const Made& outline = built.objects.front();
  EXPECT_EQ(outline.kind, kObjectKindRoundRect);
  EXPECT_TRUE(outline.nonPrinting);
  EXPECT_EQ(outline.flagWord & 1, 1);
  EXPECT_EQ(std::memcmp(&outline.bounds, &built.label, sizeof built.label), 0);

  const std::vector<Made> fields = Of(built, kObjectKindField);
  ASSERT_EQ(fields.size(), 6U);
  EXPECT_EQ(FieldIds(built), (std::vector<DWORD>{kFirst, kLast, kStreet, kCity, kState, kZip}));
  for (const Made& f : fields) EXPECT_TRUE(f.slidesLeft && f.slidesUp);
  // Their label attributes are the view's with the font two points (40 twips) smaller.
  const DWORD viewFont = CurrentViewRecord()->defaults.font.size;
  ASSERT_GT(viewFont, 40U);
  for (const Made& f : fields) EXPECT_EQ(f.labelFontSize, viewFont - 40) << f.field;

  // Lines one under the other from the centred first, each field starting inside the label.
  const LONG h = fields[0].bounds.bottom - fields[0].bounds.top;
  const LongRect& l = built.label;
  EXPECT_EQ(fields[0].bounds.top, l.top + (l.bottom - l.top - 3 * h) / 2);
  EXPECT_EQ(fields[0].bounds.left, l.left + 2880);
  EXPECT_EQ(fields[1].bounds.top, fields[0].bounds.top);
  EXPECT_GT(fields[1].bounds.left, fields[0].bounds.right);
  EXPECT_EQ(fields[2].bounds.top, fields[0].bounds.bottom);
  EXPECT_EQ(fields[2].bounds.left, l.left + 2880);
  EXPECT_EQ(fields[3].bounds.top, fields[2].bounds.bottom);
  EXPECT_EQ(fields[4].bounds.top, fields[3].bounds.top);
  EXPECT_EQ(fields[5].bounds.top, fields[3].bounds.top);

  const std::vector<Made> texts = Of(built, kObjectKindText);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, ",");
  EXPECT_EQ(texts[0].bounds.left, fields[3].bounds.right);
  EXPECT_LE(texts[0].bounds.right, fields[4].bounds.left);
  EXPECT_TRUE(texts[0].slidesLeft && texts[0].slidesUp);
}

// Three fields on one line: a third of the width to the label's right edge, half of what is left,
// the rest; one narrower than its share keeps its own width.
TEST_F(LabelObjects, ThreeFieldsOnALineTakeTheirShares) {
  ASSERT_TRUE(OpenAddresses(2));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  const Built built = Build(reader, kViewMailingLabels);
  const std::vector<Made> fields = Of(built, kObjectKindField);
  ASSERT_EQ(fields.size(), 6U);
  const LONG right = built.label.right;
  // STREET is wider than the label: it takes the whole line, its only field.
  EXPECT_EQ(fields[2].bounds.right, right);
  // CITY (30 characters) is held to a third.
  const Made& city = fields[3];
  EXPECT_EQ(city.bounds.right, city.bounds.left + (right - city.bounds.left) / 3);
  // STATE (2 characters) is narrower than half the rest and keeps its width.
  const Made& state = fields[4];
  EXPECT_LT(state.bounds.right, state.bounds.left + (right - state.bounds.left) / 2);
  EXPECT_LE(fields[5].bounds.right, right);
}

TEST_F(LabelObjects, APictureFieldInASlotGetsNoObject) {
  ASSERT_TRUE(OpenAddresses(2));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kPicture));
  const Built built = Build(reader, kViewMailingLabels);
  EXPECT_EQ(FieldIds(built), (std::vector<DWORD>{kFirst, kLast, kStreet, kCity, kZip}));
  EXPECT_TRUE(Of(built, kObjectKindPictureField).empty());
}

TEST_F(LabelObjects, WithoutAFieldOnlyTheOutlineIsMade) {
  ASSERT_TRUE(OpenAddresses(1));
  RAddressLayoutReader reader;
  ASSERT_TRUE(reader.HasEntry());
  const Built built = Build(reader, kViewMailingLabels);
  ASSERT_EQ(built.objects.size(), 1U);
  EXPECT_EQ(built.objects[0].kind, kObjectKindRoundRect);
}

// A field whose line starts past the label's right edge gets no object: a label narrower than the
// inset leaves every line there.
TEST_F(LabelObjects, AFieldStartingPastTheRightEdgeGetsNoObject) {
  ASSERT_TRUE(OpenAddresses(1));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  LabelDefinition narrow = kThreeAcross;
  narrow.width = 100;
  const Built built = Build(reader, kViewMailingLabels, narrow);
  EXPECT_TRUE(Of(built, kObjectKindField).empty());
  EXPECT_TRUE(Of(built, kObjectKindText).empty());
}

// A memo is made 20 characters wide, whatever its stored width (10 in a dBASE file): as wide as a
// field of 20 characters in its place, wider than one of 10. Each table holds the field in the
// street's slot, alone on its line, on a label wide enough to hold it.
TEST_F(LabelObjects, AMemoFieldIsMadeTwentyCharactersWide) {
  const struct Case {
    const char* file;
    const char* notes;
    const char* value;
  } cases[] = {{"MEMO.DBF", "M", "a note of the record much longer than twenty characters"},
               {"TWENTY.DBF", "C(20)", "twenty characters ok"},
               {"TEN.DBF", "C(10)", "ten chars"}};
  LabelDefinition wide = kThreeAcross;
  wide.columns = 0;
  wide.width = 8000;
  LONG widths[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.notes);
    ASSERT_TRUE(OpenWrittenTable(
        c.file,
        std::string("FIRST C(12); LAST C(14); NOTES ") + c.notes + "; CITY C(30); STATE C(2); ZIP C(5)",
        std::string("[('Ann', 'Alder', '") + c.value + "', 'Lima', 'LI', '10001')]"));
    RAddressLayoutReader reader;
    ASSERT_TRUE(PlaceThreeLines(&reader, kState));
    const Built built = Build(reader, kViewMailingLabels, wide);
    const std::vector<Made> fields = Of(built, kObjectKindField);
    ASSERT_EQ(fields.size(), 6U);
    const Made& notes = fields[2];
    ASSERT_EQ(notes.field, kStreet);
    EXPECT_LT(notes.bounds.right, built.label.right);
    widths[i] = notes.bounds.right - notes.bounds.left;
  }
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_GT(widths[0], widths[2]);
}

TEST_F(LabelObjects, TheViewTakesTheKindColumnsFeedAndCount) {
  ASSERT_TRUE(OpenAddresses(1));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  DocumentData* d = Document();
  const WORD counted = d->viewNameCounters[ViewKindCounter(kViewMailingLabels)];
  const struct Case {
    WORD kind;
    WORD feed;
    WORD wanted;
  } cases[] = {{kViewMailingLabels, 0, kViewMailingLabels},
               {kViewMailingLabels | kLabelsLeftToRight, 0, kViewMailingLabels | kLabelsLeftToRight},
               {kViewMailingLabels, 1, kViewMailingLabels | kViewContinuousLabels}};
  WORD made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind + 1000 * c.feed);
    LabelDefinition sheet = kThreeAcross;
    sheet.feedFlag = c.feed;
    Build(reader, c.kind, sheet);
    ++made;
    const ViewRecord* v = View();
    EXPECT_EQ(v->kindFlags, c.wanted);
    EXPECT_EQ(v->columnCount, 2);
    EXPECT_EQ(v->mainLayout->tableId, kPeople);
  }
  EXPECT_EQ(d->viewNameCounters[ViewKindCounter(kViewMailingLabels)], counted + made);
}

TEST_F(LabelObjects, PanelLabelsFollowTheSetting) {
  ASSERT_TRUE(OpenAddresses(1));
  RAddressLayoutReader reader;
  ASSERT_TRUE(PlaceThreeLines(&reader, kState));
  const struct Case {
    LPCSTR setting;
    bool shown;
  } cases[] = {{"1", true}, {"2", false}, {"", false}, {"0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    WriteIniString(IDS_KEY_DEFAULT_PANEL_LABELS, c.setting);
    Build(reader, kViewMailingLabels);
    EXPECT_EQ((View()->kindFlags & kViewPanelLabels) != 0, c.shown);
  }
  WriteIniString(IDS_KEY_DEFAULT_PANEL_LABELS, "");
}

// A copy stands on the same layout record with the fields placed in its slots, and owns them: the
// original changed afterwards leaves the copy as it was.
TEST_F(LabelObjects, ACopiedAddressReaderKeepsTheLayoutAndThePlacedFields) {
  RAddressLayoutReader reader;
  reader.Skip(1);
  // "4 Lines": slots 1 and 3, 5, 6, then 8 (with its comma), 9 and 10.
  const DWORD placed[] = {kFirst, kLast, kStreet, kStreet, kCity, kState, kZip};
  ASSERT_EQ(reader.ItemCount(), static_cast<int>(std::size(placed)));
  for (int i = 0; i < reader.ItemCount(); ++i) reader.SetItemField(i, placed[i]);
  std::unique_ptr<RAddressLayoutReader> copy(CloneAddressReader(reader));
  ASSERT_NE(copy, nullptr);
  RString name;
  EXPECT_STREQ(copy->GetEntryName(name).m_text, "4 Lines");
  EXPECT_EQ(copy->CurrentEntry() - copy->GetResourceDataPointer(),
            reader.CurrentEntry() - reader.GetResourceDataPointer());
  EXPECT_EQ(copy->SecondHeadWord(), 4);
  reader.SetItemField(0, kZip);
  for (int i = 0; i < copy->ItemCount(); ++i) EXPECT_EQ(copy->GetItemField(i), placed[i]) << i;
  EXPECT_EQ(PlacedFieldWalk(copy.get()).GetSlotSuffix(4), ",");
}

TEST_F(LabelObjects, ACopyWithoutMemoryIsNone) {
  RAddressLayoutReader reader;
  ASSERT_TRUE(reader.HasEntry());
  const MemDebugFailureGuard guard;
  MemDebugFailAfter(0);
  EXPECT_EQ(CloneAddressReader(reader), nullptr);
}

}  // namespace
