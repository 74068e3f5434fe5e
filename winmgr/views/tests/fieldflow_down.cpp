// The fields laid down a report over MEMBERS as the standard report layout asks (each below the last,
// 960 apart, the label at its left): one column from 960 in, a new column beside the first when the
// page area ends, and the body's height after them. Then laid across, each under its heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "resource/assistants/panelparts.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/fieldflow.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"

namespace {

using formtest::FormObjects;
using reporttest::kInch;

class FieldsDown : public FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UseRealDisplayIfAsked("VELQ_FIELDFLOW_XVFB", &screen_);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(OpenMembers());
  }
  const char* screen_ = nullptr;
  // A report whose page ends pageBottom down; shown and current.
  ViewRecord* Report(LONG pageBottom) {
    HANDLE view = AddView(kViewReport, pageBottom, kInch / 4);
    Show(view);
    SetCurrentView(child_);
    return CurrentViewRecord();
  }
  // The field objects in the order they were placed, with their rectangles in view coordinates.
  static std::vector<ViewObjectEntry*> Fields(ViewRecord* v) {
    std::vector<ViewObjectEntry*> found;
    ViewObjectTable& page = v->pages[0];
    for (WORD i = 1; i <= page.count; ++i)
      if (page.entries[i - 1].handler && page.entries[i - 1].kind == kObjectKindField)
        found.push_back(&page.entries[i - 1]);
    return found;
  }
  static LongRect Bounds(ViewObjectEntry* e) {
    LongRect r{};
    SelectObjectPanelOrigin(&e->placement);
    SendObjectMessage(e, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  const std::vector<DWORD> four_{formtest::kIdField, formtest::kNameField, formtest::kPaidField,
                                 formtest::kSizeField};
};

TEST_F(FieldsDown, EachFieldGoesBelowTheLastWithItsLabelAtItsLeft) {
  ViewRecord* v = Report(10 * kInch);
  ASSERT_EQ(LayoutFieldsDown(0, 960, FALSE, TRUE, 0xA0, 0, &four_), 4);
  const std::vector<ViewObjectEntry*> fields = Fields(v);
  ASSERT_EQ(fields.size(), 4u);
  const LongRect area = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  LONG lowest = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    const LongRect r = Bounds(fields[i]);
    EXPECT_EQ(fields[i]->flagWord & kDataLabelBits, kDataLabelShown | kDataLabelLeft);
    EXPECT_EQ(r.left, Bounds(fields[0]).left) << "one column";
    if (i > 0) {
      EXPECT_EQ(r.top, Bounds(fields[i - 1]).bottom + 960);
    }
    lowest = std::max(lowest, r.bottom);
  }
  EXPECT_GE(Bounds(fields[0]).left, area.left + 960 - 320) << "about 960 in from the body's corner";
  EXPECT_EQ(v->mainLayout->rect.bottom - v->mainLayout->rect.top, lowest - area.top) << "the body ends there";
}

TEST_F(FieldsDown, WithoutFieldsTheBodyIs6400BelowTheStart) {
  ViewRecord* v = Report(10 * kInch);
  const std::vector<DWORD> none;
  EXPECT_EQ(LayoutFieldsDown(0, 960, FALSE, TRUE, 0xA0, 0, &none), 0);
  const LONG height = v->mainLayout->rect.bottom - v->mainLayout->rect.top;
  const LONG g = GetCurrentViewState()->gridSpacingY;
  EXPECT_GE(height, 6400 + 960 - g);
  EXPECT_LE(height, 6400 + 960 + g);
}

// A page area that holds two fields: the third starts a column right of the first, at the start's
// top.
TEST_F(FieldsDown, APastTheFootStartsANewColumnBesideTheFirst) {
  ViewRecord* v = Report(kInch);
  const LongRect body = v->bodyRect;
  LayoutFieldsDown(0, 960, FALSE, TRUE, 0xA0, 0, &four_);
  const std::vector<ViewObjectEntry*> fields = Fields(v);
  ASSERT_GE(fields.size(), 3u);
  std::vector<LONG> lefts;
  lefts.reserve(fields.size());
  for (ViewObjectEntry* e : fields) lefts.push_back(Bounds(e).left);
  std::sort(lefts.begin(), lefts.end());
  lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
  ASSERT_GE(lefts.size(), 2u) << "a second column";
  LONG firstRight = 0;
  for (ViewObjectEntry* e : fields)
    if (Bounds(e).left == lefts[0]) firstRight = std::max(firstRight, Bounds(e).right);
  const LONG g = GetCurrentViewState()->gridSpacingX;
  EXPECT_EQ(lefts[1], g > 0 ? (g / 2 + firstRight + 320) / g * g : firstRight + 320)
      << "320 right of the first column, on the grid";
  for (ViewObjectEntry* e : fields) EXPECT_LE(Bounds(e).bottom, body.bottom) << "none past the foot";
}

// Across: side by side from 320 in, no gap and no labels, each under its name as a bold heading in
// the page header, which grows to hold them; twelve fields run past the page and widen the view.
TEST_F(FieldsDown, AcrossEachFieldStandsRightOfTheLastUnderItsHeading) {
  ViewRecord* v = Report(10 * kInch);
  const LongRect header = v->pageAreas[kPlacementPageHeader - 1];
  const std::vector<DWORD> three{formtest::kIdField, formtest::kNameField, formtest::kSizeField};
  ASSERT_EQ(LayoutFieldsAcross(FALSE, kFieldsAcrossHeadings, &three), 3);
  const std::vector<ViewObjectEntry*> fields = Fields(v);
  ASSERT_EQ(fields.size(), 3u);
  for (size_t i = 1; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bounds(fields[i]).left, Bounds(fields[i - 1]).right) << "no gap";
    EXPECT_EQ(Bounds(fields[i]).top, Bounds(fields[0]).top);
    EXPECT_EQ(fields[i]->flagWord & kDataLabelShown, 0) << "no label of its own";
  }
  std::vector<std::string> headings;
  ViewObjectTable& page = v->pages[0];
  for (WORD i = 1; i <= page.count; ++i) {
    ViewObjectEntry& e = page.entries[i - 1];
    if (!e.handler || e.kind != kObjectKindText) continue;
    EXPECT_EQ(e.placement.kind, kPlacementPageHeader);
    EXPECT_EQ((e.attributes.font.flags & kStyleWordWeightBits), kStyleWordBoldWeight);
    headings.emplace_back(TextObjectPlainText(&e));
    const LongRect r = Bounds(&e);
    EXPECT_LE(r.bottom, v->pageAreas[kPlacementPageHeader - 1].bottom - header.top)
        << "inside the grown header";
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"ID", "NAME", "SIZE"}));
  const WORD before = v->extraPagesAcross;
  const std::vector<DWORD> twelve(12, formtest::kNameField);
  LayoutFieldsAcross(FALSE, 0, &twelve);
  EXPECT_GT(CurrentViewRecord()->extraPagesAcross, before) << "a page across more";
}

TEST_F(FieldsDown, AcrossWithoutFieldsTheBodyIs6400BelowTheStart) {
  ViewRecord* v = Report(10 * kInch);
  const std::vector<DWORD> none;
  EXPECT_EQ(LayoutFieldsAcross(FALSE, kFieldsAcrossHeadings, &none), 0);
  const LONG height = v->mainLayout->rect.bottom - v->mainLayout->rect.top;
  const LONG g = GetCurrentViewState()->gridSpacingY;
  EXPECT_GE(height, 6400 + 320 - g);
  EXPECT_LE(height, 6400 + 320 + g);
}

// Twelve fields do not fit across a portrait page of a view with printer settings of its own: the
// view turns landscape first (its page wider than tall), and when they still do not fit it grows a
// page across. Without settings of its own the view keeps its page and only grows.
TEST_F(FieldsDown, AcrossTwelveFieldsTurnAPortraitViewOfItsOwnLandscape) {
  const struct {
    const char* name;
    bool ownSettings;
    SHORT orientation;
  } cases[] = {{"none of its own", false, 0},
               {"own portrait", true, DMORIENT_PORTRAIT},
               {"own landscape", true, DMORIENT_LANDSCAPE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRecord* v = Report(10 * kInch);
    if (v->printerSetup != nullptr) GlobalFree(v->printerSetup);
    v->printerSetup = nullptr;
    if (c.ownSettings) {
      DEVMODE mode{};
      std::strcpy(mode.dmDeviceName, PrinterIdentity.text);
      mode.dmSize = DEVMODE_STORED_SIZE;
      mode.dmFields = DM_ORIENTATION;
      mode.dmOrientation = c.orientation;
      v->printerSetup = NewDevModeBlock(mode);
      UpdateViewsForPrinter(FALSE);
      v = CurrentViewRecord();
    }
    const LONG width = v->pageRect.right - v->pageRect.left;
    const LONG height = v->pageRect.bottom - v->pageRect.top;
    const WORD across = v->extraPagesAcross;
    const std::vector<DWORD> twelve(12, formtest::kNameField);
    EXPECT_EQ(LayoutFieldsAcross(FALSE, 0, &twelve), 12);
    v = CurrentViewRecord();
    const LONG nowWidth = v->pageRect.right - v->pageRect.left;
    const LONG nowHeight = v->pageRect.bottom - v->pageRect.top;
    if (c.orientation == DMORIENT_PORTRAIT) {
      EXPECT_LT(width, height);
      EXPECT_GT(nowWidth, nowHeight) << "landscape";
      DEVMODE read{};
      ASSERT_TRUE(ReadDevModeBlock(v->printerSetup, &read));
      EXPECT_EQ(read.dmOrientation, DMORIENT_LANDSCAPE);
    } else {
      EXPECT_EQ(nowWidth, width);
      EXPECT_EQ(nowHeight, height);
    }
    EXPECT_GT(v->extraPagesAcross, across) << "still a page across more";
  }
}

// The decoration: a box over the whole page header (black lines, the button face's fill, no shadow,
// not printed) and a line along the header's foot, both behind the headings, and a line along the
// body's foot.
TEST_F(FieldsDown, AcrossWithDecorationBoxesTheHeaderAndLinesTheBody) {
  ViewRecord* v = Report(10 * kInch);
  const std::vector<DWORD> two{formtest::kIdField, formtest::kNameField};
  ASSERT_EQ(LayoutFieldsAcross(TRUE, kFieldsAcrossHeadings, &two), 2);
  v = CurrentViewRecord();
  ViewObjectTable& page = v->pages[0];
  std::vector<ViewObjectEntry*> boxes;
  std::vector<ViewObjectEntry*> headerLines;
  std::vector<ViewObjectEntry*> bodyLines;
  for (WORD i = 1; i <= page.count; ++i) {
    ViewObjectEntry& e = page.entries[i - 1];
    if (!e.handler) continue;
    if (e.kind == kObjectKindRectangle) boxes.push_back(&e);
    if (e.kind == kObjectKindLine)
      (e.placement.kind == kPlacementPageHeader ? headerLines : bodyLines).push_back(&e);
  }
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(headerLines.size(), 1u);
  ASSERT_EQ(bodyLines.size(), 1u);
  ViewObjectEntry* box = boxes[0];
  EXPECT_EQ(box->placement.kind, kPlacementPageHeader);
  EXPECT_EQ(box->attributes.lineColour, 0u);
  EXPECT_EQ(box->attributes.fillColour, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(box->attributes.shadowColour, kNoColour);
  EXPECT_NE(SendObjectMessage(box, kObjectNonPrinting, kObjectQueryFlag, 0), 0);
  const LongRect header = GetPlacementPanelRect(PanelPlacement{kPlacementPageHeader, nullptr});
  const LongRect r = Bounds(box);
  EXPECT_EQ(r.left, header.left);
  EXPECT_EQ(r.top, header.top);
  EXPECT_EQ(r.right, header.right);
  EXPECT_EQ(r.bottom, header.bottom);
  // Behind everything: the back of the drawing chain holds the decorations.
  const WORD back = page.drawTail;
  ASSERT_NE(back, 0);
  const WORD kind = page.entries[back - 1].kind;
  EXPECT_TRUE(kind == kObjectKindRectangle || kind == kObjectKindLine);
  const LongRect body = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  EXPECT_EQ(Bounds(bodyLines[0]).top, body.bottom);
}

// The repeating panel flag: with it and a current repeating panel the fields go into the panel, whose
// every line takes their height, the body keeping its own; without the flag, or without a current
// repeating panel, they go into the body as before. Both layouts, across and down.
TEST_F(FieldsDown, TheRepeatingPanelFlagTakesTheCurrentPanelInsteadOfTheBody) {
  const struct Case {
    const char* what;
    bool down;
    BYTE flags;
    bool current;
    bool inPanel;
  } cases[] = {{"across, flag and panel", false, kFieldsAcrossHeadings | kFieldsInRepeatingPanel, true, true},
               {"across, flag, no current panel", false, kFieldsAcrossHeadings | kFieldsInRepeatingPanel,
                false, false},
               {"across, panel without the flag", false, kFieldsAcrossHeadings, true, false},
               {"down, flag and panel", true, kFieldsInRepeatingPanel, true, true},
               {"down, flag, no current panel", true, kFieldsInRepeatingPanel, false, false},
               {"down, panel without the flag", true, 0, true, false}};
  const std::vector<DWORD> two{formtest::kIdField, formtest::kNameField};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRecord* v = Report(10 * kInch);
    const LongRect body = v->bodyRect;
    v->mainLayout->rect.bottom = v->mainLayout->rect.top + 4 * kInch;
    const LongRect room{body.left, v->mainLayout->rect.top + kInch, body.left + 5 * kInch,
                        v->mainLayout->rect.top + 3 * kInch / 2};
    constexpr WORD kLines = 3;
    BandLayout* panel =
        CreateBandLayout(reporttest::kPeople, kLines | (WORD{kLayoutFixedLines} << 8), v->mainLayout, &room);
    ASSERT_NE(panel, nullptr);
    RebuildPanelTable(CurrentViewHandle);
    GetCurrentViewState()->currentLayout = c.current ? panel : v->mainLayout;
    const LongRect mainBefore = v->mainLayout->rect;
    const LongRect panelBefore = panel->rect;
    if (c.down)
      ASSERT_EQ(LayoutFieldsDown(0, 960, FALSE, TRUE, 0xA0, c.flags, &two), 2);
    else
      ASSERT_EQ(LayoutFieldsAcross(FALSE, c.flags, &two), 2);
    v = CurrentViewRecord();
    BandLayout* filled = c.inPanel ? panel : v->mainLayout;
    LONG lowest = 0;
    for (ViewObjectEntry* e : Fields(v)) {
      EXPECT_EQ(e->placement.layout, filled);
      lowest = std::max(lowest, Bounds(e).bottom);
    }
    const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, filled});
    EXPECT_EQ(line.bottom, lowest) << "the record line ends at the fields";
    // A header grown over the layout for the headings takes it down with it, whole.
    const LONG down = v->mainLayout->rect.top - mainBefore.top;
    EXPECT_EQ(down, std::max<LONG>(0, v->pageAreas[kPlacementPageHeader - 1].bottom - mainBefore.top));
    if (c.inPanel) {
      EXPECT_EQ(panel->rect.bottom - panel->rect.top, kLines * (line.bottom - line.top)) << "every line";
      EXPECT_EQ(panel->rect.top, panelBefore.top + down);
      EXPECT_EQ(v->mainLayout->rect.bottom, mainBefore.bottom + down) << "the body holds the panel still";
    } else {
      EXPECT_EQ(panel->rect.bottom, panelBefore.bottom + down) << "the panel untouched";
      EXPECT_NE(v->mainLayout->rect.bottom, mainBefore.bottom + down);
    }
    GetCurrentViewState()->currentLayout = nullptr;
  }
}

// A panel line the fields make taller than its body has room for makes the body taller with it.
TEST_F(FieldsDown, APanelGrownPastTheBodysFootGrowsTheBody) {
  ViewRecord* v = Report(10 * kInch);
  const LongRect body = v->bodyRect;
  v->mainLayout->rect.bottom = v->mainLayout->rect.top + kInch;
  const LongRect room{body.left, v->mainLayout->rect.top + kInch / 2, body.left + 5 * kInch,
                      v->mainLayout->rect.top + kInch};
  BandLayout* panel =
      CreateBandLayout(reporttest::kPeople, 4 | (WORD{kLayoutFixedLines} << 8), v->mainLayout, &room);
  ASSERT_NE(panel, nullptr);
  RebuildPanelTable(CurrentViewHandle);
  GetCurrentViewState()->currentLayout = panel;
  const std::vector<DWORD> two{formtest::kIdField, formtest::kNameField};
  ASSERT_EQ(LayoutFieldsDown(0, 960, FALSE, TRUE, 0xA0, kFieldsInRepeatingPanel, &two), 2);
  v = CurrentViewRecord();
  const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  EXPECT_GT(panel->rect.bottom, room.bottom) << "two fields down are taller than a quarter of half an inch";
  EXPECT_EQ(line.bottom, panel->rect.bottom) << "the body ends with the panel";
  GetCurrentViewState()->currentLayout = nullptr;
}

// In a real window: a report whose current repeating panel takes the fields across, each under its
// heading in the page header, the panel's lines as tall as the fields.
TEST_F(FieldsDown, AcrossIntoARepeatingPanelOnARealDisplay) {
  ViewRecord* v = Report(10 * kInch);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  v = CurrentViewRecord();
  const LongRect body = v->bodyRect;
  v->mainLayout->rect.bottom = v->mainLayout->rect.top + 3 * kInch;
  const LongRect room{body.left + kInch / 4, v->mainLayout->rect.top + kInch / 2, body.left + 6 * kInch,
                      v->mainLayout->rect.top + kInch};
  BandLayout* panel =
      CreateBandLayout(reporttest::kPeople, 3 | (WORD{kLayoutFixedLines} << 8), v->mainLayout, &room);
  ASSERT_NE(panel, nullptr);
  RebuildPanelTable(CurrentViewHandle);
  GetCurrentViewState()->currentLayout = panel;
  const std::vector<DWORD> three{formtest::kIdField, formtest::kNameField, formtest::kSizeField};
  ASSERT_EQ(LayoutFieldsAcross(FALSE, kFieldsAcrossHeadings | kFieldsInRepeatingPanel, &three), 3);
  GetCurrentViewState()->currentLayout = nullptr;
  InvalidateRect(Pane(), nullptr, TRUE);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

// A repeating panel part on a form: a panel of MEMBERS in the main layout whose one row holds the
// fields side by side, with no fill even though the view's fields have one, as many rows tall as fit;
// a part too narrow for its first field makes a panel without fields.
TEST_F(FieldsDown, APanelPartRepeatsARowOfItsFields) {
  HANDLE view = AddView(kViewForm, 10 * kInch, 6 * kInch);
  Show(view);
  SetCurrentView(child_);
  ViewRecord* v = CurrentViewRecord();
  v->defaults.fillColour = 0x00FFFF00;
  const struct Case {
    const char* what;
    SHORT right;  // in sixteenths of a view unit's scale
    size_t fields;
  } cases[] = {{"wide", static_cast<SHORT>(6 * kInch / 16), 2},
               {"too narrow", static_cast<SHORT>(kInch / 8 / 16), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WORD children = v->mainLayout->childCount;
    RPanelPartAssistant part(
        kPartPanel,
        AssistantEntry{
            kPartPanel, 0, {0, static_cast<SHORT>(kInch / 16), c.right, static_cast<SHORT>(3 * kInch / 16)}},
        reporttest::kPeople);
    part.m_fields.Add(formtest::kNameField);
    part.m_fields.Add(formtest::kSizeField);
    WORD index = 0;
    part.PlaceOnView(&index, 16, 16);
    ASSERT_EQ(v->mainLayout->childCount, children + 1);
    BandLayout* panel = v->mainLayout->children[children];
    EXPECT_EQ(panel->tableId, reporttest::kPeople);
    EXPECT_GE(panel->lineCount, 1);
    std::vector<ViewObjectEntry*> inPanel;
    for (ViewObjectEntry* e : Fields(v))
      if (e->placement.layout == panel) inPanel.push_back(e);
    ASSERT_EQ(inPanel.size(), c.fields);
    LONG rowHeight = 0;
    for (ViewObjectEntry* e : inPanel) {
      EXPECT_EQ(e->attributes.fillColour, kNoColour) << "no fill of its own";
      rowHeight = std::max(rowHeight, Bounds(e).bottom - Bounds(e).top);
    }
    if (c.fields == 0) continue;
    EXPECT_LT(Bounds(inPanel[0]).right, Bounds(inPanel[1]).left) << "side by side with a gap";
    // Two inches less the insets hold as many rows as the row's height goes into them (the row
    // starting on the grid may be up to a grid step taller).
    const LONG room = 2 * kInch - 640;
    const LONG g = GetCurrentViewState()->gridSpacingY;
    EXPECT_LE(panel->lineCount, room / rowHeight);
    EXPECT_GE(panel->lineCount, room / (rowHeight + g + 1));
  }
}

}  // namespace
