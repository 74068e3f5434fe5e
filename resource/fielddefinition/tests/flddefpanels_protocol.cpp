// The Field Definition dialog's option panels run headless as child dialogs: the panel protocol's
// answers of each, the Variable Options panel's check of its value (-902 with the conversion's
// message) and the record it stores, the Pixelane Options panel with and without insertable object
// classes, and the pictures of the field options tabs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "resource/fielddefinition/flddefpanels.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/fldopt.h"
#include "resource/fielddefinition/objectinsertion.h"
#include "resource/framework/tests/controls_support.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// The panels read this edit state through `g_state.edit`, which `SetUp` points here. The tests
// follow its `lastCommitSucceeded` flag: a refused commit leaves 0 and an accepted one leaves 1.
FieldEditState g_edit;
FieldDefinitionState g_state;

}  // namespace

// The panel code finds the dialog's state by calling this function, so it needs external linkage
// and sits between the two unnamed namespaces. It never returns null, and every panel in these
// tests works on the same `g_state`.
FieldDefinitionState* GetFieldDefinitionState() {
  return &g_state;
}

namespace {

// What the panels told their dialog: the change bits of each FieldOptionsCommitted.
std::vector<WORD> g_committed;

// Plays the parent dialog. A panel reports a stored change as WM_COMMAND, with the notice id in
// the low word and the change bits in the high word. Only those bits are kept, in order of
// arrival, so a test can check both how many notices came and what each one said.
LRESULT CALLBACK DialogStandIn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kFieldOptionsCommitted) {
    g_committed.push_back(HIWORD(wParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Each entry is the display name, a tab, then the class name. A commit stores the part after the
// tab: choosing "Sound Clip" gives "Sound.Clip". The return value matches the number of strings
// added.
int TwoClasses(HWND list) {
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Paint Picture\tPaint.Picture"));
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Sound Clip\tSound.Clip"));
  return 2;
}

class OptionPanels : public ctltest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DialogStandIn;
    wc.lpszClassName = "FldDefPanelHost";
    RegisterClass(&wc);
    host_ = CreateWindow("FldDefPanelHost", "Field Definition", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600,
                         300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
    doc_ = NewDocumentData("/tmp/FLDDEFPANELS.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
    // The recorder and the edit state are globals that outlive a test, so they are reset here.
    // Starting the flag at 1 means a later 0 can only come from a refused commit.
    g_committed.clear();
    g_state.edit = &g_edit;
    g_edit.lastCommitSucceeded = 1;
    ResetShownMessages();
  }
  // Takes the class lister out again so that the next test starts without object classes.
  // Destroying the host also destroys any child panel still open, and this happens before the
  // document the panels point to is freed. `options_` is not freed here: a test that commits a
  // variable frees the record itself.
  void TearDown() override {
    SetInsertableClassLister(nullptr);
    DestroyWindow(host_);
    FreeDocumentData(doc_, TRUE);
    ResetShownMessages();
    WindowTest::TearDown();
  }
  // Creates the panel as a child of the host, handing `block` to its WM_INITDIALOG as lParam. The
  // panel is then shown explicitly, so that finding it hidden later proves that a commit or
  // discard hid it. Failure is reported with EXPECT because ASSERT cannot be used in a function
  // that returns a value; callers must check for null.
  HWND Panel(WORD templateId, DLGPROC proc, void* block) {
    HWND panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), host_, proc,
                                   reinterpret_cast<LPARAM>(block));
    EXPECT_NE(panel, nullptr) << templateId;
    if (panel) ShowWindow(panel, SW_SHOW);
    return panel;
  }
  static LRESULT Send(HWND panel, UINT message, void* block = nullptr) {
    return SendMessage(panel, message, 0, reinterpret_cast<LPARAM>(block));
  }
  // Finds the entry by its item data, not its position, so the order of the list doesn't matter.
  // CB_SETCURSEL sends no selection notice to the panel. If no entry carries the type, the old
  // selection stays.
  static void SelectType(HWND panel, WORD fieldType) {
    HWND list = GetDlgItem(panel, IDC_VARIABLE_TYPE);
    const auto n = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
      if (SendMessage(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == fieldType)
        SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }

  // The Variable Options panel over the fixture's slot of variable options.
  HWND VariablePanel() {
    // The block holds the addresses of the fixture's pointers, so a commit can put a new record
    // into `options_`. Block and pointers are members because the panel goes on using them after
    // this function returns.
    document_ = doc_;
    variableBlock_ = VariablePanelBlock{&document_, &options_};
    return Panel(IDD_FLDDEF_VARIABLE, VariableOptionsPanelProc, &variableBlock_);
  }

  HWND host_ = nullptr;
  DocumentData* doc_ = nullptr;
  DocumentData* document_ = nullptr;
  // Null until the first successful commit. The record is a two-byte type followed by the
  // zero-terminated text at offset 2.
  BYTE* options_ = nullptr;
  VariablePanelBlock variableBlock_{};
};

TEST_F(OptionPanels, TheLeastPanelsAreAlwaysValidAndCommitNothing) {
  const WORD templates[] = {IDD_FLDDEF_NO_OPTIONS, IDD_FLDDEF_DEFAULT_VALUE, IDD_FLDDEF_VALIDATION};
  const DLGPROC procs[] = {NoOptionsPanelProc, DefaultValuePanelProc, ValidationPanelProc};
  for (size_t i = 0; i < std::size(templates); ++i) {
    SCOPED_TRACE(templates[i]);
    HWND panel = Panel(templates[i], procs[i], nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Send(panel, kPanelLoad), 1);
    EXPECT_EQ(Send(panel, kPanelValidate), 1);
    EXPECT_EQ(Send(panel, kPanelCommit), 1);
    EXPECT_FALSE(IsWindowVisible(panel));
    // The commit has just hidden the panel, so it must be shown again or the check after the
    // discard would pass without testing anything.
    ShowWindow(panel, SW_SHOW);
    Send(panel, kPanelDiscard);
    EXPECT_FALSE(IsWindowVisible(panel));
    DestroyWindow(panel);
  }
  EXPECT_TRUE(g_committed.empty());
  EXPECT_EQ(GetShownMessageCount(), 0);
}

TEST_F(OptionPanels, AVariableValueThatDoesNotConvertIsRefusedWithItsMessage) {
  HWND panel = VariablePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(SendDlgItemMessage(panel, IDC_VARIABLE_TYPE, CB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendDlgItemMessage(
                panel, IDC_VARIABLE_TYPE, CB_GETITEMDATA,
                static_cast<WPARAM>(SendDlgItemMessage(panel, IDC_VARIABLE_TYPE, CB_GETCURSEL, 0, 0)), 0),
            0)
      << "a new variable is Numeric";
  struct Case {
    WORD type;
    const char* text;
    LRESULT valid;
    UINT message;  // 0: none shown
  };
  // Empty text is accepted as a number without a message, and type 1 takes any text. Types 0, 2
  // and 3 each refuse with a message id of their own.
  const Case cases[] = {
      {0, "12.5", 1, 0},        {0, "", 1, 0},
      {0, "abc", 0, 32997},     {1, "anything at all", 1, 0},
      {2, "no date", 0, 32998}, {3, "no time", 0, 32999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + std::to_string(c.type));
    // One panel serves all the cases, so the message count starts again from zero each time and
    // both type and text are set anew.
    ResetShownMessages();
    SelectType(panel, c.type);
    SetDlgItemText(panel, IDC_VARIABLE_VALUE, c.text);
    EXPECT_EQ(Send(panel, kPanelValidate), c.valid);
    if (c.message) {
      ASSERT_EQ(GetShownMessageCount(), 1);
      EXPECT_EQ(GetShownMessageId(0), c.message);
    } else {
      EXPECT_EQ(GetShownMessageCount(), 0);
    }
  }
  EXPECT_EQ(options_, nullptr) << "validation stores nothing";
  DestroyWindow(panel);
}

TEST_F(OptionPanels, AVariableCommitStoresItsTypeAndTextOnceChanged) {
  HWND panel = VariablePanel();
  ASSERT_NE(panel, nullptr);
  SelectType(panel, 1);
  SetDlgItemText(panel, IDC_VARIABLE_VALUE, "hello");
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_FALSE(IsWindowVisible(panel));
  ASSERT_NE(options_, nullptr);
  WORD type = 0;
  std::memcpy(&type, options_, 2);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(options_ + 2), "hello");
  EXPECT_EQ(g_committed, std::vector<WORD>{8});

  // Loading again shows the record; committing it unchanged reports nothing.
  EXPECT_EQ(Send(panel, kPanelLoad, &variableBlock_), 1);
  char text[64] = {};
  GetDlgItemText(panel, IDC_VARIABLE_VALUE, text, sizeof text);
  EXPECT_STREQ(text, "hello");
  // An unchanged commit must leave the very same record in place, so the pointer is compared and
  // not just the contents.
  const BYTE* before = options_;
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_EQ(options_, before);
  EXPECT_EQ(g_committed.size(), 1U);

  SelectType(panel, 2);
  SetDlgItemText(panel, IDC_VARIABLE_VALUE, "1/2/94");
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  // Read through `options_` again, since a changed commit may have replaced the record. The date
  // is kept as the text typed, not in converted form.
  std::memcpy(&type, options_, 2);
  EXPECT_EQ(type, 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(options_ + 2), "1/2/94");
  EXPECT_EQ(g_committed, (std::vector<WORD>{8, 8}));
  DestroyWindow(panel);
  FreeSubmemChecked(options_);
}

TEST_F(OptionPanels, AVariableCommitThatDoesNotConvertKeepsThePanelAndTheRow) {
  HWND panel = VariablePanel();
  ASSERT_NE(panel, nullptr);
  SelectType(panel, 0);
  SetDlgItemText(panel, IDC_VARIABLE_VALUE, "abc");
  // No validate message is sent first: the commit itself checks the value and shows the message.
  EXPECT_EQ(Send(panel, kPanelCommit), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{32997});
  EXPECT_TRUE(IsWindowVisible(panel)) << "the panel stays with its fault";
  EXPECT_EQ(g_edit.lastCommitSucceeded, 0);
  EXPECT_EQ(options_, nullptr);
  EXPECT_TRUE(g_committed.empty());

  SetDlgItemText(panel, IDC_VARIABLE_VALUE, "42");
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_EQ(g_committed, std::vector<WORD>{8});
  // Cleared by hand so that the 1 found afterwards can only come from this commit, which has
  // nothing to store and sends no notice.
  g_edit.lastCommitSucceeded = 0;
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_EQ(g_edit.lastCommitSucceeded, 1) << "accepted without a change";
  EXPECT_EQ(g_committed.size(), 1U);
  DestroyWindow(panel);
  FreeSubmemChecked(options_);
}

TEST_F(OptionPanels, APixelanePanelWithoutObjectClassesMarksItsBlock) {
  PixelanePanelBlock block{1, nullptr, doc_->pool, 0, 0};
  HWND panel = Panel(IDD_FLDDEF_PIXELANE, PixelaneOptionsPanelProc, &block);
  ASSERT_NE(panel, nullptr);
  // Checked before any message is sent, so the mark is already made while the panel is being
  // created. Without classes the list doesn't even hold "(None)".
  EXPECT_EQ(block.state, kPixelaneNoObjectClasses);
  EXPECT_EQ(SendDlgItemMessage(panel, IDC_PIXELANE_OBJECT_TYPES, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Send(panel, kPanelValidate), 1);
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_EQ(block.objectType, nullptr);
  EXPECT_TRUE(g_committed.empty());
  DestroyWindow(panel);
}

TEST_F(OptionPanels, APixelaneCommitTakesTheChosenClassOrDropsIt) {
  // Must be installed before the panel is created, because the list is already filled when `Panel`
  // returns.
  SetInsertableClassLister(TwoClasses);
  PixelanePanelBlock block{1, nullptr, doc_->pool, 0, 0};
  HWND panel = Panel(IDD_FLDDEF_PIXELANE, PixelaneOptionsPanelProc, &block);
  ASSERT_NE(panel, nullptr);
  HWND list = GetDlgItem(panel, IDC_PIXELANE_OBJECT_TYPES);
  ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
  char first[64] = {};
  SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, "(None)");
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(IsWindowEnabled(list));

  // Nothing changed: no notice.
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_TRUE(g_committed.empty());

  // Entry 0 is "(None)", so the lister's two classes are entries 1 and 2.
  SendMessage(list, LB_SETCURSEL, 2, 0);
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  ASSERT_NE(block.objectType, nullptr);
  EXPECT_STREQ(block.objectType, "Sound.Clip");
  EXPECT_EQ(block.state, kPixelaneChanged);
  EXPECT_EQ(g_committed, std::vector<WORD>{16});

  // Loading again selects the block's type; OLE switched off drops the text.
  EXPECT_EQ(Send(panel, kPanelLoad, &block), 1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
  CheckDlgButton(panel, IDC_PIXELANE_ALLOW_OLE, BST_UNCHECKED);
  // CheckDlgButton changes the box without notifying the panel, so the click is sent separately;
  // handling it disables the list.
  SendMessage(panel, WM_COMMAND, MAKEWPARAM(IDC_PIXELANE_ALLOW_OLE, BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_PIXELANE_ALLOW_OLE)));
  EXPECT_FALSE(IsWindowEnabled(list));
  EXPECT_EQ(Send(panel, kPanelCommit), 1);
  EXPECT_EQ(block.objectType, nullptr);
  EXPECT_EQ(block.allowOle, 0);
  EXPECT_EQ(g_committed, (std::vector<WORD>{16, 16}));
  DestroyWindow(panel);
}

TEST_F(OptionPanels, TheFieldOptionTabsShowTheirPictureAboveTheLabel) {
  HWND tabs = Child("LISTBOX", "", 0, 10, 10, 90, 60);
  MEASUREITEMSTRUCT measure{};
  MeasureOptionTab(tabs, &measure);
  HDC screen = GetDC(tabs);
  TEXTMETRIC metrics{};
  GetTextMetrics(screen, &metrics);
  ReleaseDC(tabs, screen);
  // The height is a 16-pixel picture, one line of text and 2 spare pixels: a font 13 high gives
  // 31.
  EXPECT_EQ(measure.itemHeight, static_cast<UINT>(16 + metrics.tmHeight + 2));

  const int width = 90;
  const int height = static_cast<int>(measure.itemHeight);
  for (UINT tab = 0; tab < 4; ++tab) {
    for (UINT state : {0U, static_cast<UINT>(ODS_SELECTED)}) {
      SCOPED_TRACE(std::to_string(tab) + (state ? " selected" : ""));
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP surface = CreateBitmap(width, height, 1, 32, nullptr);
      HGDIOBJ old = SelectObject(dc, surface);
      DRAWITEMSTRUCT item{};
      item.CtlID = 106;
      item.itemID = tab;
      item.itemState = state;
      item.hDC = dc;
      item.rcItem = RECT{0, 0, width, height};
      DrawOptionTab(&item);
      const COLORREF background = GetSysColor(state ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      EXPECT_EQ(GetPixel(dc, 1, 1), background);
      // Some pixel of the picture's cell differs from the background, none outside it above the label.
      int drawn = 0;
      const int left = (width - 16) / 2;
      // The font height cancels out: (16 + 2 - 16) / 2 is 1 for any font, while `left` is (90 -
      // 16) / 2 = 37. The picture's cell therefore covers rows 1 to 16 and columns 37 to 52.
      const int top = (height - metrics.tmHeight - 16) / 2;
      for (int y = top; y < top + 16; ++y)
        for (int x = left; x < left + 16; ++x) drawn += GetPixel(dc, x, y) != background;
      EXPECT_GT(drawn, 8);
      for (int y = 0; y < top; ++y) EXPECT_EQ(GetPixel(dc, 2, y), background);
      // The bitmap must be selected out of the device context before it can be deleted.
      SelectObject(dc, old);
      DeleteObject(surface);
      DeleteDC(dc);
    }
  }
}

}  // namespace
