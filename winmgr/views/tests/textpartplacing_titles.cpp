// The assistants' titles placed on a report over MEMBERS: where the main layout is not the record body
// a title goes to the page area it aims at, which grows to hold it (a header down, a footer up);
// where it is, the title lands in the body whatever its aim. The part's rectangle lies against the
// body's corner.
#include <gtest/gtest.h>

#include <cstring>

#include "resource/assistants/assistantparts.h"
#include "resource/assistants/textparts.h"
#include "utils/texttags.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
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

}  // namespace
