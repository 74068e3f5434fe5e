// The object table of a form's page: adding at the head into the first free entry up to 761
// objects, taking objects out, finding the topmost object under a point, and the messages, fonts,
// flags and shared values of the selection.
#include <gtest/gtest.h>

#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objecttable_ids.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewunits.h"

namespace {

// An object of the tests: where it lies, what it answers and what it was sent.
struct Probe {
  FontSpec font{240, 0, 0x0190};
  LRESULT fontAnswer = 1;
  WORD borders = 0;
  WORD macro = 0;
  DWORD flagLong = 0;
  LRESULT staysCurrent = 0;
  WORD kind = 7;
  std::vector<std::pair<WORD, DWORD>> messages;
};

LRESULT ProbeHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  auto* probe = static_cast<Probe*>(object->data);
  if (!probe) return 0;
  probe->messages.emplace_back(message, flags);
  switch (message) {
    case kObjectGetKind:
      return probe->kind;
    case kObjectHitTest: {
      const RECT r = ObjectViewRectToDc(ObjectBounds(object));
      // The device point comes packed, x in the low word and y in the high.
      const POINT p{static_cast<SHORT>(LOWORD(parameter)), static_cast<SHORT>(HIWORD(parameter))};
      return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }
    case kObjectFonts:
      if (flags & kObjectQueryFlag) {
        *reinterpret_cast<FontSpec*>(parameter) = probe->font;
        return probe->fontAnswer;
      }
      if (flags & kObjectSetFlag) probe->font = *reinterpret_cast<const FontSpec*>(parameter);
      return 1;
    case kObjectBorders:
      if (flags & kObjectQueryFlag) *reinterpret_cast<WORD*>(parameter) = probe->borders;
      return 0;
    case kObjectAttachedMacros:
      return probe->macro;
    case kObjectFlagLong:
      if (flags & kObjectClearFlag) probe->flagLong &= ~static_cast<DWORD>(parameter);
      if (flags & kObjectSetFlag) probe->flagLong |= static_cast<DWORD>(parameter);
      return static_cast<LRESULT>(probe->flagLong);
    case kObjectEndEditing:
      return (flags & 0x04) ? probe->staysCurrent : 0;
    default:
      return 0;
  }
}

class ObjectTable : public viewtest::SampleWindow {
 protected:
  void SetUp() override {
    SampleWindow::SetUp();
    SetCurrentView(child_);
    // A form as the program makes one: its body, main layout and panels.
    HANDLE view = CreateViewRecord(Document(), kViewForm, nullptr);
    ASSERT_NE(view, nullptr);
    SetViewWindowView(child_, view);
    SetCurrentView(child_);
    ASSERT_NE(CurrentViewRecord()->mainLayout, nullptr);
    probes_.reserve(kObjectIndexLimit);
  }
  ViewObjectTable& Page() { return CurrentViewRecord()->pages[0]; }
  // A probe at the rectangle in the body, added at the head.
  WORD Add(const LongRect& rect = LongRect{}, WORD flags = 0) {
    probes_.emplace_back();
    ViewObjectEntry record{};
    record.handler = &ProbeHandler;
    record.data = &probes_.back();
    record.rect = rect;
    // In the record line, whose origin is the body's top left.
    return LOWORD(AddViewObject(record, flags,
                                ObjectPlacement{kPlacementRepeatedBody, 1, CurrentViewRecord()->mainLayout}));
  }
  Probe& ProbeOf(WORD index) { return *static_cast<Probe*>(Page().entries[index - 1].data); }
  // The chain from the head, with every previous link checked against the walk.
  std::vector<WORD> Chain() {
    std::vector<WORD> order;
    ViewObjectTable& page = Page();
    WORD previous = 0;
    for (WORD i = page.drawHead; i && order.size() <= page.count; i = page.entries[i - 1].next) {
      EXPECT_EQ(page.entries[i - 1].previous, previous) << i;
      order.push_back(i);
      previous = i;
    }
    EXPECT_EQ(page.drawTail, previous);
    return order;
  }
  std::vector<Probe> probes_;
};

TEST_F(ObjectTable, ObjectsGoInAtTheHeadAndAPageHoldsAt761) {
  Document()->modified = 0;
  const WORD first = Add();
  ASSERT_EQ(first, 1);
  EXPECT_EQ(Page().drawHead, 1);
  EXPECT_EQ(Page().drawTail, 1);
  EXPECT_EQ(Document()->modified, 1);
  for (WORD n = 2; n <= 761; ++n) {
    ASSERT_EQ(Add(), n);
    ASSERT_EQ(Page().drawHead, n);
    // The table grows nine entries at a time.
    ASSERT_EQ(Page().capacity % 9, 0);
    ASSERT_LT(Page().capacity - Page().count, 9);
    if (n % 97 == 0) {
      ASSERT_EQ(Chain().size(), n);
    }
  }
  const WORD head = Page().drawHead;
  const WORD count = Page().count;
  EXPECT_EQ(Add(), 0);
  EXPECT_EQ(Page().drawHead, head);
  EXPECT_EQ(Page().count, count);
  EXPECT_EQ(Chain().size(), 761U);
  // The tab order heard of each new object.
  EXPECT_EQ(ProbeOf(1).messages.front(), (std::pair<WORD, DWORD>{kObjectTabOrder, 0x01}));
}

TEST_F(ObjectTable, TakingOutTheHeadAndTheOnlyObjectAndReusingTheLowestFreeEntry) {
  for (int i = 0; i < 5; ++i) Add();
  EXPECT_EQ(Chain(), (std::vector<WORD>{5, 4, 3, 2, 1}));
  UnlinkViewObject(5, FALSE, TRUE);
  EXPECT_EQ(Chain(), (std::vector<WORD>{4, 3, 2, 1}));
  EXPECT_EQ(Page().entries[4].handler, nullptr);
  UnlinkViewObject(2, FALSE, TRUE);
  UnlinkViewObject(4, FALSE, TRUE);
  EXPECT_EQ(Chain(), (std::vector<WORD>{3, 1}));
  // The lowest free entry first, then the next, then past the end.
  EXPECT_EQ(Add(), 2);
  EXPECT_EQ(Add(), 4);
  EXPECT_EQ(Add(), 5);
  EXPECT_EQ(Add(), 6);
  EXPECT_EQ(Chain(), (std::vector<WORD>{6, 5, 4, 2, 3, 1}));
  for (WORD i : {6, 5, 4, 2, 3}) UnlinkViewObject(i, FALSE, TRUE);
  EXPECT_EQ(Chain(), (std::vector<WORD>{1}));
  UnlinkViewObject(1, FALSE, TRUE);
  EXPECT_EQ(Page().drawHead, 0);
  EXPECT_EQ(Page().drawTail, 0);
  // Index 0 and one past the table do nothing.
  UnlinkViewObject(0, TRUE, TRUE);
  UnlinkViewObject(99, TRUE, TRUE);
}

TEST_F(ObjectTable, AnAddWhoseFreeEntryIsTheHeadRefusesAndReportsTheDamageOnce) {
  Add();
  Add();
  // A table whose head looks free: adding it would make the chain a ring.
  Page().entries[1].handler = nullptr;
  Page().nextFree = 2;
  ResetShownMessages();
  EXPECT_EQ(Add(), 0);
  EXPECT_EQ(Add(), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_OBJECT_TABLE_DAMAGED});
  EXPECT_EQ(Page().drawHead, 2);
  EXPECT_EQ(Page().entries[1].next, 1);
  Page().entries[1].handler = &ProbeHandler;
}

TEST_F(ObjectTable, TheTopmostObjectUnderAPointWinsInBothWaysOfHitTesting) {
  const LongRect below{320 * 10, 320 * 10, 320 * 100, 320 * 100};
  const LongRect above{320 * 50, 320 * 50, 320 * 150, 320 * 150};
  const WORD first = Add(below);
  const WORD second = Add(above);
  // In the overlap, in the older object alone, and beside both, from the body's top left.
  const LongRect& body = CurrentViewRecord()->bodyRect;
  auto at = [&body](LONG offset) {
    return ScaleViewRectToDc(
        LongRect{body.left + offset, body.top + offset, body.left + offset, body.top + offset});
  };
  const RECT overlap = at(320 * 60);
  const RECT older = at(320 * 20);
  const RECT beside = at(320 * 200);
  for (bool objectByObject : {false, true}) {
    SCOPED_TRACE(objectByObject);
    ViewState* state = GetCurrentViewState();
    if (objectByObject)
      state->displayFlags |= kViewNoDataInDesign;
    else
      state->displayFlags &= static_cast<WORD>(~kViewNoDataInDesign);
    EXPECT_EQ(FindObjectAtPoint(POINT{overlap.left, overlap.top}), second);
    EXPECT_EQ(FindObjectAtPoint(POINT{older.left, older.top}), first);
    EXPECT_EQ(FindObjectAtPoint(POINT{beside.left, beside.top}), 0);
  }
  EXPECT_EQ(FindObjectIndex(&Page().entries[first - 1]), first);
  const ViewObjectEntry stranger{};
  EXPECT_EQ(FindObjectIndex(&stranger), 0);
}

TEST_F(ObjectTable, TheSelectionTakesTheMessageAndWithoutOneTheSelectedPanelTakesTheChange) {
  const WORD a = Add();
  const WORD b = Add();
  Page().entries[a - 1].selected = 1;
  ProbeOf(a).messages.clear();
  ProbeOf(b).messages.clear();
  SendToSelectedObjects(0, kObjectInvalidateFlag, 0x0002, Page().drawHead, kObjectLine);
  EXPECT_TRUE(ProbeOf(b).messages.empty());
  bool sent = false;
  for (const auto& [message, flags] : ProbeOf(a).messages)
    if (message == kObjectLine) sent = flags == (MAKELONG(kObjectInvalidateFlag | kObjectSetFlag, 0x0002));
  EXPECT_TRUE(sent);

  // No selection: the record line's colours change and no object hears of it.
  Page().entries[a - 1].selected = 0;
  ViewRecord* view = CurrentViewRecord();
  RebuildPanelTable(nullptr);
  WORD line = 0;
  for (WORD i = 0; i < view->panelCount; ++i)
    if (view->panelTable[i].kind == kPlacementRepeatedBody) line = static_cast<WORD>(i + 1);
  ASSERT_NE(line, 0);
  view->currentPanel = line;
  DrawAttributes change{};
  change.fillColour = RGB(0x40, 0x80, 0xC0);
  ProbeOf(a).messages.clear();
  SendToSelectedObjects(reinterpret_cast<LPARAM>(&change), 0x0002, 0, Page().drawHead, kObjectAttributes);
  EXPECT_EQ(view->mainLayout->attributes.fillColour, RGB(0x40, 0x80, 0xC0));
  EXPECT_TRUE(ProbeOf(a).messages.empty());
}

TEST_F(ObjectTable, AFontMergesOnlyWhatItsMaskGives) {
  const WORD a = Add();
  Page().entries[a - 1].selected = 1;
  struct Case {
    FontSpec given;
    FontSpec mask;
    LRESULT answer;  // the object's answer to the font query
    FontSpec expected;
  };
  const FontSpec own{240, 3, 0x0190 | 0x0002};  // weight 300, italic
  const Case cases[] = {
      // The size alone (face not given).
      {{400, 0xFFFF, 0}, {1, 0, 0}, 1, {400, 3, 0x0192}},
      // Bold through the weight flag, italic left.
      {{static_cast<DWORD>(-1), 0xFFFF, 0x0380}, {0, 0, 0x0001}, 1, {240, 3, 0x0392}},
      // Underline and centring given, replacing the left alignment; italic taken away.
      {{static_cast<DWORD>(-1), 0xFFFF, 0x0024}, {0, 0, 0x0026}, 1, {240, 3, 0x01A4}},
      // Relief.
      {{static_cast<DWORD>(-1), 0xFFFF, 0x4000}, {0, 0, 0x4000}, 1, {240, 3, 0x4192}},
      // A grid's two fonts take the given record as it is.
      {{300, 2, 0x0001}, {1, 1, 0x0001}, 2, {300, 2, 0x0001}},
  };
  for (const Case& c : cases) {
    ProbeOf(a).font = own;
    ProbeOf(a).fontAnswer = c.answer;
    MergeAttributesIntoSelection(c.given, &c.mask, kObjectSetFlag, Page().drawHead);
    EXPECT_EQ(ProbeOf(a).font.size, c.expected.size);
    EXPECT_EQ(ProbeOf(a).font.face, c.expected.face);
    EXPECT_EQ(ProbeOf(a).font.flags, c.expected.flags);
  }
  // An object without a font is left alone.
  ProbeOf(a).font = own;
  ProbeOf(a).fontAnswer = 0;
  MergeAttributesIntoSelection(FontSpec{999, 1, 0}, &cases[0].mask, kObjectSetFlag, Page().drawHead);
  EXPECT_EQ(ProbeOf(a).font.size, 240U);
  // Without a mask the whole specification goes.
  MergeAttributesIntoSelection(FontSpec{999, 1, 0}, nullptr, kObjectSetFlag, Page().drawHead);
  EXPECT_EQ(ProbeOf(a).font.size, 999U);
}

TEST_F(ObjectTable, TheSelectionsFlagsBordersAndMacrosAreSharedOrNot) {
  const WORD a = Add();
  const WORD b = Add();
  Page().entries[a - 1].selected = 1;
  Page().entries[b - 1].selected = 1;
  ProbeOf(a).flagLong = 0xF0;
  ProbeOf(b).flagLong = 0x0F;
  SetFlagLongOnSelection(0x33, 0x3C, 0, Page().drawHead);
  EXPECT_EQ(ProbeOf(a).flagLong, 0xC0U | 0x30U);
  EXPECT_EQ(ProbeOf(b).flagLong, 0x03U | 0x30U);

  ProbeOf(a).borders = 0x05;
  ProbeOf(b).borders = 0x07;
  WORD value = 0;
  WORD mask = 0;
  EXPECT_TRUE(GetSelectionBorders(&value, &mask, Page().drawHead));
  EXPECT_EQ(mask, 31 & ~0x02);

  ProbeOf(a).macro = 4;
  ProbeOf(b).macro = 4;
  EXPECT_EQ(GetSelectionMacro(Page().drawHead, 1), 4);
  ProbeOf(b).macro = 5;
  EXPECT_EQ(GetSelectionMacro(Page().drawHead, 1), 0);
}

TEST_F(ObjectTable, EndingTheCurrentObjectTakesOutAnEmptiedTextObject) {
  const WORD kept = Add();
  const WORD text = Add();
  ProbeOf(kept).staysCurrent = 1;
  ProbeOf(text).kind = kObjectKindText;
  ViewState* state = GetCurrentViewState();
  state->currentObject = kept;
  EXPECT_EQ(DeactivateCurrentObject(), kept);
  EXPECT_EQ(state->currentObject, 0);
  state->currentObject = text;
  EXPECT_EQ(DeactivateCurrentObject(), 0);
  EXPECT_EQ(Page().entries[text - 1].handler, nullptr);
  EXPECT_EQ(Chain(), (std::vector<WORD>{kept}));
  EXPECT_EQ(DeactivateCurrentObject(), 0);
}

}  // namespace
