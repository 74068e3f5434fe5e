// Design decorations on a real X screen (Xvfb with openbox, through views/tests/browse_xvfb.sh), on
// the form over MEMBERS: the rulers with the text ruler's markers while a text is edited, its
// first-line marker dragged with xdotool moving the first line, the Align dialog over two fields and
// the fields lined up on its Left, and Define Radio Buttons opened on a field's three values whose OK
// makes three grouped radio buttons. The screens are kept in the temporary folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "display.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/framework/optionbutton.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/aligndialog.h"
#include "winmgr/views/aligndialog_ids.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/definebuttons_ids.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/textrulersync.h"
#include "winmgr/views/viewrulers.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwndproc.h"

namespace {

using namespace formtest;

class DesignDecorations : public FormObjects {
 protected:
  void Settle(int rounds) { SettleOnScreen(rounds); }
  // A screen kept in the temporary folder under the suffix, for a look.
  void Screen(const std::string&, const char* suffix) {
    Settle(4);
    const char* folder = getenv("TMPDIR");
    const std::string path =
        std::string(folder ? folder : "/tmp") + "/velquist-decorations" + suffix + ".png";
    EXPECT_EQ(std::system(("import -window root " + path).c_str()), 0);
  }
  WORD Field(DWORD field, LONG left, LONG top) {
    LongRect rect{left, top, left, top};
    FieldObjectCreation creation{field, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
  LongRect BoundsOf(WORD index) {
    SetCurrentView(child_);
    ViewObjectEntry* o = Object(index);
    SelectObjectPanelOrigin(&o->placement);
    return GetObjectBounds(o);
  }
};

TEST_F(DesignDecorations, RulersAlignAndRadioButtonsOnARealDisplay) {
  const char* png = getenv("VELQ_DECORATIONS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_DECORATIONS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenMembers());
  ShowForm();
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  Settle(5);
  SetCurrentView(child_);
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign | kViewShowRulers;
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  LayoutViewWindow(child_);
  Settle(5);
  const std::string shot = png;

  // A text edited in place with its indents and three stops: the top ruler shows them.
  SetCurrentView(child_);
  CurrentViewRecord()->defaults.font.size = 12 * 20;
  const TextObjectCreation creation{LongRect{kInch, kInch / 4, 6 * kInch, kInch / 2}, ""};
  const WORD text = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(text, 0);
  SelectObjectPanelOrigin(&Object(text)->placement);
  ASSERT_EQ(SendObjectMessage(Object(text), kObjectEndEditing, kTextEditStart, 0), 1);
  HWND edit = TextObjectEditWindow(Object(text));
  ASSERT_NE(edit, nullptr);
  // The text first: a text set whole starts from the paragraph defaults.
  SetWindowText(edit, "Name\tSize\tPaid");
  std::vector<BYTE> stops(42, 0);
  for (size_t i = 0; i < 3; ++i) {
    const size_t pixels = 96 * (i + 1);
    stops[i * 3] = kTcLeftStop;
    stops[i * 3 + 1] = static_cast<BYTE>(pixels & 0xFF);
    stops[i * 3 + 2] = static_cast<BYTE>(pixels >> 8);
  }
  SendMessage(edit, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(stops.data()));
  const WORD indents[3] = {360, 720, static_cast<WORD>(-180)};
  SendMessage(edit, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(indents));
  // The view follows the edit on the ruler after its next design message.
  SendMessage(Pane(), WM_COMMAND, 0, 0);
  ViewTextRuler* ruler = GetViewTextRuler(GetDlgItem(child_, kHorizontalRulerId));
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(ruler->textControl, edit);
  EXPECT_EQ(ruler->tabStops.GetCount(), 3);
  RECT client{};
  GetClientRect(GetDlgItem(child_, kHorizontalRulerId), &client);
  EXPECT_EQ(ruler->rect.right - ruler->rect.left, client.right) << "the markers' root covers the ruler";
  // A stop an inch apart each, from the text's edge.
  std::vector<LONG> places;
  for (POSITION at = ruler->tabStops.GetHeadPosition(); at != nullptr;)
    places.push_back(static_cast<const mmBaseWin*>(ruler->tabStops.GetNext(at))->rect.right);
  ASSERT_EQ(places.size(), 3U);
  EXPECT_EQ(places[1] - places[0], 96);
  EXPECT_EQ(places[2] - places[1], 96);
  Screen(shot, "-ruler");

  // The first-line marker dragged an inch right with xdotool: the first line follows, the left
  // indent stays.
  HWND rulerWindow = GetDlgItem(child_, kHorizontalRulerId);
  POINT from{ruler->firstLine->rect.left + 2, ruler->firstLine->rect.top + 2};
  ClientToScreen(rulerWindow, &from);
  const auto moveTo = [](LONG x, LONG y) {
    return "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + "; sleep 0.3; ";
  };
  const std::string drag = moveTo(from.x, from.y) + "xdotool mousedown 1; sleep 0.3; " +
                           moveTo(from.x + 48, from.y) + moveTo(from.x + 96, from.y) + "xdotool mouseup 1";
  ASSERT_EQ(std::system(("(" + drag + ") &").c_str()), 0);
  const auto firstLineOffset = [edit] {
    std::array<WORD, 3> words{};
    SendMessage(edit, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(words.data()));
    return words;
  };
  for (int round = 0; round < 100 && static_cast<SHORT>(firstLineOffset()[2]) == -180; ++round) Settle(1);
  const std::array<WORD, 3> moved = firstLineOffset();
  EXPECT_EQ(moved[0], 360) << "the left indent stays";
  EXPECT_EQ(static_cast<SHORT>(moved[2]), -180 + 1440) << "the first line an inch further right";
  Screen(shot, "-firstline");

  // Two fields selected, the Align dialog open on them; its Left lines them up.
  SetCurrentView(child_);
  SelectObjectPanelOrigin(&Object(text)->placement);
  SendObjectMessage(Object(text), kObjectEndEditing, kTextEditEnd, 0);
  SendMessage(Pane(), WM_COMMAND, 0, 0);
  EXPECT_EQ(ruler->textControl, nullptr) << "the markers go with the edit";
  const WORD name = Field(kNameField, kInch, kInch);
  const WORD size = Field(kSizeField, 2 * kInch, kInch + kInch / 2);
  ASSERT_NE(name, 0);
  ASSERT_NE(size, 0);
  DeselectAllObjects();
  ToggleObjectSelection(name, 0);
  ToggleObjectSelection(size, kSelectExtendShift);
  WORD word = 0x0003;
  ASSERT_TRUE(RegisterOptionButtonClass(ProgramInstance));
  HWND align = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(IDD_ALIGN), MainFrameWindow,
                                 &AlignDialogProc, reinterpret_cast<LPARAM>(&word));
  ASSERT_NE(align, nullptr);
  ShowWindow(align, SW_SHOW);
  CheckDlgButton(align, IDC_ALIGN_H_NONE, BST_UNCHECKED);
  CheckDlgButton(align, IDC_ALIGN_H_LEFT, BST_CHECKED);
  InvalidateRect(GetDlgItem(align, IDC_ALIGN_SAMPLE), nullptr, TRUE);
  Screen(shot, "-align");
  SendMessage(align, WM_COMMAND, IDOK, 0);
  DestroyWindow(align);
  EXPECT_EQ(word & 0x00F8, 0x08) << "Left";
  SetCurrentView(child_);
  EXPECT_EQ(AlignSelectionWith(word), 2);
  EXPECT_EQ(BoundsOf(name).left, BoundsOf(size).left);
  Screen(shot, "-aligned");

  // Define Radio Buttons on a field listing S, M and L: its three rows become three grouped buttons.
  const WORD sizes = Field(kSizeField, 4 * kInch, kInch);
  ASSERT_NE(sizes, 0);
  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kValueListHead + 3 * 2);
  auto* bytes = static_cast<BYTE*>(GlobalLock(list));
  bytes[0] = 3;
  bytes[2] = 2;
  bytes[4] = 'S';
  bytes[6] = 'M';
  bytes[8] = 'L';
  GlobalUnlock(list);
  FieldBlockOf(Object(sizes))->ownList = list;
  DefineButtonsRecord record;
  record.object = Object(sizes);
  record.fieldId = kSizeField;
  record.bounds = BoundsOf(sizes);
  HWND define = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(IDD_DEFINE_RADIO_BUTTONS), MainFrameWindow,
                                  &DefineButtonsDlgProc, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(define, nullptr);
  ShowWindow(define, SW_SHOW);
  Screen(shot, "-define");
  SendMessage(define, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  if (IsWindow(define)) DestroyWindow(define);
  SetCurrentView(child_);
  std::vector<WORD> groups;
  for (WORD i = 1; i <= CurrentViewRecord()->pages[0].count; ++i)
    if (Object(i)->selected && SendObjectMessage(Object(i), kObjectGetKind, 0, 0) == kObjectKindGroup)
      groups.push_back(i);
  ASSERT_EQ(groups.size(), 1U);
  const std::vector<ViewObjectEntry*> members = ButtonSetMembers(Object(groups[0]));
  ASSERT_EQ(members.size(), 3U);
  std::vector<std::string> values;
  for (ViewObjectEntry* member : members) {
    char on[kCheckBoxTextRoom] = {};
    GetCheckBoxValues(member, nullptr, on, nullptr);
    values.emplace_back(on);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"S", "M", "L"}));
  InvalidateRect(Pane(), nullptr, TRUE);
  Screen(shot, "-radio");
  EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
