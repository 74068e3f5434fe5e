// Properties given to the design selection on a form over MEMBERS (python3-dbf): an attribute goes
// to the highlighted panel, the selected objects or the view's defaults, with the undo each records;
// a check box or a radio-button group becomes a field object listing its values; the other kinds
// are left alone; a view property's set lays the view out again; a macro goes to the selected
// objects; a field's use count never goes below 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/selectionbits.h"
#include "kernel.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/selectionproperties.h"
#include "winmgr/views/tests/designedform_testing.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewwindow.h"

namespace {

using namespace formtest;

// The two form bits live in different words: this one goes into the creation flags in Button,
// where leaving it out makes a radio button of the same object kind, while the radio-group bit
// below is set in a finished group's flagWord.
constexpr WORD kCheckBoxForm = 0x0001;
constexpr WORD kRadioGroupForm = 0x0004;

// A value list block as its bytes lie: the count, the item length and the items' texts.
struct ValueList {
  WORD count = 0;
  WORD length = 0;
  std::vector<std::string> items;
};
// Copies the texts out, so the answer stays usable after the block is freed. Items lie in slots of
// equal length and each ends with its own zero: with a length of 6, the texts "S", "Small" and
// "Med" start 0, 6 and 12 bytes past the head. A null block, or one that cannot be locked, gives
// an empty list with count 0, which an expectation on the items then reports.
ValueList Read(HGLOBAL block) {
  ValueList list;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  if (!bytes) return list;
  // Both numbers are stored low byte first and put together byte by byte, so the block needs no
  // alignment.
  list.count = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
  list.length = static_cast<WORD>(bytes[2] | (bytes[3] << 8));
  for (WORD i = 0; i < list.count; ++i)
    list.items.emplace_back(
        reinterpret_cast<const char*>(bytes + kValueListHead + static_cast<size_t>(i) * list.length));
  GlobalUnlock(block);
  return list;
}

// The makers answer the object's index on the page, counted from 1, with 0 for a failure; Object
// turns an index into the entry. Tests check for 0 before they use an index.
class SelectionProperties : public DesignedForm {
 protected:
  // Gives the object a corner and no width or height. The creation record and its rectangle are
  // locals passed by address, so they serve just for the length of the Make call. The value
  // becomes the button's item when BuildValueListBlock lists it.
  WORD Button(DWORD field, bool checkBox, LONG top, LPCSTR value) {
    LongRect rect{kInch, top, kInch, top};
    FieldObjectCreation creation{field,
                                 0,
                                 &rect,
                                 static_cast<WORD>((checkBox ? kCheckBoxForm : 0) | kDataLabelShown),
                                 DrawAttributes{},
                                 kNoNamedStyle,
                                 nullptr};
    const WORD index = Make(kObjectKindCheckBox, 1, reinterpret_cast<LPARAM>(&creation));
    if (index) SetCheckBoxValues(Object(index), nullptr, value, "");
    return index;
  }
  // Stands at 3 inches from the left, to the right of the buttons' 1 inch, and carries no flags,
  // so unlike a button it is made without the data label bit.
  WORD Field(DWORD field, LONG top) {
    LongRect rect{3 * kInch, top, 3 * kInch, top};
    FieldObjectCreation creation{field, 0, &rect, 0, DrawAttributes{}, kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
  // Three radio buttons on SIZE, grouped as a radio-button group: the group's index.
  WORD RadioGroup() {
    std::vector<WORD> buttons;
    buttons.reserve(3);
    const char* values[] = {"S", "Small", "Med"};
    // The multiplication comes before the division, so the tops fall at 1, 1 1/3 and 1 2/3 inches;
    // with i / 3 worked out first all three would land on the same spot.
    for (int i = 0; i < 3; ++i)
      buttons.push_back(Button(kSizeField, false, kInch + i * kInch / 3, values[i]));
    // GroupSelection takes whatever is selected, so the selection is emptied first. That also
    // matters because the next calls toggle: a button still selected from its making would be
    // dropped from the selection instead of joining it.
    DeselectAllObjects();
    for (WORD b : buttons) ToggleObjectSelection(b, kSelectExtendShift);
    const WORD group = GroupSelection();
    // Grouping alone gives a plain group, which has no value list; this bit is what makes the
    // group count as one choice among its buttons' values.
    if (group) Object(group)->flagWord |= kRadioGroupForm;
    return group;
  }
  // The state belongs to the view that is current at the moment, so the window's own view is made
  // current before it is asked for.
  ViewState* State() {
    SetCurrentView(child_);
    return GetCurrentViewState();
  }
};

TEST_F(SelectionProperties, ARadioGroupsValuesOfLengthsOneFiveAndThreeMakeThreeItemsOfSix) {
  const WORD group = RadioGroup();
  ASSERT_NE(group, 0);
  // Null as the second argument asks for a new block. The item length of 6 checked below is the
  // longest text, "Small" with 5 characters, plus its closing zero; the shorter texts take slots
  // of the same size.
  HGLOBAL block = BuildValueListBlock(Object(group), nullptr);
  ASSERT_NE(block, nullptr);
  const ValueList list = Read(block);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.length, 6);
  EXPECT_EQ(list.items, (std::vector<std::string>{"S", "Small", "Med"}));
  // A block given is reused for a check box's single value.
  const WORD box = Button(kPaidField, true, 3 * kInch, "T");
  // From here the returned handle replaces the one passed in, and it alone is freed at the end.
  // The head has to be written anew as well: the count goes from 3 to 1 and the length from 6 to
  // 2, "T" and its zero.
  block = BuildValueListBlock(Object(box), block);
  ASSERT_NE(block, nullptr);
  const ValueList one = Read(block);
  EXPECT_EQ(one.count, 1);
  EXPECT_EQ(one.length, 2);
  EXPECT_EQ(one.items, std::vector<std::string>{"T"});
  GlobalFree(block);
  // A plain group and a field give none.
  Object(group)->flagWord &= static_cast<WORD>(~kGroupFormBits);
  EXPECT_EQ(BuildValueListBlock(Object(group), nullptr), nullptr);
  EXPECT_EQ(BuildValueListBlock(Object(Field(kNameField, 4 * kInch)), nullptr), nullptr);
}

TEST_F(SelectionProperties, OnlyCheckBoxesAndButtonGroupsBecomeFieldsAndAFieldStaysItself) {
  const WORD field = Field(kNameField, 4 * kInch);
  ASSERT_NE(field, 0);
  // The same entry comes back, not a copy, so a caller can convert without first asking whether
  // the object is a field already.
  EXPECT_EQ(ConvertToFieldObject(Object(field)), Object(field));
  const WORD rectangle =
      MakeAt(kObjectKindRectangle, 0, LongRect{kInch, 5 * kInch, 2 * kInch, 5 * kInch + 500});
  ASSERT_NE(rectangle, 0);
  EXPECT_EQ(ConvertToFieldObject(Object(rectangle)), nullptr);
  EXPECT_EQ(ConvertToFieldObject(nullptr), nullptr);

  const WORD group = RadioGroup();
  ASSERT_NE(group, 0);
  // Copied before the conversion, because the group's entry is gone afterwards and its rectangle
  // could no longer be read.
  const LongRect place = Object(group)->rect;
  ViewObjectEntry* made = ConvertToFieldObject(Object(group));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(SendObjectMessage(made, kObjectGetKind, 0, 0), kObjectKindField);
  // The group has no field of its own making here: the new object shows SIZE because that is the
  // field its three buttons were made on.
  EXPECT_EQ(DataPrefixOf(made)->fieldId, kSizeField);
  // Where the group stood, as the field sizes itself there (a few pixels at most).
  constexpr LONG kFewPixels = 4 * 240;
  EXPECT_NEAR(made->rect.left, place.left, kFewPixels);
  EXPECT_NEAR(made->rect.top, place.top, kFewPixels);
  // The list now belongs to the field object, so the test reads it in place and does not free it.
  ASSERT_NE(FieldBlockOf(made)->ownList, nullptr);
  EXPECT_EQ(Read(FieldBlockOf(made)->ownList).items, (std::vector<std::string>{"S", "Small", "Med"}));
  // The group and its members went; the field is selected alone.
  EXPECT_EQ(CountSelectedObjects(), 1);
  EXPECT_NE(made->selected, 0);
  int buttons = 0;
  const ViewObjectTable& page = CurrentViewRecord()->pages[CurrentViewRecord()->currentPage - 1];
  // Links are indexes counted from 1 and 0 ends the chain, so object i lies at entries[i - 1].
  // Following the draw chain counts the objects still on the page and passes over slots that are
  // not linked into it.
  for (WORD i = page.drawHead; i; i = page.entries[i - 1].next)
    if (SendObjectMessage(&page.entries[i - 1], kObjectGetKind, 0, 0) == kObjectKindCheckBox) ++buttons;
  EXPECT_EQ(buttons, 0);
}

TEST_F(SelectionProperties, AnAttributeGoesToThePanelTheObjectsOrTheDefaultsWithTheirUndo) {
  const WORD field = Field(kNameField, 4 * kInch);
  ASSERT_NE(field, 0);
  // Just the fill colour is filled in; the change mask given with the record says which member
  // counts, so the zeros in the others are not applied.
  DrawAttributes change{};
  change.fillColour = RGB(10, 20, 30);
  struct Case {
    const char* name;
    bool panel;
    bool object;
    bool defaultsChange;
    bool objectChanges;
    bool undoSet;
  } cases[] = {
      {"nothing selected: only new objects' defaults, nothing to undo", false, false, true, false, false},
      {"a highlighted panel: the undo is set though no object changes", true, false, false, false, true},
      {"a selected object changes with its undo", false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentView(child_);
    DeselectAllObjects();
    // Making the field, or the row before, may have left an undo. It is cleared here so that a
    // nonzero undoKind after the call can come from this row alone.
    SetUndo(nullptr, 0);
    ViewState* state = State();
    state->undoKind = 0;
    ViewRecord* view = CurrentViewRecord();
    // Both colours start from a value that is not the new one. Without this the first row, which
    // changes the defaults to RGB(10, 20, 30), would make the second and third rows look as if
    // they had changed them too.
    view->defaults.fillColour = RGB(1, 1, 1);
    Object(field)->attributes.fillColour = RGB(1, 1, 1);
    if (c.panel) HighlightDropPanel(1, TRUE);
    if (c.object) ToggleObjectSelection(field, 0);
    SetAttributeOnSelection(change, kChangeFillColour);
    EXPECT_EQ(view->defaults.fillColour == RGB(10, 20, 30), c.defaultsChange);
    EXPECT_EQ(Object(field)->attributes.fillColour == RGB(10, 20, 30), c.objectChanges);
    EXPECT_EQ(State()->undoKind != 0, c.undoSet);
    // The highlight would otherwise last into the next row, where the attribute is meant to reach
    // the selected object and not the panel.
    if (c.panel) HighlightDropPanel(0, FALSE);
  }
}

TEST_F(SelectionProperties, AViewPropertySetLaysTheViewOutAgainAndAnyOtherResultChangesNothing) {
  // Placed from 6 to 7 inches, so that it lies wholly beyond the body 4 inches wide which the test
  // sets later.
  const WORD far = MakeAt(kObjectKindRectangle, 0, LongRect{6 * kInch, kInch, 7 * kInch, 2 * kInch});
  ASSERT_NE(far, 0);
  SetCurrentView(child_);
  ViewRecord* view = CurrentViewRecord();
  ASSERT_NE(view->mainLayout, nullptr);
  DocumentData* document = GetCurrentDocumentData();
  // What a setter of the view's page changes: a body 4 inches wide, and a new name.
  view->bodyRect.right = view->bodyRect.left + 4 * kInch;
  lstrcpyn(view->name, "Narrow", sizeof view->name);
  // Cleared after the test's own edits, so a set flag can only mean that the call below marked the
  // document.
  document->modified = 0;
  const LongRect layoutBefore = view->mainLayout->rect;
  const LongRect farBefore = Object(far)->rect;
  ASSERT_GT(farBefore.left, 5 * kInch);
  // The argument is the result of a property setter: 0 means the property was set, and 1 stands
  // here for any other outcome. The call answers 0 in both cases, so the layout, the rectangle and
  // the modified flag have to show the difference.
  EXPECT_EQ(ApplyViewPropertyChange(1), 0);
  SetCurrentView(child_);
  EXPECT_EQ(view->mainLayout->rect.right, layoutBefore.right);
  EXPECT_EQ(Object(far)->rect.left, farBefore.left);
  EXPECT_EQ(document->modified, 0);

  EXPECT_EQ(ApplyViewPropertyChange(0), 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const LongRect content = GetLabelContentRect(view, 0);
  // Makes sure the rectangle, which began beyond 5 inches, has been left outside by the new width;
  // otherwise the checks on its move would prove nothing.
  ASSERT_LT(content.right - content.left, 6 * kInch);
  EXPECT_EQ(view->mainLayout->rect.left, content.left);
  EXPECT_EQ(view->mainLayout->rect.right, content.right);
  EXPECT_EQ(view->columnStarts[0], content.left);
  // The rectangle beyond the narrower record line is pulled back against its right edge.
  const LONG width = view->mainLayout->rect.right - view->mainLayout->rect.left;
  EXPECT_EQ(Object(far)->rect.right, width);
  EXPECT_EQ(Object(far)->rect.left, width - (farBefore.right - farBefore.left));
  EXPECT_EQ(document->modified, 1);
  char title[128] = "";
  GetWindowText(child_, title, sizeof title);
  EXPECT_NE(std::string(title).find("Narrow"), std::string::npos) << title;
  EXPECT_EQ(ActiveViewWindow, child_);
  EXPECT_NE(CurrentViewRecord(), nullptr);
}

TEST_F(SelectionProperties, AMacroGoesToTheSelectedObjectsOnlyWhenTheDocumentHasMacros) {
  const WORD a = Field(kNameField, kInch);
  const WORD b = Field(kSizeField, 2 * kInch);
  const WORD c = Field(kPaidField, 3 * kInch);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_NE(c, 0);
  // Index into an object's array of macros, one slot for each event; slot 0 is looked at below to
  // see that a neighbouring event keeps its 0.
  constexpr WORD kEvent = 1;
  DocumentData* d = CurrentViewRecord()->document;
  ASSERT_NE(d, nullptr);
  DeselectAllObjects();
  ToggleObjectSelection(a, kSelectExtendShift);
  // The selected objects are the first and third made, with an unselected one between, so the call
  // must follow the selection on from the object it is given and not a run of neighbours.
  ToggleObjectSelection(c, kSelectExtendShift);
  // Without a macro in the document nothing is attached.
  if (d->macros) {
    DeleteMacroArray(d->macros);
    // The array has just been deleted; the null both keeps the document from pointing at it and is
    // what tells the next call that there are no macros.
    d->macros = nullptr;
  }
  SetSelectionMacros(FirstSelectedObject(), 1, kEvent);
  EXPECT_EQ(Object(a)->macros[kEvent], 0);
  d->macros = NewMacroArray(d->pool);
  ASSERT_NE(d->macros, nullptr);
  Macro30* macro = NewMacro30();
  SetMacroName(macro, "Tidy");
  ASSERT_GE(d->macros->Add(macro), 0);
  // The same call as before, now with a macro in the document. The 1 is the macro's number as it
  // is stored in the slot, where 0 means none.
  SetSelectionMacros(FirstSelectedObject(), 1, kEvent);
  EXPECT_EQ(Object(a)->macros[kEvent], 1);
  EXPECT_EQ(Object(c)->macros[kEvent], 1);
  EXPECT_EQ(Object(b)->macros[kEvent], 0) << "not selected";
  EXPECT_EQ(Object(a)->macros[0], 0) << "another event";
  // With nothing selected no object changes (and the highlighted panel takes no macro).
  DeselectAllObjects();
  // A macro number of 0 would empty a slot it reached, so the 1 still standing in the first object
  // shows that the call did not touch it.
  SetSelectionMacros(FirstSelectedObject(), 0, kEvent);
  EXPECT_EQ(Object(a)->macros[kEvent], 1);
}

TEST_F(SelectionProperties, AFieldsUseCountComesDownToZeroAndStaysThere) {
  DocumentData* d = CurrentViewRecord()->document;
  FieldDescriptor* name = GetFieldDescriptor(d, kNameField);
  ASSERT_NE(name, nullptr);
  // ReadOnlyUses gives a reference to the count, so it can be set directly. From 2 the three
  // releases answer 1, 0 and 0: each answer is the count after the release, and the third finds 0
  // and leaves it.
  ReadOnlyUses(*name) = 2;
  const int expected[] = {1, 0, 0};
  for (int answer : expected) EXPECT_EQ(ReleaseFieldUse(d, kNameField), answer);
  EXPECT_EQ(ReadOnlyUses(*name), 0);
  // Field 200 is not in the table and kNoField names no field; both get the answer for an unknown
  // field instead of a count.
  EXPECT_EQ(ReleaseFieldUse(d, MakeFieldId(1, 200)), kNoSuchFieldUse);
  EXPECT_EQ(ReleaseFieldUse(d, kNoField), kNoSuchFieldUse);
}

}  // namespace
