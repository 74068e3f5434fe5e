// The assistants' text parts placed on a report over MEMBERS. Where the main layout is not the record
// body a title goes to the page area it aims at, which grows to hold it (a header down, a footer up);
// where it is, the title lands in the body whatever its aim. The part's rectangle lies against the
// body's corner. The date, time and page number are typed into their objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/styles/stylevalues.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/shapeparts.h"
#include "resource/assistants/textparts.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/fieldformat_ids.h"
#include "utils/intl.h"
#include "utils/texttags.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/textpartplacing.h"

namespace {

using formtest::FormObjects;
using reporttest::kInch;

class TitlePlacing : public FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(OpenMembers());
    view_ = AddView(kViewReport, 3 * kInch, kInch);
    ASSERT_NE(view_, nullptr);
    Show(view_);
  }
  ViewRecord* View() { return CurrentViewRecord(); }
  HANDLE view_ = nullptr;
};

TEST_F(TitlePlacing, ATitleGoesWhereTheMainLayoutAllows) {
  constexpr LONG kHalfInch = kInch / 2;
  const struct Case {
    const char* what;
    BYTE layoutFlags;
    BOOL title;
    WORD target;
    LONG top, bottom;  // against the body's top
    WORD placedIn;
    bool headerGrows, footerGrows;
  } cases[] = {
      {"header, body not shared", 0, TRUE, kPlacementPageHeader, 0, kHalfInch, kPlacementPageHeader, true,
       false},
      {"header, body shared", kLayoutMain, TRUE, kPlacementPageHeader, 0, kHalfInch, kPlacementRepeatedBody,
       false, false},
      {"footer from above it", 0, TRUE, kPlacementPageFooter, 2 * kInch, 3 * kInch, kPlacementPageFooter,
       false, true},
      {"body aimed at", 0, TRUE, kPlacementRepeatedBody, 0, kHalfInch, kPlacementRepeatedBody, false, false},
      {"not a title, body shared", kLayoutMain, FALSE, kPlacementPageFooter, 2 * kInch, 3 * kInch,
       kPlacementPageFooter, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRecord* v = View();
    v->mainLayout->layoutFlags = c.layoutFlags;
    const LongRect header = v->pageAreas[kPlacementPageHeader - 1];
    const LongRect footer = v->pageAreas[kPlacementPageFooter - 1];
    const TextPartPlacement part{
        c.target, c.title, {0, c.top, 4 * kInch, c.bottom}, "Members", kNoNamedStyle};
    const WORD index = PlaceTextPart(part);
    ASSERT_NE(index, 0);
    ViewObjectEntry* title = Object(index);
    EXPECT_EQ(title->kind, kObjectKindText);
    EXPECT_STREQ(TextObjectPlainText(title), "Members");
    EXPECT_EQ(title->placement.kind, c.placedIn);
    EXPECT_EQ(title->placement.layout, c.placedIn == kPlacementRepeatedBody ? v->mainLayout : nullptr);
    EXPECT_EQ(title->namedStyle, kNoNamedStyle) << "no style asked, none sent";
    const LongRect grownHeader = v->pageAreas[kPlacementPageHeader - 1];
    const LongRect grownFooter = v->pageAreas[kPlacementPageFooter - 1];
    if (c.headerGrows) {
      EXPECT_EQ(grownHeader.bottom, v->bodyRect.top + c.bottom) << "down to the title's bottom";
    } else {
      EXPECT_EQ(grownHeader.bottom, header.bottom);
    }
    if (c.footerGrows) {
      EXPECT_EQ(grownFooter.top, v->bodyRect.top + c.top) << "up to the title's top";
      EXPECT_EQ(grownFooter.bottom, footer.bottom);
    } else {
      EXPECT_EQ(grownFooter.top, footer.top);
    }
    v->pageAreas[kPlacementPageHeader - 1] = header;
    v->pageAreas[kPlacementPageFooter - 1] = footer;
  }
}

// The page number is "Page " and the page-number tag, which the text object keeps as a page tag.
TEST_F(TitlePlacing, ThePageNumberReadsPageAndItsTag) {
  EXPECT_EQ(PageNumberText(), std::string("Page <<") + PageTagWord() + ">>");
  const RAssistantPart plain(kPartPageNumber, AssistantEntry{kPartPageNumber, 0, {0, 0, 0, 0}, 2});
  const std::unique_ptr<RAssistantPart> made = MakeTextPart(plain, "Orders");
  auto* page = dynamic_cast<RPageNoPartAssistant*>(made.get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_target, kPlacementPageFooter);
  const std::unique_ptr<RAssistantPart> copy(page->Clone());
  ASSERT_NE(dynamic_cast<RPageNoPartAssistant*>(copy.get()), nullptr);
}

// A title part made from the plain part of its kind keeps its words and takes the view's name; its
// copies are title parts with the same text, and assigning one to itself changes nothing.
TEST_F(TitlePlacing, ATitlePartCopiesAsATitlePart) {
  AssistantEntry entry{kPartTitle, 0, {10, 10, 640, 50}, kPlacementPageHeader};
  const RAssistantPart plain(kPartTitle, entry);
  const std::unique_ptr<RAssistantPart> made = MakeTextPart(plain, "Orders");
  ASSERT_NE(made, nullptr);
  auto* title = dynamic_cast<RTitlePartAssistant*>(made.get());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->m_text, "Orders");
  EXPECT_EQ(title->m_target, kPlacementPageHeader);
  EXPECT_EQ(title->m_rect[2], 640);
  const std::unique_ptr<RAssistantPart> copy(title->Clone());
  auto* copied = dynamic_cast<RTitlePartAssistant*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_text, "Orders");
  EXPECT_EQ(title->Assign(*title), title);
  EXPECT_EQ(title->m_text, "Orders");
  const RAssistantPart fields(kPartFields, AssistantEntry{kPartFields, 0});
  EXPECT_EQ(MakeTextPart(fields, "Orders"), nullptr) << "a fields part has no text class";
}

struct Clock {
  const char* time24;
  const char* morning;
  const char* evening;
  const char* longDate;  // null: none set
};

// A text block lands in the body of the main layout with its text, twice the view's text size, bold
// and justified (code 1), and takes no named style even when its kind has one.
TEST_F(TitlePlacing, ATextBlockIsTwiceAsLargeBoldAndJustified) {
  RTextPartAssistant part(21, AssistantEntry{21, 0, {0, 0, 200, 40}, 0}, "Dear member", 1);
  part.m_style = 3;
  WORD index = 0;
  part.PlaceOnView(&index, 16, 16);
  ASSERT_NE(index, 0);
  ViewObjectEntry* text = Object(index);
  EXPECT_EQ(text->kind, kObjectKindText);
  EXPECT_STREQ(TextObjectPlainText(text), "Dear member");
  EXPECT_EQ(text->placement.kind, kPlacementRepeatedBody);
  EXPECT_EQ(text->placement.layout, View()->mainLayout);
  EXPECT_EQ(text->namedStyle, kNoNamedStyle);
  FontSpec font{};
  SendObjectMessage(text, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&font));
  EXPECT_EQ(font.size, 2 * View()->defaults.font.size);
  EXPECT_EQ(font.flags & kStyleWordAlignBits, kStyleWordCentre);
  EXPECT_EQ((font.flags & kStyleWordWeightBits) >> kStyleWordWeightShift, 7);
  const std::unique_ptr<RAssistantPart> copy(part.Clone());
  auto* copied = dynamic_cast<RTextPartAssistant*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_text, "Dear member");
  EXPECT_EQ(copied->m_justification, 1);
}

// Each shape part makes its drawn object in the body of the main layout; one reaching past the body
// is pulled onto its edge corner by corner; a rectangle part copies as a rectangle part.
TEST_F(TitlePlacing, ShapePartsDrawTheirObjectsInsideTheBody) {
  const struct Case {
    WORD kind;
    WORD objectKind;
  } cases[] = {{kPartLine, kObjectKindLine},
               {kPartEllipse, kObjectKindEllipse},
               {kPartRectangle, kObjectKindRectangle},
               {kPartRoundRect, kObjectKindRoundRect}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const RAssistantPart plain(c.kind, AssistantEntry{c.kind, 0, {10, 10, 100, 40}, 0});
    const std::unique_ptr<RAssistantPart> part = MakeShapePart(plain);
    ASSERT_NE(part, nullptr);
    WORD index = 0;
    part->PlaceOnView(&index, 16, 16);
    ASSERT_NE(index, 0);
    EXPECT_EQ(Object(index)->kind, c.objectKind);
    EXPECT_EQ(Object(index)->placement.kind, kPlacementRepeatedBody);
  }
  ViewRecord* v = View();
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  // From left of the body and above it to far beyond its right and bottom.
  const LONG outside[4] = {-kInch - v->bodyRect.left, -kInch - v->bodyRect.top, 40 * kInch, 40 * kInch};
  const WORD index = PlaceShapePart(kObjectKindRectangle, outside, kNoNamedStyle);
  ASSERT_NE(index, 0);
  LongRect r{};
  ViewObjectEntry* shape = Object(index);
  SelectObjectPanelOrigin(&shape->placement);
  SendObjectMessage(shape, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.right - r.left, panel.right - panel.left) << "held to the body's width";
  EXPECT_EQ(r.bottom - r.top, panel.bottom - panel.top);
  const RRectPartAssistant rect(kPartRectangle, AssistantEntry{kPartRectangle});
  const std::unique_ptr<RAssistantPart> copy(rect.Clone());
  EXPECT_NE(dynamic_cast<RRectPartAssistant*>(copy.get()), nullptr);
  EXPECT_EQ(MakeShapePart(RAssistantPart(kPartFields, AssistantEntry{kPartFields})), nullptr);
}

// Each corner of a part is held inside its panel on its own, and the top-left then goes to the design
// grid: a null rectangle above and left of the body lands on the body's corner, snapped; one wholly
// right of the body collapses onto its right edge; one inside keeps its size.
TEST_F(TitlePlacing, APartIsHeldInItsPanelCornerByCornerAndSnapped) {
  ViewRecord* v = View();
  ViewState* state = GetCurrentViewState();
  const WORD keptFlags = state->displayFlags;
  state->displayFlags |= kViewSnapToGrid;
  const LONG gx = state->gridSpacingX;
  const LONG gy = state->gridSpacingY;
  ASSERT_GT(gx, 0);
  ASSERT_GT(gy, 0);
  const ObjectPlacement body{kPlacementRepeatedBody, 0, v->mainLayout};
  const LongRect panel = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
  const auto onGrid = [&](LONG value, LONG origin, LONG spacing) { return (value - origin) % spacing == 0; };
  const struct Case {
    const char* what;
    LongRect rect;
  } cases[] = {
      {"null, above and left",
       {panel.left - kInch, panel.top - kInch, panel.left - kInch, panel.top - kInch}},
      {"wholly right", {panel.right + kInch, panel.top + gy, panel.right + 2 * kInch, panel.top + 3 * gy}},
      {"inside", {panel.left + 2 * gx + 7, panel.top + gy + 5, panel.left + 6 * gx, panel.top + 4 * gy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LongRect held = HeldInPanel(c.rect, body);
    EXPECT_TRUE(onGrid(held.left, v->pageRect.left, gx)) << held.left;
    EXPECT_TRUE(onGrid(held.top, v->pageRect.top, gy)) << held.top;
    EXPECT_LE(held.right, panel.right);
    EXPECT_LE(held.bottom, panel.bottom);
    EXPECT_GE(held.left, panel.left - gx);
    EXPECT_GE(held.top, panel.top - gy);
  }
  const LongRect null = HeldInPanel(cases[0].rect, body);
  EXPECT_LE(std::abs(null.left - panel.left), gx / 2) << "the body's corner, snapped";
  EXPECT_LE(std::abs(null.top - panel.top), gy / 2);
  EXPECT_EQ(null.right, panel.left);
  EXPECT_EQ(null.bottom, panel.top);
  const LongRect right = HeldInPanel(cases[1].rect, body);
  EXPECT_EQ(right.right, panel.right) << "onto the right edge";
  EXPECT_LE(std::abs(right.left - panel.right), gx / 2);
  const LongRect inside = HeldInPanel(cases[2].rect, body);
  EXPECT_EQ(inside.right, cases[2].rect.right);
  EXPECT_EQ(inside.bottom, cases[2].rect.bottom);
  EXPECT_LE(std::abs(inside.left - cases[2].rect.left), gx / 2);
  state->displayFlags = keptFlags;
}

// The date, time and page-number parts are typed into their objects the way a user types them in
// design: the date and time tags carry display formats made from the international settings (a
// test-written [intl] section), the edit is ended and the pointer tool is back.
class ClockParts : public TitlePlacing {
 protected:
  void TearDown() override {
    Use(Clock{"0", "AM", "PM", nullptr});
    TitlePlacing::TearDown();
  }
  // The settings read again: a new country makes the whole section be read.
  static void Use(const Clock& c) {
    static int country = 70;
    WriteProfileString("intl", "iTime", c.time24);
    WriteProfileString("intl", "sTime", ":");
    WriteProfileString("intl", "s1159", c.morning);
    WriteProfileString("intl", "s2359", c.evening);
    WriteProfileString("intl", "sList", ",");
    WriteProfileString("intl", "sLongDate", c.longDate);
    WriteProfileString("intl", "iCountry", std::to_string(++country).c_str());
    LoadIntlSettings();
  }
  // Whether the formula compiles as itself, not as the compiler's fallback.
  static bool CompilesAsItself(const std::string& formula) {
    BYTE made[kFormatBufferSize] = {};
    BYTE fallback[kFormatBufferSize] = {};
    char incomplete[64] = "";
    LoadString(nullptr, IDS_FORMAT_INCOMPLETE, incomplete, sizeof incomplete);
    const WORD size = CompileFormatExpression(formula.c_str(), made);
    CompileFormatExpression(incomplete, fallback);
    return size != 0 && std::memcmp(made, fallback, size) != 0;
  }
};

TEST_F(ClockParts, TheFormatsFollowTheInternationalSettings) {
  const struct Case {
    const char* what;
    Clock clock;
    const char* time;
    const char* date;
  } cases[] = {
      {"12-hour",
       {"0", "AM", "PM", nullptr},
       "\x01TimeToText(\"X\", 1, 0, ' AM', ' PM', ':') ",
       "DateToText(\"X\", 'mmmm dd, yyyy') "},
      {"24-hour: the second designator is one blank, the two swapped",
       {"1", "AM", "PM", "d MMMM yyyy"},
       "\x01TimeToText(\"X\", 1, 1, ' ', ' AM', ':') ",
       "DateToText(\"X\", 'd MMMM yyyy') "},
      {"apostrophes doubled",
       {"0", "AM", "o'clock", "dddd', 'MMMM d"},
       "\x01TimeToText(\"X\", 1, 0, ' AM', ' o''clock', ':') ",
       "DateToText(\"X\", 'dddd'', ''MMMM d') "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.clock);
    EXPECT_EQ(ClockFormatText(), c.time);
    EXPECT_EQ(LongDateFormatText(), c.date);
    EXPECT_TRUE(CompilesAsItself(ClockFormatText()));
    EXPECT_TRUE(CompilesAsItself(LongDateFormatText()));
  }
}

// Each part leaves one text object in the page footer holding its tag (the date and time with the
// document's new display format), nothing edited and the pointer tool current; the footer grew up
// to the part's top.
TEST_F(ClockParts, EachPartIsTypedIntoItsObject) {
  const struct Case {
    WORD kind;
    const char* tag;  // the stored text's start
    bool formatted;
  } cases[] = {
      {kPartDate, "<<7eee0000-", true},
      {kPartTime, "<<7eef0000-", true},
      {kPartPageNumber, "Page <<", false},
  };
  DocumentData* d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ViewRecord* v = CurrentViewRecord();
    const LongRect footer = v->pageAreas[kPlacementPageFooter - 1];
    const WORD formats = d->codeCount;
    // Half an inch high, starting an inch above the footer's top (against the body's corner).
    const LONG top = footer.top - v->bodyRect.top - kInch;
    const AssistantEntry entry{c.kind, 0, {0, 0, 0, 0}, kPlacementPageFooter};
    const std::unique_ptr<RAssistantPart> part = MakeTextPart(RAssistantPart(c.kind, entry), "Report");
    ASSERT_NE(part, nullptr);
    part->m_rect[1] = static_cast<SHORT>(top / 16);
    part->m_rect[2] = static_cast<SHORT>(2 * kInch / 16);
    part->m_rect[3] = static_cast<SHORT>((top + kInch / 2) / 16);
    WORD index = 0;
    part->PlaceOnView(&index, 16, 16);
    ASSERT_NE(index, 0);
    ViewObjectEntry* text = Object(index);
    EXPECT_EQ(text->kind, kObjectKindText);
    EXPECT_EQ(text->placement.kind, kPlacementPageFooter);
    const std::string stored = TextObjectPlainText(text);
    EXPECT_EQ(stored.rfind(c.tag, 0), 0u) << stored;
    if (c.formatted) {
      ASSERT_EQ(d->codeCount, formats + 1) << "the format was added";
      const std::string number = "-" + std::to_string(d->codeCount) + ">>";
      EXPECT_NE(stored.find(number), std::string::npos) << stored << " keeps format " << d->codeCount;
    } else {
      EXPECT_EQ(stored, std::string("Page <<") + PageTagWord() + ">>");
    }
    EXPECT_EQ(GetCurrentViewState()->currentObject, 0) << "the edit ended";
    EXPECT_EQ(CurrentToolCommand(), IDM_TOOL_ARROW);
    EXPECT_EQ(v->pageAreas[kPlacementPageFooter - 1].top, v->bodyRect.top + top) << "the footer grew up";
    v->pageAreas[kPlacementPageFooter - 1] = footer;
  }
}

}  // namespace
