// The frame's menus over a real view window: a database file opened as on the command line, its
// window given a view record whose kind, mode, objects and attached menu bar each case sets. The
// commands grey by the view's mode, the context menu follows its kind, mode and objects, and the
// frame's bar is the one the view names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "user.h"
#include "utils/message.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/tests/frame_fixture.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/activeview.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/contextmenus.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/menu_ids.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

#ifndef VELQ_DBF_FIXTURES
#define VELQ_DBF_FIXTURES ""
#endif

namespace {

namespace fs = std::filesystem;

constexpr WORD kDesign = kViewModeDesign;
constexpr WORD kBrowse = kViewModeBrowse;
constexpr WORD kFind = kViewModeFind;
constexpr WORD kPreview = kViewModeBrowse | kViewModePreview;
constexpr WORD kPages = 3;

// What the one object on the view's first page answers.
struct ObjectAnswers {
  WORD kind = 0;   // to kObjectGetKind
  UINT takes = 0;  // the one command it takes (kObjectCommandState), 0 none
} g_object;

LRESULT AnsweringObject(ViewObjectEntry*, WORD message, DWORD flags, LPARAM) {
  if (message == kObjectGetKind) return g_object.kind;
  if (message == kObjectCommandState) return g_object.takes != 0 && flags == g_object.takes ? 1 : 0;
  return 0;
}

class MenusOverAView : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(WinmgrTestHome::Dir()) / "activeview";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    SetUpShownMainFrame();
    const fs::path fixtures = VELQ_DBF_FIXTURES;
    fs::copy_file(fixtures / "PYDB3.DBF", folder_ / "ORDERS.DBF");
    fs::copy_file(fixtures / "PYDB3.DBT", folder_ / "ORDERS.DBT");
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, (folder_ / "ORDERS.DBF").string().c_str()), 1);
    UserPumpUntilIdle();
    window_ = ActiveViewWindow;
    ASSERT_NE(window_, nullptr);
    document_ = GetViewWindowDocument(window_);
    ASSERT_NE(document_, nullptr);
    handle_ = GetViewStateHandle(window_);
    // The block stays where it is while it lives: the address outlasts the lock.
    state_ = LockViewState(handle_);
    UnlockViewState(handle_);
    ASSERT_NE(state_, nullptr);
    g_object = {};
    ResetShownMessages();
  }
  void TearDown() override {
    if (document_) {
      document_->passwordLength = 0;
      document_->modified = 0;
    }
    TearDownShownMainFrame();
    fs::remove_all(folder_);
  }

  // A form of three pages, the first holding one object, listed in the document and shown in the
  // window; the record stays locked for the test to set.
  ViewRecord* ShowNewView() {
    ViewRecord* view = nullptr;
    HANDLE handle = NewViewRecord(&view, 0);
    if (!handle) return nullptr;
    lstrcpyn(view->name, "Orders Form", kViewNameSize);
    lstrcpyn(view->menuBarName, kDefaultMenuName, kMenuBarNameSize);
    view->kindFlags = kViewForm;
    view->document = document_;
    view->pages = new ViewObjectTable[kPages]{};
    view->pageCount = kPages;
    view->currentPage = 1;
    const WORD index = LinkNewViewObject(&view->pages[0]);
    if (index == 0) return nullptr;
    view->pages[0].entries[index - 1].handler = &AnsweringObject;
    UnlockViewRecord(handle);
    if (AddDocumentWindow(document_, handle) < 0) {
      FreeViewRecordData(handle);
      return nullptr;
    }
    SetViewWindowView(window_, handle);
    state_->designPage = 1;
    return view;
  }
  static ViewObjectEntry& Object(ViewRecord* view) { return view->pages[0].entries[0]; }

  // Where the bar's own pop-ups begin: after the system menu of a maximised child.
  static int BarStart() { return IsActiveChildMaximized() ? 1 : 0; }
  // The frame's bar rebuilt for the active view, and the pop-up at a position refreshed as it opens.
  static HMENU OpenedPopup(int position) {
    SwitchViewMenuBar();
    HMENU popup = GetSubMenu(GetMenu(MainFrameWindow), BarStart() + position);
    InitMenuPopup(popup);
    return popup;
  }

  fs::path folder_;
  HWND window_ = nullptr;
  DocumentData* document_ = nullptr;
  HANDLE handle_ = nullptr;
  ViewState* state_ = nullptr;
};

struct StateCase {
  const char* name;
  WORD kind;
  WORD mode;
  UINT id;
  BOOL enabled;
};

TEST_F(MenusOverAView, CommandsGreyByTheModeAndKindOfTheActiveView) {
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  const StateCase cases[] = {
      {"design properties in design", kViewForm, kDesign, IDM_DESIGN_PROPERTIES, 1},
      {"design properties in browse", kViewForm, kBrowse, IDM_DESIGN_PROPERTIES, 0},
      {"page number in design", kViewForm, kDesign, IDM_INSERT_PAGE_NUMBER, 1},
      {"page number in find", kViewForm, kFind, IDM_INSERT_PAGE_NUMBER, 0},
      {"next record in browse", kViewForm, kBrowse, IDM_NEXT_RECORD, 1},
      {"next record in design", kViewForm, kDesign, IDM_NEXT_RECORD, 0},
      {"export in browse", kViewForm, kBrowse, IDM_EXPORT, 1},
      {"export in preview", kViewForm, kPreview, IDM_EXPORT, 0},
      {"save as in find", kViewForm, kFind, IDM_SAVE_AS, 0},
      {"ruler in design of a form", kViewForm, kDesign, IDM_SHOW_RULER, 1},
      {"ruler in design of a worksheet", kViewWorksheet, kDesign, IDM_SHOW_RULER, 0},
      {"find in design of a worksheet", kViewWorksheet, kDesign, IDM_FIND, 1},
      {"find in design of a form", kViewForm, kDesign, IDM_FIND, 0},
      {"summary in design of a report", kViewReport, kDesign, IDM_ADD_SUMMARY, 1},
      {"summary in design of a form", kViewForm, kDesign, IDM_ADD_SUMMARY, 0},
      {"chart crosstab on a crosstab", kViewCrosstab, kBrowse, IDM_CHART_CROSSTAB, 1},
      {"chart crosstab on a form", kViewForm, kBrowse, IDM_CHART_CROSSTAB, 0},
  };
  for (const StateCase& c : cases) {
    view->kindFlags = c.kind;
    state_->modeWord = c.mode;
    // Whatever view was current is current again afterwards.
    SetCurrentView(nullptr);
    EXPECT_EQ(IsCommandEnabled(c.id, 0), c.enabled) << c.name;
    EXPECT_EQ(CurrentViewWindow, nullptr) << c.name;
  }
  view->kindFlags = kViewForm;
  state_->modeWord = kDesign;
  EXPECT_TRUE(IsCommandChecked(IDM_DESIGN));
  EXPECT_FALSE(IsCommandChecked(IDM_BROWSE));
  state_->modeWord = kBrowse;
  EXPECT_FALSE(IsCommandChecked(IDM_DESIGN));
  EXPECT_TRUE(IsCommandChecked(IDM_BROWSE));
}

TEST_F(MenusOverAView, PagesZoomSelectionAndTheObjectsAnswersFeedTheRules) {
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  state_->modeWord = kBrowse;
  view->currentPage = 1;
  EXPECT_TRUE(IsCommandEnabled(IDM_NEXT_PAGE, 0));
  EXPECT_FALSE(IsCommandEnabled(IDM_PREVIOUS_PAGE, 0));
  view->currentPage = kPages;
  EXPECT_FALSE(IsCommandEnabled(IDM_NEXT_PAGE, 0));
  EXPECT_TRUE(IsCommandEnabled(IDM_PREVIOUS_PAGE, 0));
  view->currentPage = 1;
  // Actual Size is offered away from 100 %, Zoom In up to the largest step.
  EXPECT_FALSE(IsCommandEnabled(IDM_ACTUAL_SIZE, 0));
  state_->modeWord = kPreview;
  state_->scaleWord = 32;
  EXPECT_TRUE(IsCommandEnabled(IDM_ACTUAL_SIZE, 0));
  EXPECT_TRUE(IsCommandEnabled(IDM_ZOOM_IN, 0));
  state_->scaleWord = 8;
  EXPECT_FALSE(IsCommandEnabled(IDM_ZOOM_IN, 0));
  EXPECT_TRUE(IsCommandEnabled(IDM_ZOOM_OUT, 0));
  state_->scaleWord = kViewScaleFull;
  // Cut in design wants a selection; Align too.
  state_->modeWord = kDesign;
  EXPECT_FALSE(IsCommandEnabled(IDM_CUT, 0));
  EXPECT_FALSE(IsCommandEnabled(IDM_ALIGN, 0));
  Object(view).selected = 1;
  EXPECT_TRUE(IsCommandEnabled(IDM_CUT, 0));
  EXPECT_TRUE(IsCommandEnabled(IDM_ALIGN, 0));
  // Select Cells goes by what the focused object of a worksheet takes.
  Object(view).selected = 0;
  view->kindFlags = kViewWorksheet;
  state_->modeWord = kBrowse;
  state_->currentObject = 1;
  EXPECT_FALSE(IsCommandEnabled(IDM_SELECT_CELLS, 0));
  g_object.takes = IDM_SELECT_CELLS;
  EXPECT_TRUE(IsCommandEnabled(IDM_SELECT_CELLS, 0));
  state_->currentObject = 0;
  EXPECT_FALSE(IsCommandEnabled(IDM_SELECT_CELLS, 0));
  // Delete View wants a second view in the document: the default views of the table go first.
  while (document_->views->count > 1) {
    HANDLE first = reinterpret_cast<HANDLE>(document_->views->head->value);
    HANDLE other =
        first != state_->view ? first : reinterpret_cast<HANDLE>(document_->views->head->next->value);
    RemoveViewFromDocument(document_, other);
    FreeViewRecord(other);
  }
  view->kindFlags = kViewForm;
  state_->modeWord = kDesign;
  EXPECT_FALSE(IsCommandEnabled(IDM_DELETE_VIEW, 0));
  HANDLE second = NewViewRecord();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(AddDocumentWindow(document_, second), 1);
  EXPECT_TRUE(IsCommandEnabled(IDM_DELETE_VIEW, 0));
}

TEST_F(MenusOverAView, TheFramesPopupsGreyByTheMode) {
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  const struct {
    WORD mode;
    int popup;  // position on "Default Menu"
    UINT id;
    bool greyed;
  } cases[] = {{kBrowse, 1, IDM_DUPLICATE_VIEW, true},  {kDesign, 1, IDM_DUPLICATE_VIEW, false},
               {kBrowse, 2, IDM_SHOW_RULER, true},      {kDesign, 2, IDM_SHOW_RULER, false},
               {kBrowse, 0, IDM_EXPORT, false},         {kDesign, 0, IDM_EXPORT, true},
               {kBrowse, 5, IDM_CUSTOMIZE_MENUS, true}, {kDesign, 5, IDM_CUSTOMIZE_MENUS, false}};
  for (const auto& c : cases) {
    state_->modeWord = c.mode;
    HMENU popup = OpenedPopup(c.popup);
    ASSERT_NE(popup, nullptr);
    const UINT flags = GetMenuState(popup, c.id, MF_BYCOMMAND);
    ASSERT_NE(flags, static_cast<UINT>(-1)) << c.id;
    EXPECT_EQ((flags & MF_GRAYED) != 0, c.greyed) << c.id << " in mode " << c.mode;
  }
}

// The Edit pop-up names the active view's kind in Duplicate and Delete.
TEST_F(MenusOverAView, TheEditPopupNamesTheActiveViewsKind) {
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  state_->modeWord = kDesign;
  const struct {
    WORD kind;
    const char* duplicate;
    const char* remove;
  } cases[] = {{kViewWorksheet, "&Duplicate Worksheet", "D&elete Worksheet"},
               {kViewForm, "&Duplicate Form", "D&elete Form"},
               {kViewReport, "&Duplicate Report", "D&elete Report"},
               {kViewCrosstab, "&Duplicate Crosstab", "D&elete Crosstab"}};
  for (const auto& c : cases) {
    view->kindFlags = c.kind;
    HMENU popup = OpenedPopup(1);
    ASSERT_NE(popup, nullptr);
    char text[64] = "";
    GetMenuString(popup, IDM_DUPLICATE_VIEW, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, c.duplicate);
    GetMenuString(popup, IDM_DELETE_VIEW, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, c.remove);
  }
}

// Every item's text, with the name first: what tells the context menus apart.
std::string Signature(const RMenuList& list) {
  std::string text = list.Name;
  for (int i = 0; i < list.GetCount(); ++i) text += "|" + list.GetAt(i)->Text;
  return text;
}

struct ContextCase {
  const char* resource;
  WORD kind;
  WORD mode;
  bool selected;      // the object is selected
  bool focused;       // the object is the state's current object
  WORD answeredKind;  // its kind answer
  UINT takesCommand;  // the command it takes
};

TEST_F(MenusOverAView, TheContextMenuFollowsTheViewsKindModeAndObject) {
  std::unique_ptr<RMenuList> unbound(GetContextMenuList());
  RMenuList browse;
  ASSERT_TRUE(LoadMenuListFromResource("IDR_CONTEXTMENU_BROWSE_BROWSE", &browse));
  EXPECT_EQ(Signature(*unbound), Signature(browse)) << "a window without a view record";
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  const ContextCase cases[] = {
      {"IDR_CONTEXTMENU_BROWSE_BROWSE", kViewForm, kBrowse, false, false, 0, 0},
      {"IDR_CONTEXTMENU_BROWSE_PIXELANE", kViewForm, kBrowse, false, true, kObjectKindPictureField, 0},
      {"IDR_CONTEXTMENU_BROWSE_BROWSE", kViewForm, kFind, false, true, kObjectKindPictureField, 0},
      {"IDR_CONTEXTMENU_BROWSE_BROWSE", kViewForm, kPreview, false, true, kObjectKindPictureField, 0},
      {"IDR_CONTEXTMENU_BROWSE_WORKSHEET", kViewWorksheet, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_BROWSE_CROSSTAB", kViewCrosstab, kBrowse, false, false, 0, 0},
      {"IDR_CONTEXTMENU_FORM", kViewForm, kDesign, false, false, 0, 0},
      {"IDR_CONTEXTMENU_REPORT", kViewReport, kDesign, false, false, 0, 0},
      {"IDR_CONTEXTMENU_LABEL", kViewMailingLabels, kDesign, false, false, 0, 0},
      {"IDR_CONTEXTMENU_LETTER", kViewFormLetter, kDesign, false, false, 0, 0},
      {"IDR_CONTEXTMENU_CHART", kViewChart, kDesign, false, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNFORM_OBJECT", kViewForm, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNREPORT_OBJECT", kViewReport, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNLABEL_OBJECT", kViewMailingLabels, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNLABEL_OBJECT", kViewFormLetter, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNCHART_OBJECT", kViewChart, kDesign, true, false, 0, 0},
      {"IDR_CONTEXTMENU_DESIGNFORM_TEXT", kViewForm, kDesign, false, true, 0, IDM_OBJECT_PROPERTIES},
      {"IDR_CONTEXTMENU_DESIGNREPORT_TEXT", kViewReport, kDesign, false, true, 0, IDM_OBJECT_PROPERTIES},
      {"IDR_CONTEXTMENU_DESIGNLABEL_TEXT", kViewMailingLabels, kDesign, false, true, 0,
       IDM_OBJECT_PROPERTIES},
      {"IDR_CONTEXTMENU_DESIGNLETTER_TEXT", kViewFormLetter, kDesign, false, true, 0, IDM_OBJECT_PROPERTIES},
      // A chart has no text menu: its own menu stands.
      {"IDR_CONTEXTMENU_CHART", kViewChart, kDesign, false, true, 0, IDM_OBJECT_PROPERTIES},
      // An object that takes other commands is not being edited as text.
      {"IDR_CONTEXTMENU_FORM", kViewForm, kDesign, false, true, 0, IDM_CUT},
  };
  for (const ContextCase& c : cases) {
    view->kindFlags = c.kind;
    state_->modeWord = c.mode;
    Object(view).selected = c.selected ? 1 : 0;
    state_->currentObject = c.focused ? 1 : 0;
    g_object.kind = c.answeredKind;
    g_object.takes = c.takesCommand;
    RMenuList expected;
    ASSERT_TRUE(LoadMenuListFromResource(c.resource, &expected)) << c.resource;
    std::unique_ptr<RMenuList> chosen(GetContextMenuList());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(Signature(*chosen), Signature(expected))
        << c.resource << " kind " << c.kind << " mode " << c.mode;
  }
  EXPECT_EQ(GetShownMessageCount(), 0);
  // The frame's bar titles its context pop-up after the menu of the view.
  view->kindFlags = kViewReport;
  state_->modeWord = kDesign;
  Object(view).selected = 0;
  state_->currentObject = 0;
  SwitchViewMenuBar();
  char text[64] = {};
  GetMenuString(GetMenu(MainFrameWindow), static_cast<UINT>(BarStart() + 4), text, sizeof text,
                MF_BYPOSITION);
  EXPECT_STREQ(text, "&Report");
}

// A bar of the document with one menu.
std::unique_ptr<RMenuList> OrdersBar(const char* name) {
  RMenuList items;
  items.AddTail(new RMenuCommand("&Next Record", IDM_NEXT_RECORD, 0));
  auto bar = std::make_unique<RMenuList>();
  bar->Name = name;
  bar->AddTail(new RSubMenu("&Orders", &items, IDM_KIND_STANDARD));
  return bar;
}

// The text of the bar's own pop-up at a position.
std::string PopupText(int position) {
  char text[64] = {};
  const int start = IsActiveChildMaximized() ? 1 : 0;
  GetMenuString(GetMenu(MainFrameWindow), static_cast<UINT>(start + position), text, sizeof text,
                MF_BYPOSITION);
  return text;
}

struct BarCase {
  const char* name;
  const char* attached;
  WORD mode;
  bool locked;      // the design is locked by a password not given
  bool shortMenus;  // the document chose short menus for a locked design
  const char* shown;
  const char* attachedAfter;
};

TEST_F(MenusOverAView, TheFrameShowsTheBarTheViewNames) {
  ASSERT_NE(document_->menus, nullptr);
  document_->menus->map.lists["Orders Bar"] = OrdersBar("Orders Bar");
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  const RMenuMap* program = ProgramMenuMap();
  ASSERT_NE(program, nullptr);
  RMenuList* shortBar = program->Lookup(kShortMenuName);
  RMenuList* documentDefault = document_->menus->map.Lookup(kDefaultMenuName);
  ASSERT_NE(shortBar, nullptr);
  ASSERT_NE(documentDefault, nullptr);
  const BarCase cases[] = {
      {"a custom bar in browse", "Orders Bar", kBrowse, false, false, "Orders Bar", "Orders Bar"},
      {"a custom bar in design", "Orders Bar", kDesign, false, false, kDefaultMenuName, "Orders Bar"},
      {"a deleted bar", "Gone Bar", kBrowse, false, false, kDefaultMenuName, kDefaultMenuName},
      {"locked with short menus", kDefaultMenuName, kBrowse, true, true, kShortMenuName, kDefaultMenuName},
      {"locked without short menus", kDefaultMenuName, kBrowse, true, false, kDefaultMenuName,
       kDefaultMenuName},
      {"locked in design", kDefaultMenuName, kDesign, true, true, kDefaultMenuName, kDefaultMenuName},
      {"a custom bar of a locked design", "Orders Bar", kBrowse, true, true, "Orders Bar", "Orders Bar"},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    lstrcpyn(view->menuBarName, c.attached, kMenuBarNameSize);
    state_->modeWord = c.mode;
    document_->passwordLength = c.locked ? 3 : 0;
    document_->openOptions = 0;
    document_->flags = static_cast<WORD>(c.shortMenus ? document_->flags & ~kDocShortMenusOff
                                                      : document_->flags | kDocShortMenusOff);
    RMenuList* expected =
        std::string(c.shown) == kShortMenuName ? shortBar : document_->menus->map.Lookup(c.shown);
    EXPECT_EQ(GetViewMenuList(window_), expected);
    EXPECT_STREQ(view->menuBarName, c.attachedAfter);
    // The frame's bar is built from it, and the pop-up hints of the standard bar go with it.
    SwitchViewMenuBar();
    HMENU bar = GetMenu(MainFrameWindow);
    ASSERT_NE(bar, nullptr);
    const int last = expected->GetCount() - 1;
    EXPECT_EQ(PopupText(0), expected->GetAt(0)->Text);
    EXPECT_EQ(PopupText(last), expected->GetAt(last)->Text);
    const bool standard = std::string(c.shown) == kDefaultMenuName;
    EXPECT_EQ(GetMenuHelpId(static_cast<UINT>(BarStart()), MF_POPUP, bar), standard ? IDS_HINT_FILE_MENU : 0);
  }
  // Import's hint follows the mode of the view.
  lstrcpyn(view->menuBarName, kDefaultMenuName, kMenuBarNameSize);
  document_->passwordLength = 0;
  state_->modeWord = kDesign;
  EXPECT_EQ(GetMenuHelpId(IDM_IMPORT, MF_HILITE, nullptr), IDS_HINT_IMPORT_PICTURE);
  state_->modeWord = kBrowse;
  EXPECT_EQ(GetMenuHelpId(IDM_IMPORT, MF_HILITE, nullptr), static_cast<int>(IDM_IMPORT));
  // The document's bars may go while the frame shows one of them: the frame's bar is its own copy.
  lstrcpyn(view->menuBarName, "Orders Bar", kMenuBarNameSize);
  SwitchViewMenuBar();
  HMENU shown = GetMenu(MainFrameWindow);
  document_->menus->map.lists.erase("Orders Bar");
  EXPECT_TRUE(IsMenu(shown));
  EXPECT_EQ(PopupText(0), "&Orders");
}

}  // namespace

namespace {

int MainBarButtons() {
  return IcnButtonCount(GetIconBarManager(kMainIconBar), 1);
}

bool MainBarHasButton(WORD command) {
  HWND manager = GetIconBarManager(kMainIconBar);
  for (int i = 0; i < IcnButtonCount(manager, 1); ++i) {
    IcnButtonInfo info{};
    if (IcnButtonAt(manager, 1, i, &info) && info.command == command) return true;
  }
  return false;
}

// The bar of the mode the opened view is in stands with its buttons from the start, and the View
// menu's switch hides and shows it again whole (it used to come back empty until a mode switch).
TEST_F(MenusOverAView, TheActivatedViewsIconBarHasItsButtons) {
  ASSERT_TRUE(IsIconBarShown(kMainIconBar));
  EXPECT_GT(MainBarButtons(), 0);
  EXPECT_TRUE(MainBarHasButton(IDM_NEXT_RECORD));
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SHOW_ICON_BARS, 0);
  UserPumpUntilIdle();
  EXPECT_FALSE(IsIconBarShown(kMainIconBar));
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_SHOW_ICON_BARS, 0);
  UserPumpUntilIdle();
  EXPECT_TRUE(IsIconBarShown(kMainIconBar));
  EXPECT_TRUE(MainBarHasButton(IDM_NEXT_RECORD));
}

std::string MainBarSet() {
  char name[64] = "";
  SendMessage(GetIconBarManager(kMainIconBar), kIcnSetName, sizeof name, reinterpret_cast<LPARAM>(name));
  return name;
}

// The set the main bar takes when a view becomes active follows its kind as well as its mode.
TEST_F(MenusOverAView, AnActivatedViewGetsTheBarOfItsKindAndMode) {
  ViewRecord* view = ShowNewView();
  ASSERT_NE(view, nullptr);
  const struct {
    WORD kind;
    WORD mode;
    const char* set;
  } cases[] = {
      {kViewForm, kBrowse, "Default Browse"},
      {kViewForm, kDesign, "Default Edit"},
      {kViewReport, kDesign, "Default Report"},
      {kViewFormLetter, kDesign, "Default Letter"},
      {kViewWorksheet, kBrowse, "Default Worksheet"},
      {kViewCrosstab, kBrowse, "Default Crosstab"},
      {kViewForm, kFind, "Default Find"},
      {kViewReport, kPreview, "Default Preview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.set));
    view->kindFlags = c.kind;
    state_->modeWord = c.mode;
    ActivateViewWindow(window_, 0, 1);
    EXPECT_EQ(MainBarSet(), c.set);
  }
}

}  // namespace
