// Check boxes and radio buttons made from and turned into one another on a form over MEMBERS
// (python3-dbf): a field object's own list becomes a group of buttons with its values, a box or a
// group changes between check boxes and radio buttons keeping its field and values, and the
// properties panel's check-box getter and setter answer and change the data entry type, turning a
// radio group into a drop-down field whose list holds the buttons' values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel.h"
#include "resource/framework/grid.h"
#include "resource/styles/checkboxproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/propselection.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/buttonconversion.h"
#include "winmgr/views/definebuttons.h"
#include "winmgr/views/definebuttons_ids.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/tests/designedform_testing.h"

namespace {

using namespace formtest;

// Runs conversions on a design form and reads the result back from the objects themselves. A test
// places a field with an optional value list, hands it to the converter, and keeps the index that
// comes back, where 0 means nothing was made. The fixture then reads that index as a lone box or
// as a group, so one comparison covers both outcomes. Panel tests go through a tracked selection
// instead: it has to be filled before the getter or setter is called, because those calls carry no
// object. The rows read from the dialog reach their test through a global.
constexpr WORD kCheckBoxBit = 0x0001;

// A value list block of the items, each in the longest's length + 1.
HGLOBAL ListBlock(const std::vector<std::string>& items) {
  // Starting at 1 leaves room for a terminator even when every item is empty. For S, M and L the
  // width is 2, so the items start 0, 2 and 4 bytes after the head.
  size_t width = 1;
  for (const std::string& item : items) width = std::max(width, item.size() + 1);
  // The zero fill supplies each item's terminator and its padding, since the copy below moves the
  // characters alone.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kValueListHead + items.size() * width);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  // Count and width are stored in single bytes, so a list can hold up to 255 items and its longest
  // text up to 254 characters.
  bytes[0] = static_cast<BYTE>(items.size());
  bytes[2] = static_cast<BYTE>(width);
  for (size_t i = 0; i < items.size(); ++i)
    std::memcpy(bytes + kValueListHead + i * width, items[i].c_str(), items[i].size());
  GlobalUnlock(block);
  return block;
}

// The rows the define dialog opens with: each row's first column and label.
std::vector<std::pair<std::string, std::string>> g_rows;

// Stands in for the dialog's normal run: it creates the dialog modeless from the record, copies
// the grid's rows to g_rows and destroys it, so no user input is awaited. The rows are cleared
// first, so a dialog that can't be created leaves an empty list and not the rows of an earlier
// run.
LRESULT ReadOpeningRows(DefineButtonsRecord* record) {
  g_rows.clear();
  HWND dialog = CreateDialogParam(ProgramInstance, MAKEINTRESOURCE(IDD_DEFINE_RADIO_BUTTONS), nullptr,
                                  &DefineButtonsDlgProc, reinterpret_cast<LPARAM>(record));
  HWND grid = dialog ? DefineButtonsGrid(dialog) : nullptr;
  const auto cell = [grid](int row, int column) {
    // The text request names no cell, so row and column must be set before it.
    SendMessage(grid, kGridSetRow, static_cast<WPARAM>(row), 0);
    SendMessage(grid, kGridSetColumn, static_cast<WPARAM>(column), 0);
    char text[256] = {};
    SendMessage(grid, kGridGetCellText, sizeof text, reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  // Without a grid the row count is 0, which also keeps the cell reader from sending to a null
  // window.
  const int rows = grid ? static_cast<int>(SendMessage(grid, kGridRowCount, 0, 0)) : 0;
  // Reading ends at the first row whose first column is empty, so blank rows after the values are
  // not counted.
  for (int r = 0; r < rows && !cell(r, 0).empty(); ++r) g_rows.emplace_back(cell(r, 0), cell(r, 1));
  if (dialog) DestroyWindow(dialog);
  return 0;
}

class ButtonConversion : public DesignedForm {
 protected:
  void SetUp() override {
    DesignedForm::SetUp();
    // A fatal assertion or a skip in the base set-up returns from that function alone, so it has
    // to be checked here before going on.
    if (HasFatalFailure() || IsSkipped()) return;
    InstallCheckBoxPropertyHost();
  }
  void TearDown() override {
    // The tracked selection points at this test's window, view state and view record; it is
    // emptied before the base class tears down, so that no later test finds them.
    TrackedPropSelection() = PropPanelSelection{};
    SetCheckBoxPropertyHost(nullptr);
    DesignedForm::TearDown();
  }
  // Places a field three inches from the left and gives it the list's block as its own; the block
  // is not freed here. An empty list leaves the field's list as it was created, and 0 comes back
  // if no field was placed.
  WORD Field(DWORD field, LONG top, const std::vector<std::string>& list) {
    const WORD index = FieldAt(field, 3 * kInch, top);
    if (index && !list.empty()) FieldBlockOf(Object(index))->ownList = ListBlock(list);
    return index;
  }
  // The values of the boxes of a set (a box or a group), with whether each is a check box.
  std::vector<std::pair<std::string, bool>> Boxes(WORD set) {
    std::vector<ViewObjectEntry*> boxes{Object(set)};
    // A group is replaced by its members, while a single box stays as the one entry; the group
    // object itself is never read as a box.
    if (KindOfObject(set) == kObjectKindGroup) boxes = ButtonSetMembers(Object(set));
    std::vector<std::pair<std::string, bool>> seen;
    for (ViewObjectEntry* box : boxes) {
      char on[kCheckBoxTextRoom] = {};
      GetCheckBoxValues(box, nullptr, on, nullptr);
      seen.emplace_back(on, (box->flagWord & kCheckBoxBit) != 0);
    }
    return seen;
  }
  WORD KindOfObject(WORD index) {
    SetCurrentView(child_);
    return static_cast<WORD>(SendObjectMessage(Object(index), kObjectGetKind, 0, 0));
  }
  DWORD FieldOf(WORD index) {
    SetCurrentView(child_);
    return static_cast<DWORD>(SendObjectMessage(Object(index), kObjectAttachedField, kObjectQueryFlag, 0));
  }
  // Puts the object in the state the panel's getter and setter work from: selected in the view and
  // recorded as the tracked selection. Deselecting comes first because selection is toggled: a set
  // that a conversion left selected would otherwise be switched off.
  void Track(WORD index, WORD kind = kPropSelObject) {
    SetCurrentView(child_);
    DeselectAllObjects();
    ToggleObjectSelection(index, 0);
    PropPanelSelection& tracked = TrackedPropSelection();
    tracked.viewWindow = child_;
    tracked.viewState = State();
    tracked.viewMode = kViewModeDesign;
    tracked.viewRecord = View();
    tracked.kind = kind;
    tracked.index = index;
  }
  // Returns the whole query, since the getter answers in several places: the status, the number
  // for choices such as the entry type, and the caller's buffer for text.
  static PropQuery Ask(WORD property, char* buffer, WORD room) {
    PropQuery q{property, room, 0, reinterpret_cast<BYTE*>(buffer)};
    CheckBoxGetter(0, &q);
    return q;
  }
  static WORD Set(WORD property, LONG number) {
    PropQuery q{property, 0, 0, nullptr};
    q.number = number;
    CheckButtonsSetter(0, &q);
    return q.status;
  }
};

TEST_F(ButtonConversion, AFieldsOwnListBecomesAGroupOfButtonsWithItsValues) {
  const WORD field = Field(kSizeField, kInch, {"S", "M", "L"});
  ASSERT_NE(field, 0);
  const WORD count = View()->pages[0].count;
  const WORD set = ConvertObjectToButtons(Object(field), kButtonFormRadioButtons);
  ASSERT_NE(set, 0);
  EXPECT_EQ(KindOfObject(set), kObjectKindGroup);
  EXPECT_EQ(Object(set)->flagWord & kGroupFormBits, kButtonFormRadioButtons);
  EXPECT_EQ(Boxes(set),
            (std::vector<std::pair<std::string, bool>>{{"S", false}, {"M", false}, {"L", false}}));
  // The members are asked one by one, so a field kept by the group alone would not pass.
  for (ViewObjectEntry* box : ButtonSetMembers(Object(set)))
    EXPECT_EQ(SendObjectMessage(box, kObjectAttachedField, kObjectQueryFlag, 0),
              static_cast<LRESULT>(kSizeField));
  EXPECT_TRUE(Object(set)->selected);
  EXPECT_GE(View()->pages[0].count, count) << "the field's place is taken by the boxes";

  // Placed lower on the page, clear of the first set. Its single value takes the ungrouped path in
  // Boxes, and true marks a check box.
  const WORD another = Field(kSizeField, 3 * kInch, {"One"});
  EXPECT_EQ(Boxes(ConvertObjectToButtons(Object(another), kButtonFormCheckBoxes)),
            (std::vector<std::pair<std::string, bool>>{{"One", true}}))
      << "one value makes one box, not grouped";
  // A field without a list makes nothing.
  const WORD plain = Field(kNameField, 4 * kInch, {});
  // The refusal must also leave the field in place, which the kind check after it confirms.
  EXPECT_EQ(ConvertObjectToButtons(Object(plain), kButtonFormRadioButtons), 0);
  EXPECT_EQ(KindOfObject(plain), kObjectKindField);
}

TEST_F(ButtonConversion, AFieldOpensTheDefineDialogWithARowForEachValueOfItsList) {
  const WORD field = Field(kSizeField, kInch, {"S", "M", "L"});
  ASSERT_NE(field, 0);
  // The dialog's template is loaded through ProgramInstance, so a null one is filled with this
  // module for the run and put back afterwards.
  HINSTANCE kept = ProgramInstance;
  if (!ProgramInstance) ProgramInstance = GetModuleHandle(nullptr);
  const DefineButtonsDialogRunner before = SetDefineButtonsDialogRunner(&ReadOpeningRows);
  SetCurrentView(child_);
  RunDefineButtonsDialog(Object(field), 0, 0);
  SetDefineButtonsDialogRunner(before);
  ProgramInstance = kept;
  // The list holds values without labels, so each value appears in both columns.
  EXPECT_EQ(g_rows, (std::vector<std::pair<std::string, std::string>>{{"S", "S"}, {"M", "M"}, {"L", "L"}}));
}

TEST_F(ButtonConversion, AFieldTakingItsListFromStoredValuesMakesAButtonForEachDistinctValue) {
  const WORD field = Field(kSizeField, kInch, {});
  ASSERT_NE(field, 0);
  FieldObjectBlock* block = FieldBlockOf(Object(field));
  // No list of its own is set here; naming the field in both entries makes it draw its values from
  // the stored records.
  block->listFields[0] = kSizeField;
  block->listFields[1] = kSizeField;
  SetCurrentView(child_);
  EXPECT_EQ(FieldObjectValueTexts(Object(field), 128), (std::vector<std::string>{"L", "M", "S"}))
      << "the values of the three members, in the field's order";
  // The second argument caps the number of values: with 2, the ordered L, M, S is cut to L and M.
  EXPECT_EQ(FieldObjectValueTexts(Object(field), 2), (std::vector<std::string>{"L", "M"}));
  const WORD set = ConvertObjectToButtons(Object(field), kButtonFormRadioButtons);
  EXPECT_EQ(Boxes(set),
            (std::vector<std::pair<std::string, bool>>{{"L", false}, {"M", false}, {"S", false}}));
}

TEST_F(ButtonConversion, ABoxOrAGroupChangesFormKeepingItsFieldAndValues) {
  const WORD set =
      ConvertObjectToButtons(Object(Field(kSizeField, kInch, {"S", "M"})), kButtonFormCheckBoxes);
  ASSERT_NE(set, 0);
  // The same index comes back because the group is changed in place, so the test can go on using
  // it.
  EXPECT_EQ(ConvertObjectToButtons(Object(set), kButtonFormRadioButtons), set);
  EXPECT_EQ(Object(set)->flagWord & kGroupFormBits, kButtonFormRadioButtons);
  EXPECT_EQ(Boxes(set), (std::vector<std::pair<std::string, bool>>{{"S", false}, {"M", false}}));
  EXPECT_EQ(ConvertObjectToButtons(Object(set), kButtonFormCheckBoxes), set);
  EXPECT_EQ(Boxes(set), (std::vector<std::pair<std::string, bool>>{{"S", true}, {"M", true}}));

  // One value makes a box without a group, so here the form is carried by the box's own flag and
  // not by group bits.
  const WORD box = ConvertObjectToButtons(Object(Field(kPaidField, 3 * kInch, {"T"})), kButtonFormCheckBoxes);
  ASSERT_NE(box, 0);
  EXPECT_EQ(ConvertObjectToButtons(Object(box), kButtonFormRadioButtons), box);
  EXPECT_EQ(Boxes(box), (std::vector<std::pair<std::string, bool>>{{"T", false}}));
  EXPECT_EQ(ConvertObjectToButtons(Object(box), kButtonFormCheckBoxes), box);
  EXPECT_EQ(Boxes(box), (std::vector<std::pair<std::string, bool>>{{"T", true}}));
  EXPECT_EQ(FieldOf(box), kPaidField);
}

TEST_F(ButtonConversion, ThePanelAnswersABoxsEntryTypeAndValuesAndTurnsItBetweenForms) {
  const WORD box = ConvertObjectToButtons(Object(Field(kPaidField, kInch, {"T"})), kButtonFormRadioButtons);
  ASSERT_NE(box, 0);
  Track(box);
  char text[64] = {};
  PropQuery q = Ask(kPropDataEntryType, text, sizeof text);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_EQ(q.number, kEntryRadioButtons);
  q = Ask(kPropUncheckedValue, text, sizeof text);
  EXPECT_EQ(q.status, kQueryNotApplicable) << "a radio button has no unchecked value";
  q = Ask(kPropButtonValue, text, sizeof text);
  EXPECT_EQ(q.status, kQueryAnswered);
  EXPECT_STREQ(text, "T");
  // A missing buffer gets a status of its own, distinct from a property that does not apply.
  q = Ask(kPropButtonValue, nullptr, 0);
  EXPECT_EQ(q.status, kQueryNoBuffer) << "no buffer, nothing copied";

  EXPECT_EQ(Set(kPropDataEntryType, kEntryCheckBoxes), kQueryAnswered);
  // The selection is tracked afresh after the change, so the next answers do not rest on what was
  // recorded before it.
  Track(box);
  EXPECT_EQ(Ask(kPropDataEntryType, text, sizeof text).number, kEntryCheckBoxes);
  // The same question was not applicable while the box was a radio button, so this shows that the
  // new form decides the answer.
  EXPECT_EQ(Ask(kPropUncheckedValue, text, sizeof text).status, kQueryAnswered);
  EXPECT_EQ(FieldOf(box), kPaidField);
}

TEST_F(ButtonConversion, ARadioGroupSetToADropDownListBecomesAFieldListingTheButtonValues) {
  const WORD set =
      ConvertObjectToButtons(Object(Field(kSizeField, kInch, {"S", "M", "L"})), kButtonFormRadioButtons);
  ASSERT_NE(set, 0);
  // A set needs the group kind here; the default kind is for a single object.
  Track(set, kPropSelGroup);
  char text[64] = {};
  EXPECT_EQ(Ask(kPropDataEntryType, text, sizeof text).number, kEntryRadioButtons);
  EXPECT_EQ(Set(kPropDataEntryType, kEntryDropDownList), kQueryAnswered);
  // The field stands selected alone where the set stood.
  WORD field = 0;
  // The setter returns a status and no index, so the new field is found by its selection and kind.
  // Objects are numbered from 1, which leaves 0 to mean that none was found.
  for (WORD i = 1; i <= View()->pages[0].count; ++i)
    if (Object(i)->selected && KindOfObject(i) == kObjectKindField) field = i;
  ASSERT_NE(field, 0);
  EXPECT_EQ(FieldOf(field), kSizeField);
  EXPECT_EQ(Object(field)->flagWord & kFieldEntryStyleBits, kFieldEntryDropDown);
  // S, M, L is the order of the buttons; values drawn from the stored records would come as L, M,
  // S, as the test above shows.
  EXPECT_EQ(FieldObjectValueTexts(Object(field), 128), (std::vector<std::string>{"S", "M", "L"}));
}

}  // namespace
