// A form of two objects that follow the named style Body, one still white as the style made it and
// one the user made red: Define Style, run on Body in the program's window with a properties panel
// of the tests' own, turns the style's fill grey; at OK the white object is grey and the red one
// red, in the pixels of the pane saved headless with UserSaveWindowPNG (left in velq-styles in the
// temporary folder). The Named Styles dialog's Apply follows the view's selection.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commdlg/ids.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "gdi.h"
#include "resource/catalogue/tests/driven_dialog.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "resource/styles/namedstylework.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/tests/namedstyles_testing.h"
#include "testing/picturecompare.h"
#include "user/screen.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

// Asked for with VELQUIST_DISPLAY=sdl, the tests' windows are the desktop's own, before any is made.
bool g_desktop = false;
class DesktopScreen : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* choice = std::getenv("VELQUIST_DISPLAY");
    if (choice == nullptr || std::string(choice) != "sdl") return;
    char program[] = "winmgr_namedstylehost_restyle";
    char* argv[] = {program, nullptr};
    g_desktop = UserOpenScreen(1, argv, "Velquist");
  }
};
[[maybe_unused]] ::testing::Environment* const g_desktopScreen =
    ::testing::AddGlobalTestEnvironment(new DesktopScreen);

using reporttest::TestObject;
using styletest::DocumentStyles;

constexpr LONG kPixel = 16 * 15;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kRed = RGB(0xE0, 0x20, 0x20);
constexpr WORD kBody = 1;

// The tests' object: it paints its fill and keeps its attributes and style in its entry, answering
// the colour, line and style messages as the base handler does.
LRESULT BoxAnswer(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  DrawAttributes& a = object->attributes;
  switch (message) {
    case kObjectPaint: {
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      HBRUSH brush = CreateSolidBrush(a.fillColour & 0x00FFFFFF);
      FillRect(DrawingDC, &r, brush);
      DeleteObject(brush);
      return 1;
    }
    case kObjectAttributes:
      if (flags & kObjectSetFlag)
        a = *reinterpret_cast<const DrawAttributes*>(parameter);
      else
        *reinterpret_cast<DrawAttributes*>(parameter) = a;
      return 1;
    case kObjectNamedStyle:
      if (flags & kObjectQueryFlag) return object->namedStyle;
      object->namedStyle = static_cast<LONG>(parameter);
      return 0;
    case kObjectColour: {
      DWORD* colour = (flags & 0x1)   ? &a.fillColour
                      : (flags & 0x2) ? &a.lineColour
                      : (flags & 0x8) ? &a.shadowColour
                                      : &a.textColour;
      if (flags & kObjectSetFlag) *colour = static_cast<DWORD>(parameter);
      return static_cast<LRESULT>(*colour);
    }
    case kObjectLine: {
      auto* line = reinterpret_cast<DrawAttributes*>(parameter);
      if (flags & kObjectSetFlag) {
        a.lineWidth = line->lineWidth;
        a.lineStyle = line->lineStyle;
        return 0;
      }
      line->lineWidth = a.lineWidth;
      line->lineStyle = a.lineStyle;
      return parameter;
    }
    default:
      return 0;
  }
}

// A properties panel whose colour map is the colours themselves.
LONG g_slots[16] = {};
int g_nextSlot = 0;
PropPanelSlots TestPanel() {
  PropPanelSlots slots;
  slots.openWindow = [](HWND, WORD, POINT, SIZE) { return g_nextSlot < 16 ? g_nextSlot++ : -1; };
  slots.openChoice = slots.openWindow;
  slots.slotValue = [](int slot, BOOL) { return slot >= 0 && slot < 16 ? g_slots[slot] : 0; };
  slots.setSlotValue = [](int slot, BOOL, LONG value) {
    if (slot >= 0 && slot < 16) g_slots[slot] = value;
    return value;
  };
  slots.colorMapIndex = [](COLORREF colour) { return static_cast<LONG>(colour); };
  slots.colorMapColor = [](LONG index) { return static_cast<COLORREF>(index); };
  return slots;
}

class NamedStyleRestyle : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(3));
    // After the program's start-up, which installs where documents keep their styles.
    styles_ = std::make_unique<DocumentStyles>(std::vector<std::string>{"Normal", "Body"});
    // Body gives its objects a white fill.
    RStyleSheet& body = styles_->At(kBody);
    body.styles[RStyleSheet::kObjectAttributes].setFlags |= RObjectStyle::kColour1;
    body.styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kFill] = kWhite;
    view_ = AddView(kViewForm, 100 * kPixel, 80 * kPixel, [](ViewRecord* v) {
      v->pageRect = LongRect{0, 0, 150 * kPixel, 100 * kPixel};
      v->printableRect = v->pageRect;
      v->bodyRect = v->pageRect;
      v->pagePitch = LongSize{150 * kPixel, 100 * kPixel};
      v->mainLayout->rect = LongRect{0, 0, 150 * kPixel, 100 * kPixel};
      v->secondFlags |= kViewHidesMargins;
    });
    ASSERT_NE(view_, nullptr);
    white_ = AddBox(LongRect{10 * kPixel, 10 * kPixel, 60 * kPixel, 50 * kPixel}, kWhite);
    red_ = AddBox(LongRect{80 * kPixel, 10 * kPixel, 130 * kPixel, 50 * kPixel}, kRed);
    Show(view_);
    const PropPanelSlots panel = TestPanel();
    SetPropPanelSlots(&panel);
  }
  void TearDown() override {
    SetPropPanelSlots(nullptr);
    g_nextSlot = 0;
    styles_.reset();
    ReportWindow::TearDown();
  }
  WORD AddBox(const LongRect& bounds, COLORREF fill) {
    TestObject* o = AddObject(view_, kPlacementRepeatedBody, bounds);
    o->answer = &BoxAnswer;
    ViewRecord* v = LockViewRecord(view_);
    const WORD index = v->pages[0].count;
    UnlockViewRecord(view_);
    Entry(index)->attributes.fillColour = fill;
    Entry(index)->namedStyle = namedstylework::StyleIdOf(kBody);
    return index;
  }
  // The entry of the page's object (the table may move as objects are added).
  ViewObjectEntry* Entry(WORD index) {
    ViewRecord* v = LockViewRecord(view_);
    ViewObjectEntry* entry = &v->pages[0].entries[index - 1];
    UnlockViewRecord(view_);
    return entry;
  }
  std::filesystem::path Snapshot(const std::string& name) {
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, 200, 120, TRUE);
    UserPumpUntilIdle();
    auto path = picturetest::PictureOutputDir("velq-styles") / name;
    EXPECT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
    return path;
  }
  // The colour painted at the middle of an object.
  COLORREF PaintedAt(const picturetest::Picture& picture, WORD object) {
    SetCurrentView(child_);
    const RECT r = ScaleViewRectToDc(GetObjectBounds(Entry(object)));
    const POINT middle{(r.left + r.right) / 2 / 15, (r.top + r.bottom) / 2 / 15};
    return picture.At(middle.x, middle.y);
  }

  std::unique_ptr<DocumentStyles> styles_;
  HANDLE view_ = nullptr;
  WORD white_ = 0;
  WORD red_ = 0;
};

TEST_F(NamedStyleRestyle, AFillTurnedGreyInDefineStyleTurnsTheWhiteObjectGreyAndLeavesTheRedOneRed) {
  const picturetest::Picture before(Snapshot("restyle-before.png"));
  ASSERT_TRUE(before.Ok());
  ASSERT_EQ(PaintedAt(before, white_), kWhite);
  ASSERT_EQ(PaintedAt(before, red_), kRed);
  const RStyleArray* held = &styles_->Array();
  {
    Driven<RDefineStyleDialog> dialog(
        [](HWND d) {
          auto* self = static_cast<RDefineStyleDialog*>(CWnd::FromHandlePermanent(d));
          ASSERT_TRUE(self->SwitchToPage(1));
          const SHORT fill = self->m_pages[1]->m_slots[RStyleBorderPage::kFillSlot];
          ASSERT_NE(fill, -1);
          EXPECT_EQ(GetPropPanelSlotValue(fill), static_cast<LONG>(kWhite))
              << "the swatch shows the style's fill";
          SetPropPanelSlotValue(fill, static_cast<LONG>(kGrey));
          PostMessage(d, WM_COMMAND, IDOK, 0);
        },
        CWnd::FromHandle(child_), namedstylework::StyleIdOf(kBody));
    EXPECT_EQ(dialog.DoModal(), kBody);
  }
  // The dialog's window has gone with it: the pane shows again.
  EXPECT_NE(&styles_->Array(), held) << "the document holds the edited copy";
  EXPECT_EQ(styles_->At(kBody).styles[RStyleSheet::kObjectAttributes].colours[RObjectStyle::kFill], kGrey);
  const picturetest::Picture after(Snapshot("restyle-after.png"));
  ASSERT_TRUE(after.Ok());
  EXPECT_EQ(PaintedAt(after, white_), kGrey);
  EXPECT_EQ(PaintedAt(after, red_), kRed);
  EXPECT_EQ(Entry(white_)->attributes.fillColour, kGrey);
  EXPECT_EQ(Entry(red_)->attributes.fillColour, kRed);
}

// What a user sees: Define Style opened on the form's style shows the style's name and its Font page.
// The dialog is saved as the window layer drew it; on the desktop (VELQUIST_DISPLAY=sdl) the
// desktop's own picture is taken too.
TEST_F(NamedStyleRestyle, DefineStyleOpensOnTheFormsStyleShowingItsFontPage) {
  styles_->At(kBody).dataFont.size = 14;
  AssignStringText(styles_->At(kBody).dataFont.face, "Arial");
  std::string name;
  std::string size;
  Driven<RDefineStyleDialog> dialog(
      [&](HWND d) {
        auto* self = static_cast<RDefineStyleDialog*>(CWnd::FromHandlePermanent(d));
        EXPECT_EQ(self->m_currentPage, 0);
        char text[64] = "";
        GetDlgItemText(d, RDefineStyleDialog::kNameBox, text, sizeof text);
        name = text;
        GetDlgItemText(self->m_pages[0]->Window(), IDC_FONTDLG_SIZE, text, sizeof text);
        size = text;
        ShowWindow(d, SW_SHOW);
        UserPumpUntilIdle();
        const auto dir = picturetest::PictureOutputDir("velq-styles");
        EXPECT_TRUE(UserSaveWindowPNG(d, (dir / "define-style-font.png").c_str()));
        if (g_desktop) {
          const std::string grab = "import -window root " + (dir / "define-style-desktop.png").string();
          EXPECT_EQ(std::system(grab.c_str()), 0);
        }
        PostMessage(d, WM_COMMAND, IDCANCEL, 0);
      },
      CWnd::FromHandle(child_), namedstylework::StyleIdOf(kBody));
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(name, "Body");
  EXPECT_EQ(size, "14");
}

TEST_F(NamedStyleRestyle, ApplyWaitsForASelectionAndGivesTheSelectedObjectsTheStyle) {
  Entry(white_)->namedStyle = kNoStyleId;
  Entry(red_)->namedStyle = kNoStyleId;
  std::vector<bool> applyEnabled;
  Driven<RNamedStylesDialog> dialog(
      [&](HWND d) {
        auto select = [&](int place) {
          SendDlgItemMessage(d, RNamedStylesDialog::kStyleList, LB_SETCURSEL, static_cast<WPARAM>(place), 0);
          SendMessage(d, WM_COMMAND, MAKEWPARAM(RNamedStylesDialog::kStyleList, LBN_SELCHANGE), 0);
        };
        select(1);
        applyEnabled.push_back(IsWindowEnabled(GetDlgItem(d, RNamedStylesDialog::kApply)) != FALSE);
        SetCurrentView(child_);
        Entry(white_)->selected = 1;
        select(1);
        applyEnabled.push_back(IsWindowEnabled(GetDlgItem(d, RNamedStylesDialog::kApply)) != FALSE);
        SendMessage(d, WM_COMMAND, MAKEWPARAM(RNamedStylesDialog::kApply, BN_CLICKED), 0);
        PostMessage(d, WM_COMMAND, IDOK, 0);
      },
      child_);
  SetCurrentView(child_);
  dialog.DoModal();
  EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(Entry(white_)->namedStyle, namedstylework::StyleIdOf(kBody));
  EXPECT_EQ(Entry(red_)->namedStyle, kNoStyleId);
}

}  // namespace
