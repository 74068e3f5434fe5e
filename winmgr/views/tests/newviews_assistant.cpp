// Create Form on the members' document (python3-dbf writes MEMBERS.DBF) runs the Form Assistant,
// driven by control id while its modal loop runs: the layouts it offers with and without a join, the
// one-step blank form, the names the layout page refuses, the Back button and tabs of the step-by-step
// setting, and the form Done builds from the chosen fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "classlib/wnd.h"
#include "resource/assistants/assistantpages_ids.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/formassistant.h"
#include "resource/framework/tabbed_ids.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/rstring.h"
#include "utils/settings.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/tests/assistant_driving.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace assistanttest;

class FormAssistantRun : public AssistantRun {};

TEST_F(FormAssistantRun, ThreeLayoutsWithoutAJoinAndFourWithOne) {
  struct Case {
    WORD joins;
    int layouts;
  } cases[] = {{0, 3}, {1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joins);
    const WORD joins = Document()->joinCount;
    Document()->joinCount = c.joins;
    int offered = -1;
    std::string last;
    CreateForm([&](RViewAssistant& a) {
      HWND list = PageItem(a, 0, IDC_LAYOUT_LIST);
      offered = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
      char text[64] = "";
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(offered - 1), reinterpret_cast<LPARAM>(text));
      last = text;
    });
    Document()->joinCount = joins;
    EXPECT_EQ(offered, c.layouts);
    EXPECT_EQ(last, c.joins ? "Standard with Repeating Panel" : "Columnar");
  }
}

TEST_F(FormAssistantRun, BlankIsOneStepAndDoneBuildsTheNextFormName) {
  const HANDLE before = CurrentViewHandle;
  std::string proposed;
  HANDLE made = CreateForm([&](RViewAssistant& a) {
    char name[96] = "";
    ::GetWindowText(PageItem(a, 0, IDC_ASSISTANT_NAME), name, sizeof name);
    proposed = name;
    EXPECT_EQ(TabCount(a), 1);
    EXPECT_FALSE(Enabled(a, IDC_ASSISTANT_NEXT));
    EXPECT_FALSE(Enabled(a, IDC_ASSISTANT_BACK));
    EXPECT_TRUE(Enabled(a, IDOK));
    // Standard has a second step; back to Blank, one again.
    ChooseLayout(a, 1);
    EXPECT_EQ(TabCount(a), 2);
    EXPECT_TRUE(Enabled(a, IDC_ASSISTANT_NEXT));
    EXPECT_FALSE(Enabled(a, IDOK));  // no field chosen yet
    ChooseLayout(a, 0);
    EXPECT_EQ(TabCount(a), 1);
    EXPECT_FALSE(Enabled(a, IDC_ASSISTANT_NEXT));
    Click(a.m_hWnd, IDOK);
  });
  // The document's form counter stands at 2 after the default form: the next free number.
  EXPECT_EQ(proposed, "Form 3");
  ASSERT_NE(made, before);
  EXPECT_EQ(ViewName(made), "Form 3");
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(FormAssistantRun, BlankAndTakenNamesAreRefusedWithTheLayoutPageInFront) {
  const HANDLE before = CurrentViewHandle;
  const std::string taken = ViewName(before);
  CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 1);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    ASSERT_EQ(a.m_currentStep, 1);
    // Fields page: every field added, so that Done can run.
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    ::SendMessage(fields, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 3));
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    ASSERT_TRUE(Enabled(a, IDOK));
    ::SetWindowText(PageItem(a, 0, IDC_ASSISTANT_NAME), "   ");
    ShowMessageAnswer(IDOK);
    Click(a.m_hWnd, IDOK);
    ASSERT_TRUE(::IsWindow(a.m_hWnd));
    ::SetWindowText(PageItem(a, 0, IDC_ASSISTANT_NAME), (" " + taken + " ").c_str());
    ShowMessageAnswer(IDOK);
    Click(a.m_hWnd, IDOK);
    ASSERT_TRUE(::IsWindow(a.m_hWnd));
    EXPECT_EQ(a.m_currentStep, 0);
    EXPECT_TRUE(::IsWindowVisible(a.m_pages.GetAt(0)->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(a.m_pages.GetAt(1)->m_hWnd));
  });
  ASSERT_EQ(GetShownMessageCount(), 2);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_ERR_DOCUMENT_NO_VIEW_NAME));
  EXPECT_EQ(GetShownMessageId(1), static_cast<UINT>(IDS_ERR_VIEW_EXISTS));
  EXPECT_NE(std::string(GetShownMessageText(1)).find("A View named " + taken + " already exists."),
            std::string::npos);
  EXPECT_EQ(CurrentViewHandle, before);
}

TEST_F(FormAssistantRun, StepByStepHidesBackAndShowsOneTabUntilALayoutChange) {
  WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 1);
  CreateForm([&](RViewAssistant& a) {
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(a.m_hWnd, IDC_ASSISTANT_BACK)));
    EXPECT_EQ(TabCount(a), 1);
    // Standard's second step gets its tab only when it is reached; a later change of layout shows
    // every tab.
    ::SendMessage(PageItem(a, 0, IDC_LAYOUT_LIST), LB_SETCURSEL, 1, 0);
    a.RTabbedDialog::SetLayoutChoice(1);
    a.RefreshAssistant();
    EXPECT_EQ(TabCount(a), 1);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    EXPECT_EQ(TabCount(a), 2);
    ChooseLayout(a, 2);
    EXPECT_EQ(TabCount(a), 2);
  });
  WriteIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 0);
}

TEST_F(FormAssistantRun, StandardWithThreeFieldsBuildsAFormShowingThemInBrowse) {
  HANDLE made = CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 1);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    ::SendMessage(fields, LB_SETSEL, TRUE, 1);  // NAME
    ::SendMessage(fields, LB_SETSEL, TRUE, 2);  // PAID
    ::SendMessage(fields, LB_SETSEL, TRUE, 3);  // SIZE
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    EXPECT_EQ(::SendMessage(PageItem(a, 1, IDC_PART_CHOSEN_LIST), LB_GETCOUNT, 0, 0), 3);
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ViewName(made), "Form 3");
  EXPECT_EQ(GetCurrentViewState()->modeWord & (kViewModeBrowse | kViewModeDesign), kViewModeBrowse);
  // The three fields' objects in the body, left to right in the chosen order.
  std::vector<DWORD> placed;
  ViewRecord* v = CurrentViewRecord();
  ViewObjectTable& page = v->pages[0];
  for (WORD i = 1; i <= page.count; ++i) {
    ViewObjectEntry& e = page.entries[i - 1];
    if (e.handler && e.kind == kObjectKindField)
      placed.push_back(static_cast<DWORD>(SendObjectMessage(&e, kObjectAttachedField, kObjectQueryFlag, 0)));
  }
  EXPECT_EQ(placed, (std::vector<DWORD>{formtest::kNameField, formtest::kPaidField, formtest::kSizeField}));
  // Its title is the name given on the layout page, in the record body above the fields.
  const std::vector<ViewObjectEntry*> titles = TextObjects(v);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_STREQ(TextObjectPlainText(titles[0]), "Form 3");
  EXPECT_EQ(titles[0]->placement.kind, kPlacementRepeatedBody);
  EXPECT_EQ(titles[0]->placement.layout, v->mainLayout);
  EXPECT_GT(titles[0]->rect.bottom, titles[0]->rect.top);
  for (WORD i = 1; i <= page.count; ++i) {
    if (page.entries[i - 1].handler && page.entries[i - 1].kind == kObjectKindField) {
      EXPECT_GE(page.entries[i - 1].rect.top, titles[0]->rect.bottom) << i;
    }
  }
}

// The layout page of "Standard" over its sample: the title and the fields, the current step's part lit.
TEST_F(FormAssistantRun, TheLayoutPageAndItsSampleMatchTheirReference) {
  const auto made = picturetest::PictureOutputDir("velq-assistant") / "form-assistant-standard.png";
  CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 1);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    Click(a.m_hWnd, IDC_ASSISTANT_BACK);
    ::RedrawWindow(a.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UserPumpUntilIdle();
    EXPECT_TRUE(UserSaveWindowPNG(a.m_hWnd, made.c_str()));
  });
  picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("winmgr/views/tests/data", "assistants"),
                                "form-assistant-standard.png");
}

// In a real window: the layout page with the sample, the fields page, and the new form in browse
// showing the three fields chosen.
TEST_F(FormAssistantRun, StandardFormOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 1);
    TakeScreen("-layout");
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    for (int i : {1, 2, 3}) ::SendMessage(fields, LB_SETSEL, TRUE, i);
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    TakeScreen("-fields");
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  SettleOnScreen(5);
  EXPECT_EQ(GetCurrentViewState()->modeWord & kViewModeBrowse, kViewModeBrowse);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

// In a real window: the Standard report built from two fields shows its title in the page header
// above the records and its page number in the page footer.
TEST_F(FormAssistantRun, StandardReportOnARealDisplay) {
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  SettleOnScreen(5);
  HANDLE made = Create(IDM_CREATE_REPORT, [&](RViewAssistant& a) {
    ChooseLayout(a, 2);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    for (int i : {1, 3}) ::SendMessage(fields, LB_SETSEL, TRUE, i);
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(TextObjects(CurrentViewRecord()).size(), 4u);
  SettleOnScreen(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + screen_).c_str()), 0);
}

// A specification whose layout has no width (or no height) builds its view but places none of its
// parts: there is no scale to place them with.
TEST_F(FormAssistantRun, ALayoutWithoutExtentBuildsTheViewWithoutItsParts) {
  const struct {
    const char* name;
    ItemArea area;
    bool placed;
  } cases[] = {
      {"Wide", {0, 0, 650, 434}, true},
      {"No width", {10, 0, 10, 434}, false},
      {"No height", {0, 5, 650, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FormDefinitionItem item(Document());
    AssignStringText(item.name, c.name);
    item.SetArea(c.area);
    AssistantEntry entry;
    entry.kind = kPartFields;
    entry.rect[1] = 60;
    entry.rect[2] = 650;
    entry.rect[3] = 434;
    auto* body = new RBodyPartAssistant(kPartFields, entry);
    body->m_fields.Add(formtest::kNameField);
    item.parts.Add(body);
    SetCurrentView(child_);
    HANDLE made = item.BuildView();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ViewName(made), c.name);
    SetCurrentView(child_);
    const ViewObjectTable& page = CurrentViewRecord()->pages[0];
    int fields = 0;
    for (WORD i = 1; i <= page.count; ++i)
      fields += page.entries[i - 1].handler && page.entries[i - 1].kind == kObjectKindField;
    EXPECT_EQ(fields, c.placed ? 1 : 0);
  }
}

// "Columnar" lays the chosen fields down one column: their value boxes share a left edge, each below
// the one before.
TEST_F(FormAssistantRun, ColumnarPutsTheFieldsDownOneColumn) {
  HANDLE made = CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 2);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    for (int i : {0, 1, 3}) ::SendMessage(fields, LB_SETSEL, TRUE, i);
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    Click(a.m_hWnd, IDOK);
  });
  ASSERT_NE(made, nullptr);
  std::vector<LongRect> boxes;
  ViewObjectTable& page = CurrentViewRecord()->pages[0];
  for (WORD i = 1; i <= page.count; ++i) {
    ViewObjectEntry& e = page.entries[i - 1];
    if (!e.handler || e.kind != kObjectKindField) continue;
    SelectObjectPanelOrigin(&e.placement);
    LongRect box{};
    SendObjectMessage(&e, kObjectBounds, 0x02, reinterpret_cast<LPARAM>(&box));
    boxes.push_back(box);
  }
  ASSERT_EQ(boxes.size(), 3u);
  for (size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].left, boxes[0].left) << i;
    EXPECT_GT(boxes[i].top, boxes[i - 1].top) << i;
  }
}

// Create Report: the seven report layouts; "Standard" with two fields builds "Report 1", whose body
// shows them, in browse.
TEST_F(FormAssistantRun, CreateReportBuildsTheReportOfItsFields) {
  int layouts = 0;
  HANDLE made = Create(IDM_CREATE_REPORT, [&](RViewAssistant& a) {
    layouts = static_cast<int>(::SendMessage(PageItem(a, 0, IDC_LAYOUT_LIST), LB_GETCOUNT, 0, 0));
    ChooseLayout(a, 2);
    EXPECT_EQ(TabCount(a), 2);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    for (int i : {1, 3}) ::SendMessage(fields, LB_SETSEL, TRUE, i);
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    Click(a.m_hWnd, IDOK);
  });
  EXPECT_EQ(layouts, 7);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ViewName(made), "Report 1");
  ViewRecord* v = CurrentViewRecord();
  EXPECT_EQ(ViewKindOf(v->kindFlags), kViewReport);
  EXPECT_EQ(GetCurrentViewState()->modeWord & kViewModeBrowse, kViewModeBrowse);
  std::vector<DWORD> placed;
  const ViewObjectTable& page = v->pages[0];
  for (WORD i = 1; i <= page.count; ++i) {
    ViewObjectEntry& e = page.entries[i - 1];
    if (e.handler && e.kind == kObjectKindField)
      placed.push_back(static_cast<DWORD>(SendObjectMessage(&e, kObjectAttachedField, kObjectQueryFlag, 0)));
  }
  EXPECT_EQ(placed, (std::vector<DWORD>{formtest::kNameField, formtest::kSizeField}));
  // A report's record line is not its main layout's body: the title aims at the page header, which
  // grew to hold it.
  const std::vector<ViewObjectEntry*> texts = TextObjects(v);
  ASSERT_EQ(texts.size(), 4u) << "the title, the date, the time and the page number";
  EXPECT_STREQ(TextObjectPlainText(texts[0]), "Report 1");
  EXPECT_EQ(texts[0]->placement.kind, kPlacementPageHeader);
  const LongRect header = v->pageAreas[kPlacementPageHeader - 1];
  EXPECT_GT(texts[0]->rect.bottom, texts[0]->rect.top);
  EXPECT_LE(texts[0]->rect.bottom, header.bottom - header.top) << "the header holds the title";
  // Along the bottom, in the page footer: the date and time tags and "Page " with the page-number tag.
  const char* const footer[] = {"<<7eee0000-", "<<7eef0000-", "Page <<"};
  for (size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(std::string(TextObjectPlainText(texts[i])).rfind(footer[i - 1], 0), 0u)
        << TextObjectPlainText(texts[i]);
    EXPECT_EQ(texts[i]->placement.kind, kPlacementPageFooter);
  }
}

// 450 fields chosen: adding 100 more would pass 512, so none is added and the message says 512.
TEST_F(FormAssistantRun, AddingPastFiveHundredAndTwelveFieldsAddsNone) {
  CreateForm([&](RViewAssistant& a) {
    ChooseLayout(a, 1);
    Click(a.m_hWnd, IDC_ASSISTANT_NEXT);
    HWND fields = PageItem(a, 1, IDC_PART_FIELD_LIST);
    HWND chosen = PageItem(a, 1, IDC_PART_CHOSEN_LIST);
    for (int i = 0; i < 450; ++i) ::SendMessage(chosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("chosen"));
    ::SendMessage(fields, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 100; ++i) {
      const LRESULT at = ::SendMessage(fields, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("field"));
      ::SendMessage(fields, LB_SETITEMDATA, static_cast<WPARAM>(at), formtest::kNameField);
    }
    ::SendMessage(fields, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 99));
    ShowMessageAnswer(IDOK);
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    EXPECT_EQ(::SendMessage(chosen, LB_GETCOUNT, 0, 0), 450);
    EXPECT_EQ(::SendMessage(fields, LB_GETSELCOUNT, 0, 0), 100);
    // Within the limit they move: 62 more make 512.
    ::SendMessage(fields, LB_SELITEMRANGE, FALSE, MAKELPARAM(62, 99));
    Click(a.m_pages.GetAt(1)->m_hWnd, IDC_PART_ADD);
    EXPECT_EQ(::SendMessage(chosen, LB_GETCOUNT, 0, 0), 512);
  });
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_PANEL_TOO_MANY_FIELDS));
  EXPECT_STREQ(GetShownMessageText(0), "A View may have 512 fields or fewer.");
}

}  // namespace
