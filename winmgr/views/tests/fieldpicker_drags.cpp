// The field picker over a real frame and its table, driven by injected mouse input: new fields
// listed alone after a field definition from browse, dragged onto the form as field objects, the
// list going back to all fields once emptied; the drag label of three fields; no drop outside the
// frame; the question asked when the picker of new fields closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/reconcile.h"
#include "display.h"
#include "user/input.h"
#include "user/testing.h"
#include "winmgr/objects/addfield_ids.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldpicker.h"
#include "winmgr/views/tests/designwindow_testing.h"

namespace {

using designtest::kInch;
using designtest::kPixel;

int g_asked = 0;
BOOL g_answerBrowse = FALSE;
BOOL AnswerQuestion(HWND, BOOL*) {
  ++g_asked;
  return g_answerBrowse;
}

class FieldPicker : public designtest::DesignWindow {
 protected:
  void SetUp() override {
    DesignWindow::SetUp();
    g_asked = 0;
    g_answerBrowse = FALSE;
    previousQuestion_ = SetPickerBrowseQuestion(&AnswerQuestion);
  }
  void TearDown() override {
    SetPickerBrowseQuestion(previousQuestion_);
    DesignWindow::TearDown();
  }

  // The form in browse, its objects gone, two of the table's fields marked as a field definition
  // marks the fields it added, and the picker told.
  void DefineTwoFieldsFromBrowse() {
    ASSERT_TRUE(OpenDesign(false, false));
    ClearPage();
    SetCurrentView(child_);
    ASSERT_NE(State()->modeWord & kViewModeBrowse, 0);
    Document()->tables[0].fields[1].options |= kOptionCollectMark;
    Document()->tables[0].fields[2].options |= kOptionCollectMark;
    NoteNewFields(Document(), 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  void ClearPage() {
    SetCurrentView(child_);
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    for (WORD i = page.count; i >= 1; --i)
      if (page.entries[i - 1].handler) UnlinkViewObject(i, FALSE, TRUE);
    boxes_.clear();
  }
  RFieldPickerDlg* Picker() {
    SetCurrentView(child_);
    return static_cast<RFieldPickerDlg*>(State()->fieldPicker);
  }
  HWND List() { return ::GetDlgItem(Picker()->m_hWnd, IDC_PICKER_FIELDS); }
  POINT Entry(int i) {
    POINT p{20, Picker()->FieldList().GetItemHeight(0) * i + 2};
    ::ClientToScreen(List(), &p);
    return p;
  }
  // A pane point of the view, on the screen.
  POINT Screen(LONG x, LONG y) {
    const LPARAM at = At(x, y);
    POINT p{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    ::ClientToScreen(Pane(), &p);
    return p;
  }
  static void Mouse(POINT p, UserMouseEvent event) {
    UserAdvanceClock(1000);
    UserInjectMouse(p.x, p.y, event);
    UserPumpUntilIdle();
  }
  // Presses on entry i, moves out of the list in steps and over the point.
  void DragTo(int entry, POINT to) {
    Mouse(Entry(entry), kMouseLeftDown);
    Mouse(POINT{Entry(entry).x + 30, Entry(entry).y + 30}, kMouseMove);
    Mouse(POINT{(Entry(entry).x + to.x) / 2, (Entry(entry).y + to.y) / 2}, kMouseMove);
    Mouse(to, kMouseMove);
  }
  // The field objects of the page with the field each shows and its left and top.
  struct Placed {
    DWORD field;
    LongRect rect;
  };
  std::vector<Placed> FieldObjects() {
    std::vector<Placed> found;
    SetCurrentView(child_);
    ViewObjectTable& page = CurrentViewRecord()->pages[0];
    for (WORD i = 1; i <= page.count; ++i) {
      ViewObjectEntry* e = &page.entries[i - 1];
      if (e->handler && SendObjectMessage(e, kObjectGetKind, 0, 0) == kObjectKindField)
        found.push_back(
            {static_cast<DWORD>(SendObjectMessage(e, kObjectAttachedField, kObjectQueryFlag, 0)), e->rect});
    }
    return found;
  }

  PickerBrowseQuestion previousQuestion_ = nullptr;
};

TEST_F(FieldPicker, NewFieldsFromBrowseOpenDesignWithOnlyThemListed) {
  DefineTwoFieldsFromBrowse();
  EXPECT_NE(State()->modeWord & kViewModeDesign, 0);
  ASSERT_NE(Picker(), nullptr);
  EXPECT_TRUE(IsFieldPickerShown(Picker()));
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerNewFields);
  ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(List(), LB_GETITEMDATA, 0, 0)), MakeFieldId(1, 2));
  EXPECT_EQ(static_cast<DWORD>(SendMessage(List(), LB_GETITEMDATA, 1, 0)), MakeFieldId(1, 3));
  char text[64] = "";
  SendMessage(List(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "NAME");
  // The new marks are cleared: a second definition adds nothing.
  EXPECT_EQ(Document()->tables[0].fields[1].options & kOptionCollectMark, 0);
  // The table combo waits for the all-fields mode; the window sits at the frame's bottom right.
  EXPECT_FALSE(IsWindowEnabled(::GetDlgItem(Picker()->m_hWnd, IDC_PICKER_TABLES)));
  RECT frame{};
  RECT own{};
  GetWindowRect(MainFrameWindow, &frame);
  GetWindowRect(Picker()->m_hWnd, &own);
  EXPECT_LT(own.right, frame.right);
  EXPECT_GT(own.right, frame.right - 60);
  EXPECT_LT(own.bottom, frame.bottom);
  EXPECT_GT(own.bottom, frame.bottom - 80);
}

TEST_F(FieldPicker, BothDraggedBecomeFieldObjectsAtTheDropPointsAndTheListGoesBackToAllFields) {
  DefineTwoFieldsFromBrowse();
  ASSERT_NE(Picker(), nullptr);
  const POINT first = Screen(kInch, kInch / 2);
  const POINT second = Screen(kInch, kInch + kInch / 2);
  DragTo(0, first);
  EXPECT_TRUE(Picker()->FieldList().IsDropPossible());
  Mouse(first, kMouseLeftUp);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 1) << "a placed new field leaves the list";
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerNewFields);
  DragTo(0, second);
  Mouse(second, kMouseLeftUp);
  UserPumpUntilIdle();
  const std::vector<Placed> placed = FieldObjects();
  ASSERT_EQ(placed.size(), 2U);
  EXPECT_EQ(placed[0].field, MakeFieldId(1, 2));
  EXPECT_EQ(placed[1].field, MakeFieldId(1, 3));
  EXPECT_LT(placed[0].rect.top, placed[1].rect.top);
  EXPECT_NEAR(placed[0].rect.left, kInch, 4 * kPixel);
  EXPECT_NEAR(placed[0].rect.top, kInch / 2.0, 4 * kPixel);
  EXPECT_NEAR(placed[1].rect.top, kInch * 1.5, 4 * kPixel);
  // Emptied, the picker opened for the new fields lists the table's fields again.
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerAllFields);
  EXPECT_EQ(Picker()->NewFields().GetSize(), 0);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(IsWindowEnabled(::GetDlgItem(Picker()->m_hWnd, IDC_PICKER_TABLES)));
  // Cut below Field Definition: both mode buttons hidden.
  EXPECT_FALSE(IsWindowVisible(::GetDlgItem(Picker()->m_hWnd, IDC_PICKER_SHOW_ALL)));
  EXPECT_FALSE(IsWindowVisible(::GetDlgItem(Picker()->m_hWnd, IDC_PICKER_SHOW_NEW)));
  // Browse hides the picker, design shows it again.
  SetViewMode(kViewModeBrowse, FALSE);
  EXPECT_FALSE(IsFieldPickerShown(Picker()));
  SetViewMode(kViewModeDesign, FALSE);
  EXPECT_TRUE(IsFieldPickerShown(Picker()));
}

TEST_F(FieldPicker, ThreeDraggedFieldsShowTheFirstDotsAndTheLastOutsideTheFrameNothingDrops) {
  ASSERT_TRUE(OpenDesign(false, true));
  ClearPage();
  ASSERT_NE(MakeOrDestroyFieldPicker(TRUE), nullptr);
  UserPumpUntilIdle();
  ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 4);
  Mouse(Entry(0), kMouseLeftDown);
  Mouse(Entry(0), kMouseLeftUp);
  UserInjectKey(VK_SHIFT, true);
  Mouse(Entry(2), kMouseLeftDown);
  Mouse(Entry(2), kMouseLeftUp);
  UserInjectKey(VK_SHIFT, false);
  UserPumpUntilIdle();
  DragTo(0, Screen(kInch, kInch));
  RDragLabel* label = Picker()->FieldList().GetDragLabel();
  ASSERT_NE(label, nullptr);
  char text[128] = "";
  GetWindowText(label->GetHandle(), text, sizeof text);
  EXPECT_STREQ(text, "ID...AMOUNT");
  EXPECT_TRUE(Picker()->FieldList().IsDropPossible());
  HCURSOR dropCursor = GetCursor();
  ASSERT_NE(dropCursor, nullptr);
  // Beyond the frame's right edge, on the bare screen.
  RECT frame{};
  GetWindowRect(MainFrameWindow, &frame);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  ASSERT_LT(frame.right + 20, screenWidth) << "the screen has room beside the frame";
  const POINT outside{frame.right + 10, (frame.top + frame.bottom) / 2};
  Mouse(outside, kMouseMove);
  EXPECT_FALSE(Picker()->FieldList().IsDropPossible());
  HCURSOR noDropCursor = GetCursor();
  EXPECT_NE(noDropCursor, nullptr);
  EXPECT_NE(noDropCursor, dropCursor);
  EXPECT_FALSE(IsWindowVisible(label->GetHandle()));
  // Back over the form the label and the drop cursor come back; out again, released there.
  Mouse(Screen(kInch, kInch), kMouseMove);
  EXPECT_TRUE(IsWindowVisible(label->GetHandle()));
  EXPECT_EQ(GetCursor(), dropCursor);
  Mouse(outside, kMouseMove);
  EXPECT_EQ(GetCursor(), noDropCursor);
  Mouse(outside, kMouseLeftUp);
  EXPECT_TRUE(FieldObjects().empty());
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 4) << "all fields stay listed";
}

TEST_F(FieldPicker, ClosingThePickerOfNewFieldsAsksWhetherToBrowseUnlessTheViewSaysNot) {
  DefineTwoFieldsFromBrowse();
  ASSERT_NE(Picker(), nullptr);
  g_answerBrowse = TRUE;
  SendMessage(Picker()->m_hWnd, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(g_asked, 1);
  SetCurrentView(child_);
  EXPECT_NE(State()->modeWord & kViewModeBrowse, 0) << "Browse goes back to browsing";
  EXPECT_FALSE(IsFieldPickerShown(Picker()));
  // Suppressed by the view: no question.
  MakeOrDestroyFieldPicker(FALSE);
  Document()->tables[0].fields[3].options |= kOptionCollectMark;
  State()->flagWord |= kViewNoPickerQuestion;
  NoteNewFields(Document(), 0);
  ASSERT_NE(Picker(), nullptr);
  SendMessage(Picker()->m_hWnd, WM_CLOSE, 0, 0);
  UserPumpUntilIdle();
  EXPECT_EQ(g_asked, 1);
  SetCurrentView(child_);
  EXPECT_NE(State()->modeWord & kViewModeDesign, 0);
}

TEST_F(FieldPicker, ShowAllFieldsKeepsTheUnplacedNewFieldsForShowNewFields) {
  DefineTwoFieldsFromBrowse();
  ASSERT_NE(Picker(), nullptr);
  DragTo(0, Screen(kInch, kInch / 2));
  Mouse(Screen(kInch, kInch / 2), kMouseLeftUp);
  SendMessage(Picker()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PICKER_SHOW_ALL, BN_CLICKED), 0);
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerAllFields);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 4);
  SendMessage(Picker()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PICKER_SHOW_NEW, BN_CLICKED), 0);
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerNewFields);
  ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(List(), LB_GETITEMDATA, 0, 0)), MakeFieldId(1, 3));
}

DWORD g_definedFrom = 0;
DWORD DefineGrp(DWORD fieldId, WORD) {
  g_definedFrom = fieldId;
  return MakeFieldId(1, 4);
}
DWORD DefineNothing(DWORD, WORD) {
  return kNoField;
}

TEST_F(FieldPicker, FieldDefinitionFromThePickerSelectsTheFieldItComesBackWith) {
  ASSERT_TRUE(OpenDesign(false, true));
  ASSERT_NE(MakeOrDestroyFieldPicker(TRUE), nullptr);
  UserPumpUntilIdle();
  Mouse(Entry(1), kMouseLeftDown);
  Mouse(Entry(1), kMouseLeftUp);
  const PickerFieldDefinition previous = SetPickerFieldDefinition(&DefineGrp);
  SendMessage(Picker()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PICKER_DEFINE, BN_CLICKED), 0);
  EXPECT_EQ(g_definedFrom, MakeFieldId(1, 2)) << "the definition starts at the field listed";
  EXPECT_TRUE(IsWindowEnabled(MainFrameWindow)) << "the frame is enabled again";
  ASSERT_EQ(SendMessage(List(), LB_GETSELCOUNT, 0, 0), 1);
  const auto caret = SendMessage(List(), LB_GETCARETINDEX, 0, 0);
  EXPECT_EQ(static_cast<DWORD>(SendMessage(List(), LB_GETITEMDATA, static_cast<WPARAM>(caret), 0)),
            MakeFieldId(1, 4));
  // Cancelled: the list stays as it was.
  SetPickerFieldDefinition(&DefineNothing);
  SendMessage(Picker()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PICKER_DEFINE, BN_CLICKED), 0);
  EXPECT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 4);
  SetPickerFieldDefinition(previous);
}

TEST_F(FieldPicker, AFieldTheFieldDefinitionAddsToTheTableComesToThePickerAlone) {
  ASSERT_TRUE(OpenDesign(false, false));
  ClearPage();
  SetCurrentView(child_);
  DocumentData* live = Document();
  DocumentData* copy = CopyDocumentData(live, 0, FALSE);
  ASSERT_NE(copy, nullptr);
  // As the dialog adds a new row's field to its working copy.
  FieldDescriptor added{};
  added.type = 1;
  added.length = 12;
  lstrcpyn(added.name, "EXTRA", kFieldNameRoom);
  added.options = kOptionCollectMark;
  const DWORD id = AddFieldToTable(&added, copy, 1);
  ASSERT_NE(id, 0u);
  ApplyRestructuredTables(live, copy);
  SetCurrentView(child_);
  NoteNewFields(Document(), id);
  UserPumpUntilIdle();
  ASSERT_NE(Picker(), nullptr);
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerNewFields);
  ASSERT_EQ(SendMessage(List(), LB_GETCOUNT, 0, 0), 1);
  char text[64] = "";
  SendMessage(List(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "EXTRA");
  // The table's file has the field, as an independent reader sees it.
  const std::string check =
      "/usr/bin/python3 -c \"import dbfread,sys; "
      "sys.exit(0 if 'EXTRA' in dbfread.DBF(sys.argv[1]).field_names else 1)\" " +
      (folder_ / "CUSTOMER.DBF").string();
  EXPECT_EQ(std::system(check.c_str()), 0);
}

// In a real window under Xvfb with openbox, driven by xdotool: the picker of two new fields over the
// form, each dragged onto it, and the form in browse showing the record's values in them.
class FieldPickerOnScreen : public FieldPicker {};

TEST_F(FieldPickerOnScreen, DraggedFieldsShownOnARealDisplay) {
  const char* png = getenv("VELQ_FIELDPICKER_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FIELDPICKER_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  DefineTwoFieldsFromBrowse();
  ASSERT_NE(Picker(), nullptr);
  State()->displayFlags &= static_cast<WORD>(~kViewSnapToGrid);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Settle([] { return false; });
  Keep(png, "picker");
  const POINT targets[2] = {Screen(kInch, kInch / 3), Screen(kInch, kInch)};
  for (int i = 0; i < 2; ++i) {
    const size_t before = FieldObjects().size();
    Run(DragScript(Entry(0), targets[i], 5), [&] { return FieldObjects().size() > before; });
    ASSERT_EQ(FieldObjects().size(), before + 1) << "drag " << i;
  }
  EXPECT_EQ(Picker()->GetPickerMode(), kPickerAllFields);
  Keep(png, "dropped");
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_BROWSE, 0);
  Settle([] { return false; });
  SetCurrentView(child_);
  EXPECT_NE(State()->modeWord & kViewModeBrowse, 0);
  InvalidateRect(Pane(), nullptr, TRUE);
  Settle([] { return false; });
  Keep(png, "browse");
}

}  // namespace
