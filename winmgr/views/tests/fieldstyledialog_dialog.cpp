// Field Style and Checkbox Style over the members' form in design: the lists open on the object's
// table and field with its label and borders; another field takes the label that followed the old
// name (not one the user typed); OK reports only what changed; without a field the lists and OK are
// off; "Field Definition..." selects what the definition chose; "Font..." opens Text Style on the
// data font; a named style gives its label settings. The sample: the object drawn centred in a
// bitmap, and in the dialog inside the white area of its box. In a real window the dialog is saved
// for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylevalues.h"
#include "display.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/styles/textstyledialog_ids.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/fieldstyledialog.h"
#include "winmgr/views/fieldstyledialog_ids.h"
#include "winmgr/views/objectpreview.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace formtest;

// Both globals outlive a test, so a test that presses the definition button sets the answer first.
// A nonzero answer is the field the definition chose; 0 means it was cancelled.
DWORD g_definitionAnswer = 0;
DWORD g_definitionAsked = 0;
// Takes the place of the field definition while the fixture runs, so the button can be pressed
// without a second dialog coming up. It notes the field it was started on.
DWORD AnswerDefinition(DWORD field) {
  g_definitionAsked = field;
  return g_definitionAnswer;
}

// The box around the pixels darker than light grey, empty (left > right) when there are none.
RECT DarkArea(HDC dc, const RECT& within) {
  // Starts inside out so that the first dark pixel sets all four sides. For an area of 0, 0, 400,
  // 200 it starts as 400, 200, -1, -1, and stays so when nothing is dark. Right and bottom are the
  // last dark pixels themselves, unlike an ordinary RECT, so a width is right - left + 1.
  RECT found{within.right, within.bottom, within.left - 1, within.top - 1};
  for (int y = within.top; y < within.bottom; ++y)
    for (int x = within.left; x < within.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      // The three channels are summed against 480: silver (3 * 0xC0 = 576) is passed over, while
      // pure red (255) counts as dark. A pixel GetPixel cannot read comes back as CLR_INVALID,
      // whose channels are all 255, and is passed over too.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 0xA0) continue;
      found.left = std::min<LONG>(found.left, x);
      found.top = std::min<LONG>(found.top, y);
      found.right = std::max<LONG>(found.right, x);
      found.bottom = std::max<LONG>(found.bottom, y);
    }
  return found;
}

// Each test makes a field object in design, fills a record from it, opens the dialog on that
// record and drives it by messages. The results are read back from the same record.
class FieldStyle : public FormObjects {
 protected:
  void SetUp() override {
    FormObjects::SetUp();
    // A fatal failure or skip in the base only returns from the base's own SetUp, so it has to be
    // asked for here before going on.
    if (HasFatalFailure() || IsSkipped()) return;
    kept_ = ProgramInstance;
    if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
    before_ = SetFieldStyleDefinitionRunner(&AnswerDefinition);
  }
  void TearDown() override {
    // OK only hides this modeless dialog, so the window still has to be destroyed. A test that
    // destroys it itself sets dialog_ to null, which keeps this from destroying it twice.
    if (dialog_) DestroyWindow(dialog_);
    SetFieldStyleDefinitionRunner(before_);
    ProgramInstance = kept_;
    FormObjects::TearDown();
  }
  bool OpenDesign() {
    if (!OpenMembers()) return false;
    ShowForm();
    // The calls below name no window and work on the current view, so the form has to be made
    // current first.
    SetCurrentView(child_);
    GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
    return SetViewMode(kViewModeDesign, TRUE) == 1;
  }
  // The flag word carries the label bits and, in its low four bits, the borders: 0x0003 is top and
  // bottom, 0x000F all four. The tests take a result of 0 as failure.
  WORD Field(DWORD field, WORD flagWord) {
    LongRect rect{kInch, kInch, kInch, kInch};
    FieldObjectCreation creation{field, 0, &rect, flagWord, DrawAttributes{}, kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
  // The dialog is modeless, so the call returns at once and the test can work the controls. It
  // gets the record by address, so the record has to live as long as the dialog is being driven.
  HWND Open(FieldStyleRecord* record) {
    SetCurrentView(child_);
    dialog_ = CreateDialogParam(ProgramInstance,
                                MAKEINTRESOURCE(record->checkBox ? IDD_CHECKBOX_STYLE : IDD_FIELD_STYLE),
                                MainFrameWindow, &FieldStyleDlgProc, reinterpret_cast<LPARAM>(record));
    return dialog_;
  }
  std::string Text(int id) {
    char text[256] = {};
    GetDlgItemText(dialog_, id, text, sizeof text);
    return text;
  }
  DWORD ChosenField() {
    HWND list = GetDlgItem(dialog_, IDC_FIELDSTYLE_FIELD_LIST);
    // Without a selection the list answers LB_ERR, which is negative and must not be used as an
    // index.
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    return at < 0 ? kNoField
                  : static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  }
  // Finds the line by the field id kept as its item data, not by its text. If no line holds the
  // field, the selection stays as it was, but the dialog is still notified.
  void ChooseField(DWORD field) {
    HWND list = GetDlgItem(dialog_, IDC_FIELDSTYLE_FIELD_LIST);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == field)
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // LB_SETCURSEL sends no notification, so the one a user's click would cause is sent by hand;
    // without it the dialog would not learn of the new field.
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDC_FIELDSTYLE_FIELD_LIST, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
  }
  // Sends the command straight to the dialog, so it arrives even when the button is disabled, and
  // a check mark is not changed by it.
  void Press(int id) {
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  void Click(int id) {
    // The mark is turned before the command goes out, as an automatic check box does, so the
    // handler reads the new state.
    CheckDlgButton(dialog_, id, IsDlgButtonChecked(dialog_, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Press(id);
  }
  // OK ended the dialog (hidden at once; destroyed here) with the record's change mask.
  WORD Ended(const FieldStyleRecord& record) {
    EXPECT_FALSE(IsWindowVisible(dialog_));
    return record.changes;
  }
  // The white area of the sample box in the dialog's client.
  RECT SampleArea() {
    RECT area{};
    GetWindowRect(GetDlgItem(dialog_, IDC_FIELDSTYLE_SAMPLE), &area);
    // The rectangle is passed as two points, its corners, to go from screen to client coordinates.
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&area), 2);
    // More is taken off the top than off the other sides: a box at 10, 10, 110, 110 gives 15, 30,
    // 105, 105.
    return RECT{area.left + 5, area.top + 20, area.right - 5, area.bottom - 5};
  }

  HWND dialog_ = nullptr;
  HINSTANCE kept_ = nullptr;
  FieldStyleDefinitionRunner before_ = nullptr;
};

TEST_F(FieldStyle, OpensOnTheObjectsFieldLabelAndBordersAndReportsOnlyWhatChanged) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, static_cast<WORD>(kDataLabelShown | kDataLabelLeft | 0x0003));
  ASSERT_NE(name, 0);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  EXPECT_EQ(record.fieldId, kNameField);
  EXPECT_EQ(record.borders, 0x0003);
  EXPECT_EQ(record.labelWord, kDataLabelShown | kDataLabelLeft);
  ASSERT_NE(Open(&record), nullptr);
  EXPECT_EQ(ChosenField(), kNameField);
  EXPECT_EQ(Text(IDC_FIELDSTYLE_LABEL_TEXT), "NAME");
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_SHOW_LABEL), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_LABEL_LEFT), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_BORDER_TOP), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_BORDER_BOTTOM), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_BORDER_LEFT), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog_, IDC_FIELDSTYLE_ENTRY_GROUP)));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_ENTRY_BOX), static_cast<UINT>(BST_CHECKED))
      << "a field without a value list is a field box";
  // The label followed the name: the new field's name replaces it.
  ChooseField(kSizeField);
  EXPECT_EQ(Text(IDC_FIELDSTYLE_LABEL_TEXT), "SIZE");
  Click(IDC_FIELDSTYLE_BORDER_RIGHT);
  Press(IDOK);
  // The whole mask is compared, so a change reported without cause fails as well. Right adds
  // 0x0008 to the borders' 0x0003, giving 0x000B.
  EXPECT_EQ(Ended(record), kFieldStyleChangedField | kFieldStyleChangedLabelText | kFieldStyleChangedBorders);
  EXPECT_EQ(record.fieldId, kSizeField);
  EXPECT_STREQ(record.labelText, "SIZE");
  EXPECT_EQ(record.borders, 0x000B);
  EXPECT_EQ(record.labelWord, kDataLabelShown | kDataLabelLeft) << "the label itself unchanged";
}

TEST_F(FieldStyle, ATypedLabelStaysWithAnotherFieldAndHidingTheLabelDisablesItsChoices) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, static_cast<WORD>(kDataLabelShown | kDataLabelAbove));
  ASSERT_NE(name, 0);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  ASSERT_NE(Open(&record), nullptr);
  // This text differs from the field's name, NAME, which is how it differs from a label that
  // follows the field.
  SetDlgItemText(dialog_, IDC_FIELDSTYLE_LABEL_TEXT, "Member");
  ChooseField(kSizeField);
  EXPECT_EQ(Text(IDC_FIELDSTYLE_LABEL_TEXT), "Member");
  Click(IDC_FIELDSTYLE_SHOW_LABEL);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_FIELDSTYLE_LABEL_TEXT)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, IDC_FIELDSTYLE_LABEL_BELOW)));
  Press(IDOK);
  // The typed text is reported though the label is now hidden; hiding it is a change of its own,
  // in the label bits.
  EXPECT_EQ(Ended(record), kFieldStyleChangedField | kFieldStyleChangedLabelText | kFieldStyleChangedLabel);
  EXPECT_STREQ(record.labelText, "Member");
  EXPECT_EQ(record.labelWord & kDataLabelShown, 0);
}

TEST_F(FieldStyle, WithoutAFieldTheListsLabelAndOkAreOff) {
  ASSERT_TRUE(OpenDesign());
  FieldStyleRecord record;
  ASSERT_NE(Open(&record), nullptr);
  for (int id : {IDC_FIELDSTYLE_FIELD_LIST, IDC_FIELDSTYLE_TABLE_COMBO, IDC_FIELDSTYLE_SHOW_LABEL,
                 IDC_FIELDSTYLE_LABEL_TEXT, IDC_FIELDSTYLE_ENTRY_GROUP, IDOK})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog_, id))) << id;
  // The lists still show the main table's fields, for a field to be chosen once they are on.
  EXPECT_GT(SendDlgItemMessage(dialog_, IDC_FIELDSTYLE_FIELD_LIST, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(FieldStyle, FieldDefinitionSelectsTheFieldItChoseAndNothingAfterCancel) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, kDataLabelShown);
  ASSERT_NE(name, 0);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  ASSERT_NE(Open(&record), nullptr);
  g_definitionAnswer = 0;
  Press(IDC_FIELDSTYLE_DEFINE);
  EXPECT_EQ(g_definitionAsked, kNameField) << "it starts on the field chosen";
  EXPECT_EQ(ChosenField(), kNameField);
  // The label still reads NAME at this point, so it follows the definition's choice and becomes
  // PAID.
  g_definitionAnswer = kPaidField;
  Press(IDC_FIELDSTYLE_DEFINE);
  EXPECT_EQ(ChosenField(), kPaidField);
  EXPECT_EQ(Text(IDC_FIELDSTYLE_LABEL_TEXT), "PAID");
}

TEST_F(FieldStyle, FontOpensTheTextStyleDialogOnTheDataFont) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, kDataLabelShown);
  ASSERT_NE(name, 0);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  ASSERT_NE(Open(&record), nullptr);
  HWND owner = dialogtest::CreateIdleOwner("FieldStyleFontOwner");
  ASSERT_NE(owner, nullptr);
  bool came = false;
  // Set before the button is pressed, because Text Style is answered from inside Press. The
  // callback has to end that dialog with OK for Press to come back.
  dialogtest::g_onIdle = [&came](HWND dialog) {
    came = true;
    UserPumpUntilIdle();
    CheckRadioButton(dialog, IDC_TEXTSTYLE_FLAT, IDC_TEXTSTYLE_LOWERED, IDC_TEXTSTYLE_LOWERED);
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  };
  Press(IDC_FIELDSTYLE_FONT);
  // The callback holds a reference to a local of this test and must not outlast it.
  dialogtest::g_onIdle = nullptr;
  DestroyWindow(owner);
  EXPECT_TRUE(came) << "Text Style opened";
  EXPECT_EQ(record.dataFont.flags & kStyleWordLowered, kStyleWordLowered);
  Press(IDOK);
  EXPECT_EQ(Ended(record) & kFieldStyleChangedFont, kFieldStyleChangedFont);
}

TEST_F(FieldStyle, ANamedStyleGivesItsLabelSettings) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, static_cast<WORD>(kDataLabelShown | kDataLabelAbove));
  ASSERT_NE(name, 0);
  // A style taken from a field whose label shows on the right.
  const WORD right = Field(kSizeField, static_cast<WORD>(kDataLabelShown | kDataLabelRight));
  ASSERT_NE(right, 0);
  RStyleArray** slot = GetStyleArraySlot(TRUE, nullptr);
  ASSERT_NE(slot, nullptr);
  // The document may have no style array yet, and the copy below needs one to go into.
  if (!*slot) *slot = new RStyleArray;
  RStyleSheet sheet;
  ConstructStyleSheetFromObject(Object(right), &sheet);
  sheet.name = RString("Right label");
  const int index = AddStyleCopy(sheet, *slot);
  ASSERT_GE(index, 0);
  const LONG id = MakeStyleId(static_cast<WORD>(index), kDocumentStyleArray);
  // Checks that the id leads back to the new style before the dialog is tried with it.
  EXPECT_EQ(GetStyleLabelBits(id), kDataLabelShown | kDataLabelRight);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  ASSERT_NE(Open(&record), nullptr);
  HWND styles = GetDlgItem(dialog_, IDC_FIELDSTYLE_NAMED_STYLE);
  ASSERT_GE(SelectListItemByData(styles, id), 0);
  SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDC_FIELDSTYLE_NAMED_STYLE, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(styles));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_FIELDSTYLE_LABEL_RIGHT), static_cast<UINT>(BST_CHECKED));
  Press(IDOK);
  EXPECT_EQ(Ended(record) & kFieldStyleChangedNamedStyle, kFieldStyleChangedNamedStyle);
  EXPECT_EQ(record.namedStyle, id);
  EXPECT_EQ(record.labelWord, kDataLabelShown | kDataLabelRight);
}

TEST_F(FieldStyle, ThePreviewCentresTheObjectAndLeavesTheViewAsItWas) {
  ASSERT_TRUE(OpenDesign());
  const WORD name = Field(kNameField, static_cast<WORD>(0x000F));
  ASSERT_NE(name, 0);
  SetCurrentView(child_);
  ViewState* state = GetCurrentViewState();
  state->scaleWord = 32;
  const LONG originX = state->scrollOriginX;
  const HDC viewDc = CurrentViewDC;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and would give a
  // monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // A new bitmap's contents are undefined; on white, the dark pixels can only come from the
  // preview.
  PatBlt(memory, 0, 0, 400, 200, WHITENESS);
  const RECT area{100, 50, 300, 150};
  PaintObjectPreview(Object(name), area, memory);
  EXPECT_EQ(state->scaleWord, 32);
  EXPECT_EQ(state->scrollOriginX, originX);
  EXPECT_EQ(CurrentViewDC, viewDc);
  // The whole bitmap is searched, not just the area, so that drawing outside the area is found.
  const RECT drawn = DarkArea(memory, RECT{0, 0, 400, 200});
  ASSERT_LE(drawn.left, drawn.right) << "the object was drawn";
  EXPECT_GE(drawn.left, area.left);
  EXPECT_LT(drawn.right, area.right);
  EXPECT_GE(drawn.top, area.top);
  EXPECT_LT(drawn.bottom, area.bottom);
  // At 100 % whatever the view's zoom: the box as wide as at the view's own 100 %.
  SelectObjectPanelOrigin(&Object(name)->placement);
  const LongRect bounds = GetObjectBounds(Object(name));
  // Bounds are in sixteenths of a twip: an inch is 23040, divided by 16 gives 1440, and at 96 dots
  // per inch that is 96 pixels.
  const int width =
      static_cast<int>((bounds.right - bounds.left) / 16 * GetDeviceCaps(memory, LOGPIXELSX) / 1440);
  EXPECT_NEAR(drawn.right - drawn.left + 1, width, 3);
  // Twice the middles, within two pixels.
  EXPECT_NEAR(drawn.left + drawn.right, area.left + area.right, 4) << "centred across";
  // The far edge is inclusive, so even an exact fit is one off: 90 to 109 sums to 199 against 50 +
  // 150 = 200.
  EXPECT_NEAR(drawn.top + drawn.bottom, area.top + area.bottom, 4) << "centred down";
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST_F(FieldStyle, TheDialogsSampleIsDrawnInsideItsWhiteArea) {
  ASSERT_TRUE(OpenDesign());
  const WORD paid = Field(kPaidField, static_cast<WORD>(0x000F));
  ASSERT_NE(paid, 0);
  for (const BOOL checkBox : {FALSE, TRUE}) {
    SCOPED_TRACE(checkBox ? "Checkbox Style" : "Field Style");
    FieldStyleRecord record = FieldStyleRecordOf(Object(paid));
    record.checkBox = checkBox;
    ASSERT_NE(Open(&record), nullptr);
    ShowWindow(dialog_, SW_SHOW);
    // Paints at once, as the pixels are read from the window itself.
    UpdateWindow(dialog_);
    UserPumpUntilIdle();
    HDC dc = GetDC(dialog_);
    const RECT white = SampleArea();
    const COLORREF corner = GetPixel(dc, white.left + 1, white.top + 1);
    EXPECT_EQ(corner, RGB(0xFF, 0xFF, 0xFF));
    const RECT drawn = DarkArea(dc, RECT{white.left + 2, white.top + 2, white.right - 2, white.bottom - 2});
    ReleaseDC(dialog_, dc);
    EXPECT_LE(drawn.left, drawn.right) << "the sample shows";
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(FieldStyle, TheDialogOnARealDisplay) {
  const char* png = getenv("VELQ_FIELDSTYLE_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FIELDSTYLE_XVFB and run under Xvfb";
  ASSERT_TRUE(ShowFormOnScreen());
  SetCurrentView(child_);
  GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SettleOnScreen(4);
  const WORD name = Field(kNameField, static_cast<WORD>(kDataLabelShown | kDataLabelLeft | 0x000F));
  ASSERT_NE(name, 0);
  FieldStyleRecord record = FieldStyleRecordOf(Object(name));
  ASSERT_NE(Open(&record), nullptr);
  ShowWindow(dialog_, SW_SHOW);
  SettleOnScreen(6);
  // A nonzero result, also when the import tool cannot be run, fails the test.
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  DisplaySetBackend(nullptr);
}

}  // namespace
