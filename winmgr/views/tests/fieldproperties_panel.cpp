// The properties panel on field objects of a form in design over MEMBERS (python3-dbf), asked as the
// component asks, through the link's callback, with the component's own pages open: the field chosen
// in the chooser the page handed over rebinds the object and renames its label, a calculated field
// has no macros tab and cannot be made writable, label sizes, the drop-down list that needs a list,
// several fields, the header's reference cut short, picture fields with their position picker and
// macro buttons, the field definition run from the panel; and in a real window, a field rebound
// through the chooser shows the new field's values in browse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display.h"
#include "platform/components/proptile/orxibx02.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/tests/dialog_idle.h"
#include "resource/framework/widelistbox.h"
#include "resource/styles/fieldobjectproperties.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "user/testing.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/views/proppanelwindow.h"
#include "winmgr/views/tests/proppanel_testing.h"
#include "winmgr/views/viewswitching.h"

namespace {

using namespace formtest;

// The id pairs the calculated fields' table id with field 1. The calculated field test writes it
// straight into a field object, and the panel then has to tell it from a table field by the id
// alone.
constexpr DWORD kCalculated = MakeFieldId(kCalcTableId, 1);

// The field ids' display texts as a document with long field names would give them.
class LongReferences : public FieldServices {
 public:
  // Wraps the services passed in and does not own them. The other overrides pass their calls on to
  // it, or answer 0 when it is null, so that just the field reference differs from what the
  // program would give.
  explicit LongReferences(FieldServices* real) : real_(real) {}
  LONG LookupFieldByName(LPCSTR text) override { return real_ ? real_->LookupFieldByName(text) : 0; }
  // Gives the same 24-character text whatever the document and field id, which is longer than the
  // fourteen characters the panel's header keeps.
  int FormatFieldReference(DocumentData*, DWORD, LPSTR out, WORD) override {
    std::strcpy(out, "MEMBERS.A_VERY_LONG_NAME");
    return static_cast<int>(std::strlen(out));
  }
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags,
                          const BYTE* record) override {
    return real_ ? real_->GetFieldDisplayText(out, maxLength, fieldId, formatFlags, record) : 0;
  }
  DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                LPARAM argument) override {
    return real_ ? real_->ProcessFieldPlaceholder(text, fieldId, out, size, mode, argument) : 0;
  }

 private:
  FieldServices* real_;
};

// A picture field stands in for the kind until its objects come: its flag word and the base's rest.
LRESULT PictureFieldStandIn(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // The kind is what makes the panel choose the picture pages, and kNoField says that no field is
  // bound. Bounds, flags and the other messages are left to the base handler.
  if (message == kObjectGetKind) return kObjectKindPictureField;
  if (message == kObjectAttachedField) return static_cast<LRESULT>(kNoField);
  return BaseObjectHandler(object, message, flags, parameter);
}

// Fixture for a form switched to design with the panel's host installed. Its helpers send queries
// straight to HandlePropPanelQuery, so a test can ask and set properties without opening the
// panel; the tests that look at the chooser, the header's control or the tabs call OpenPanel
// first.
class FieldPanel : public ShownForm {
 protected:
  void SetUp() override {
    ShownForm::SetUp();
    // A fatal failure or a skip in the base's SetUp returns from that function but not from this
    // one. Without this check the steps below would go on with a form that was never made.
    if (HasFatalFailure() || IsSkipped()) return;
    InstallPropPanelHost();
    FieldPropertyHost host;
    host.valueListFlags = GetFieldValueListFlags;
    SetFieldPropertyHost(&host);
    SetCurrentView(child_);
    GetCurrentViewState()->displayFlags |= kViewNoDataInDesign;
    ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // The idle callback goes first because a test may have stored a lambda there that refers to
    // its own locals, and those are gone by now. The panel is then released while the field host
    // and the form still exist.
    dialogtest::g_onIdle = nullptr;
    ReleasePropertiesPanel();
    SetFieldPropertyHost(nullptr);
    TrackedPropSelection() = PropPanelSelection{};
    ShownForm::TearDown();
  }
  // Makes a field object with its label shown, two inches wide and reaching from a quarter inch to
  // one inch down, and returns its index on the page; the tests take 0 as failure. Two objects on
  // one form need left edges more than two inches apart: at 1 and 4 inches they cover 1 to 3 and 4
  // to 6.
  WORD Field(DWORD fieldId, LONG left) {
    LongRect rect{left, kInch / 4, left + 2 * kInch, kInch};
    FieldObjectCreation creation{fieldId,       0,      &rect, kDataLabelShown, DrawAttributes{},
                                 kNoNamedStyle, nullptr};
    return Make(kObjectKindField, 10, reinterpret_cast<LPARAM>(&creation));
  }
  void SelectOnly(const std::vector<WORD>& indexes) { proppaneltest::SelectOnly(child_, indexes); }
  void OpenPanel() { proppaneltest::OpenPanel(child_); }
  // The query starts with status 0 and no buffer, so this suits properties answered by a number.
  // The whole query comes back because tests read the status as well as the number: a property can
  // be not applicable and still carry a value.
  static PropQuery Ask(WORD property) {
    PropQuery q{property, 0, 0, nullptr, 0};
    HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
    return q;
  }
  static std::string AskText(WORD property) {
    // The buffer is zeroed, so a query that writes nothing reads back as an empty string.
    std::vector<BYTE> buffer(512, 0);
    PropQuery q{property, static_cast<WORD>(buffer.size()), 0, buffer.data(), 0};
    HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
    return reinterpret_cast<const char*>(buffer.data());
  }
  // Sets a number as the component does, with the status already at kQueryAnswered. The handler
  // may overwrite that status to refuse, which is why the query is returned. The pump lets posted
  // work finish before the caller looks at the object or the panel.
  static PropQuery Tell(WORD property, LONG number) {
    PropQuery q{property, 0, kQueryAnswered, nullptr, number};
    HandlePropPanelQuery(0, 0, kPanelSetValue, &q);
    UserPumpUntilIdle();
    return q;
  }
  // The first item of the "Settings for:" list.
  static std::string Header() {
    // Asks for the list in place of the current value. The items start kPanelListHeader bytes into
    // the buffer and are zero-terminated, so reading a C string from there gives the first one. A
    // query that is not answered yields an empty string.
    std::vector<BYTE> list(0x4000);
    PropQuery q{kPropSettingsFor, static_cast<WORD>(list.size()), kQueryAsksList, list.data(), 0};
    HandlePropPanelQuery(0, 0, kPanelGetValue, &q);
    return q.status == kQueryAnswered ? reinterpret_cast<const char*>(list.data() + kPanelListHeader) : "";
  }
  // kObjectQueryFlag makes the message read the binding; the same kind of message with
  // kObjectSetFlag writes, as the label test does with kObjectLabelText.
  DWORD FieldOf(WORD index) {
    return static_cast<DWORD>(SendObjectMessage(Object(index), kObjectAttachedField, kObjectQueryFlag, 0));
  }
  std::string LabelOf(WORD index) {
    char text[kFieldLabelRoom] = "";
    SendObjectMessage(Object(index), kObjectLabelText, kObjectQueryFlag, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Finds the list afresh on each call, through the first chooser the panel data holds. The result
  // is null while there is no panel data or no chooser has been handed over, so callers have to
  // check it.
  static HWND FieldList() {
    const PropPanelData* data = GetPropPanelData();
    HWND chooser = data ? data->fieldChoosers[0] : nullptr;
    return chooser ? GetDlgItem(chooser, kPanelFieldListId) : nullptr;
  }
  // The field picked in the chooser's list as a click on it does.
  static void Pick(DWORD fieldId) {
    HWND list = FieldList();
    ASSERT_NE(list, nullptr);
    const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // The row is found by its item data, which holds the field id, and not by its text or
    // position.
    for (int i = 0; i < n; ++i) {
      if (static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != fieldId)
        continue;
      // LB_SETCURSEL moves the selection without notifying the parent. The LBN_SELCHANGE that a
      // real click would cause is therefore sent by hand; without it the chooser would show the
      // new row and the object would keep its old field.
      SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      SendMessage(GetParent(list), WM_COMMAND, MAKEWPARAM(kPanelFieldListId, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));
      UserPumpUntilIdle();
      return;
    }
    ADD_FAILURE() << "field " << fieldId << " not listed";
  }
  static std::string ShownItem(HWND combo) {
    char text[128] = "";
    const LRESULT at = SendMessage(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers a negative value when nothing is selected; the text then stays empty.
    if (at >= 0) SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::vector<DWORD> Listed() {
    std::vector<DWORD> ids;
    HWND list = FieldList();
    const int n = list ? static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) : 0;
    // The count can be LB_ERR, which is negative. It is raised to 0 before the cast, since as a
    // size_t it would become an enormous reservation.
    ids.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i)
      ids.push_back(static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    return ids;
  }
};

TEST_F(FieldPanel, TheChooserTheBasicsPageHandsOverListsTheTablesFieldsAndRebindsTheObject) {
  const WORD name = Field(kNameField, kInch);
  ASSERT_NE(name, 0);
  ASSERT_EQ(LabelOf(name), "NAME");
  SelectOnly({name});
  // Making the object may itself mark the document as changed. The mark is cleared here so that
  // the check below sees just what opening the panel does.
  Document()->modified = 0;
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  EXPECT_EQ(PanelShownKey(), kPageSetField);
  // The page made an empty chooser and handed it over; the program planted its field list in it.
  HWND list = FieldList();
  ASSERT_NE(list, nullptr);
  char className[32] = "";
  GetClassName(list, className, sizeof className);
  EXPECT_STREQ(className, kHListBoxClassName);
  EXPECT_TRUE(IsWindowEnabled(list));
  EXPECT_EQ(Listed(), (std::vector<DWORD>{kIdField, kNameField, kPaidField, kSizeField}));
  EXPECT_EQ(static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, SendMessage(list, LB_GETCURSEL, 0, 0), 0)),
            kNameField);
  // The table id travels in the high word and the low word is 0, the same form in which Tell sends
  // it back further down.
  EXPECT_EQ(Ask(kPropTable).number, static_cast<LONG>(MAKELONG(0, kPeople)));
  // Handing a chooser over is nothing the design keeps.
  EXPECT_EQ(Document()->modified, 0) << "no design change";
  Pick(kSizeField);
  // The label read NAME, the bound field's own name, so it follows the binding and becomes SIZE.
  // Once the label is set to "Size:" it no longer matches the field's name, and the next rebinding
  // to the paid field leaves it alone.
  EXPECT_EQ(FieldOf(name), kSizeField);
  EXPECT_EQ(LabelOf(name), "SIZE") << "the label named the old field";
  // rfind with position 0 tests for a prefix, so the header may have more text after the field's
  // name.
  EXPECT_EQ(Header().rfind("Field : SIZE", 0), 0u) << Header();
  // A label of its own stays.
  SendObjectMessage(Object(name), kObjectLabelText, kObjectSetFlag, reinterpret_cast<LPARAM>("Size:"));
  Pick(kPaidField);
  EXPECT_EQ(FieldOf(name), kPaidField);
  EXPECT_EQ(LabelOf(name), "Size:");
  // The table chosen again binds the field the list then shows.
  Tell(kPropTable, MAKELONG(0, kPeople));
  EXPECT_EQ(FieldOf(name), kPaidField);
}

// The field definition's answers, one a run: the field chosen, kNoField for none, 0 for Cancel.
std::vector<DWORD> g_definitionAnswers;
// The field id each run was started with, in order. Its size is also the number of runs.
std::vector<DWORD> g_definitionStarts;

// Takes the answers from the front. With none left it answers 0, which means Cancel, so a panel
// that repeats the definition on kNoField still comes to an end.
DWORD AnswerDefinition(DWORD start) {
  g_definitionStarts.push_back(start);
  if (g_definitionAnswers.empty()) return 0;
  const DWORD answer = g_definitionAnswers.front();
  g_definitionAnswers.erase(g_definitionAnswers.begin());
  return answer;
}

TEST_F(FieldPanel, TheFieldDefinitionRunsAgainWhileNoFieldComesBackAndBindsTheOneChosen) {
  const WORD name = Field(kNameField, kInch);
  SelectOnly({name});
  FieldPropertyHost host;
  host.valueListFlags = GetFieldValueListFlags;
  host.runFieldDefinition = AnswerDefinition;
  SetFieldPropertyHost(&host);
  struct Case {
    std::vector<DWORD> answers;
    DWORD bound;
    size_t runs;
  };
  // In the first case Cancel ends the matter after one run and the object keeps the name field.
  // The second therefore starts at the name field too: two runs come back with kNoField and are
  // repeated, and the third brings the size field, which is bound.
  const Case cases[] = {{{0}, kNameField, 1}, {{kNoField, kNoField, kSizeField}, kSizeField, 3}};
  for (const Case& c : cases) {
    g_definitionAnswers = c.answers;
    g_definitionStarts.clear();
    const DWORD start = FieldOf(name);
    Tell(kPropFieldDefinition, 0);
    EXPECT_EQ(FieldOf(name), c.bound);
    EXPECT_EQ(g_definitionStarts, std::vector<DWORD>(c.runs, start))
        << "each run starts at the object's field";
  }
}

TEST_F(FieldPanel, ACalculatedFieldHasNoMacrosTabItsOwnHeaderAndCannotBeMadeWritable) {
  const WORD name = Field(kNameField, kInch);
  ASSERT_NE(name, 0);
  // The id is written into the object's block directly, without the rebinding the chooser does, so
  // the label and the other settings stay as they were made.
  FieldBlockOf(Object(name))->prefix.fieldId = kCalculated;
  SelectOnly({name});
  OpenPanel();
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetCalculatedField);
  EXPECT_EQ(Header(), "Calculated Field");
  const PropQuery readOnly = Ask(kPropReadOnly);
  // Not applicable together with the number 1: the panel can show the field as read-only while
  // offering no way to change it.
  EXPECT_EQ(readOnly.status, kQueryNotApplicable);
  EXPECT_EQ(readOnly.number, 1);
  EXPECT_EQ(Ask(kPropFirstMacro).status, kQueryNotApplicable);
  // A table field answers its own read-only flag.
  FieldBlockOf(Object(name))->prefix.fieldId = kNameField;
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetField);
  EXPECT_EQ(Ask(kPropReadOnly).status, kQueryAnswered);
  EXPECT_EQ(Ask(kPropReadOnly).number, 0);
  Tell(kPropReadOnly, 1);
  EXPECT_TRUE(Object(name)->flagWord & kDataReadOnly);
  EXPECT_EQ(Ask(kPropReadOnly).number, 1);
}

// "Form : ..." chosen in a field's header leaves the field for the form's pages; the form's header
// then offers the field again, and choosing it selects the field once more.
TEST_F(FieldPanel, TheHeaderSwitchesToTheFormAndBackToTheFieldItLeft) {
  const WORD name = Field(kNameField, kInch);
  SelectOnly({name});
  OpenPanel();
  ASSERT_EQ(PanelShownKey(), kPageSetField);
  // The user picks the form's item in the header's drop-down.
  HWND header = proppaneltest::ControlOf(kPropSettingsFor);
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(SendMessage(header, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ShownItem(header), "Field : NAME");
  // Item 0 is the field and item 1 the form. CB_SETCURSEL sends no notification, so the
  // CBN_SELCHANGE that starts the switch follows by hand.
  SendMessage(header, CB_SETCURSEL, 1, 0);
  SendMessage(GetParent(header), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(header), CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(header));
  UserPumpUntilIdle();
  EXPECT_EQ(TrackedPropSelection().kind, kPropSelView);
  EXPECT_EQ(PanelShownKey(), kPageSetFormView);
  EXPECT_EQ(Header(), "Field : NAME") << "the form's header offers the field it came from";
  // The panel now shows the form's page set, so the header control is looked up again and the
  // handle from the field's pages is not reused.
  header = proppaneltest::ControlOf(kPropSettingsFor);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(ShownItem(header).rfind("Form : ", 0), 0u) << "the header shows where the panel is";
  Tell(kPropSettingsFor, kPropSelObject);
  EXPECT_EQ(TrackedPropSelection().kind, kPropSelObject);
  EXPECT_EQ(TrackedPropSelection().index, name);
  EXPECT_EQ(PanelShownKey(), kPageSetField);
  // Back on the field, its header forgets the choice.
  Ask(kPropSettingsFor);
  ASSERT_NE(GetPropPanelData(), nullptr);
  // Asking for the header while the field is selected is what puts headerKind back to 0, so the
  // query above has to come before this check.
  EXPECT_EQ(GetPropPanelData()->headerKind, 0);
}

TEST_F(FieldPanel, TheHeaderCutsALongReferenceToFourteenCharacters) {
  const WORD name = Field(kNameField, kInch);
  SelectOnly({name});
  OpenPanel();
  // Setting null is the way to get hold of the services in use, since the setter returns the
  // previous ones. They are put back before the expectation because longNames is a local and must
  // not stay installed after the test.
  FieldServices* real = SetFieldServices(nullptr);
  LongReferences longNames(real);
  SetFieldServices(&longNames);
  const std::string header = Header();
  SetFieldServices(real);
  // "MEMBERS." takes eight characters and "A_VERY" six, which makes fourteen; "_LONG_NAME" is
  // dropped.
  EXPECT_EQ(header, "Field : MEMBERS.A_VERY") << "fourteen characters of the reference";
}

TEST_F(FieldPanel, ALabelSizeOfNoneIsNotTakenAndALargerOneGrowsTheObject) {
  const WORD name = Field(kNameField, kInch);
  SelectOnly({name});
  Ask(kPropPageSetKey);
  FontSpec before{};
  SendObjectMessage(Object(name), kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                    reinterpret_cast<LPARAM>(&before));
  LongRect bounds{};
  SendObjectMessage(Object(name), kObjectBounds, 0, reinterpret_cast<LPARAM>(&bounds));
  // The property counts whole points while FontSpec counts twentieths of a point, so 36 set
  // through the panel is stored as 720.
  EXPECT_EQ(Ask(kPropLabelSize).number, static_cast<LONG>(before.size / 20));
  // Zero and a negative size are both refused, and the font keeps the size it had.
  for (LONG size : {LONG{0}, LONG{-4}}) {
    Tell(kPropLabelSize, size);
    FontSpec now{};
    SendObjectMessage(Object(name), kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                      reinterpret_cast<LPARAM>(&now));
    EXPECT_EQ(now.size, before.size) << size;
  }
  Tell(kPropLabelSize, 36);
  FontSpec large{};
  SendObjectMessage(Object(name), kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                    reinterpret_cast<LPARAM>(&large));
  EXPECT_EQ(large.size, 36u * 20);
  EXPECT_EQ(Ask(kPropLabelSize).number, 36);
  LongRect grown{};
  SendObjectMessage(Object(name), kObjectBounds, 0, reinterpret_cast<LPARAM>(&grown));
  EXPECT_GT(grown.bottom - grown.top, bounds.bottom - bounds.top);
  // Bold, then the label put to the left.
  Tell(kPropLabelBold, 1);
  EXPECT_EQ(Ask(kPropLabelBold).number, 1);
  Tell(kPropLabelPosition, 33);
  // Position 33 stands for a label on the left, with the shown bit kept. Position 35, set below,
  // hides the label by clearing that bit.
  EXPECT_EQ(Object(name)->flagWord & kDataLabelBits, kDataLabelShown | kDataLabelLeft);
  EXPECT_EQ(Ask(kPropLabelPosition).number, 33);
  Tell(kPropLabelPosition, 35);
  EXPECT_EQ(Object(name)->flagWord & kDataLabelShown, 0);
  EXPECT_EQ(Ask(kPropLabelPosition).number, 35);
}

TEST_F(FieldPanel, ADropDownListWithoutAListAsksForOneAndCancelLeavesAFieldBox) {
  const WORD name = Field(kNameField, kInch);
  SelectOnly({name});
  Ask(kPropPageSetKey);
  // 120 is the field box and 121, set below, the drop-down list.
  EXPECT_EQ(Ask(kPropDataEntryType).number, 120) << "a field box";
  EXPECT_EQ(Ask(kPropDefineList).status, kQueryNotApplicable) << "no list to define from";
  HWND owner = dialogtest::CreateIdleOwner("VelqFieldPanelOwner");
  ASSERT_NE(owner, nullptr);
  // The list dialog comes at once; OK without a list brings the message and the dialog again,
  // whose Cancel gives up.
  int dialogs = 0;
  // Presses a button the way a click does and counts the dialogs met, so the test can tell one
  // appearance from two.
  auto press = [&dialogs](HWND dialog, int button) {
    ++dialogs;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
  };
  // The callbacks have to be in place before the Tell below, because the list dialog runs inside
  // that call. The first one puts its successor in place before it presses OK, since that press
  // leads to the second dialog, which has to meet Cancel.
  dialogtest::g_onIdle = [&](HWND dialog) {
    dialogtest::g_onIdle = [&](HWND again) { press(again, IDCANCEL); };
    press(dialog, IDOK);
  };
  ResetShownMessages();
  Tell(kPropDataEntryType, 121);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(GetShownMessageIds(), (std::vector<UINT>{IDS_DROP_DOWN_NEEDS_LIST}));
  // Giving up takes the entry style back to the field box in the object's flags, and the property
  // asked next agrees with it.
  EXPECT_EQ(Object(name)->flagWord & kFieldEntryStyleBits, kFieldEntryBox);
  EXPECT_EQ(Ask(kPropDataEntryType).number, 120);
  DestroyWindow(owner);
}

TEST_F(FieldPanel, SeveralFieldsAnswerThatBindingAndListsNeedOneObject) {
  const WORD a = Field(kNameField, kInch);
  const WORD b = Field(kSizeField, 4 * kInch);
  SelectOnly({a, b});
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetField);
  // Each of these concerns the binding or the list of a single object, so with two selected they
  // are not applicable even though the page set is still the field's.
  for (WORD property : {kPropTable, kPropFieldDefinition, kPropDataEntryType, kPropDefineList}) {
    SCOPED_TRACE(property);
    EXPECT_EQ(Ask(property).status, kQueryNotApplicable);
  }
  // What they share is answered for both: the label is shown on each.
  EXPECT_EQ(Ask(kPropLabelShown).number, 1);
  Tell(kPropLabelShown, 0);
  EXPECT_EQ(Object(a)->flagWord & kDataLabelShown, 0);
  EXPECT_EQ(Object(b)->flagWord & kDataLabelShown, 0);
  // Setting is refused as well as asking: the status comes back changed from kQueryAnswered, and
  // the binding is untouched.
  EXPECT_EQ(Tell(kPropTable, MAKELONG(0, kPeople)).status, kQueryNotApplicable);
  EXPECT_EQ(FieldOf(a), kNameField);
}

TEST_F(FieldPanel, APictureFieldAnswersItsPageSetAndItsOptionsAndAMacroButtonItsCaption) {
  const ObjectHandler previous = RegisterObjectKind(kObjectKindPictureField, PictureFieldStandIn);
  const WORD picture = MakeAt(kObjectKindPictureField, 0, LongRect{kInch, kInch, 3 * kInch, 3 * kInch});
  ASSERT_NE(picture, 0);
  // Bit 0x0004 is shrink and the column sits in bits 4 and 5, so the word is 0x0024. Choosing crop
  // has to clear the one bit and leave 0x0020, which the 0x00F0 mask below checks.
  Object(picture)->flagWord = 0x0004 | (2 << 4);  // shrink, third column
  SelectOnly({picture});
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetPictureField);
  EXPECT_EQ(Ask(kPropPictureTooLarge).number, 82) << "shrink";
  Tell(kPropPictureTooLarge, 83);
  EXPECT_EQ(Object(picture)->flagWord & 0x0004, 0) << "crop";
  EXPECT_EQ(Object(picture)->flagWord & 0x00F0, 2 << 4) << "the position kept";
  Tell(kPropStretchPicture, 1);
  EXPECT_EQ(Ask(kPropStretchPicture).number, 1);
  RegisterObjectKind(kObjectKindPictureField, previous);

  const TextObjectCreation creation{LongRect{kInch, 4 * kInch, 3 * kInch, 4 * kInch + kInch / 2}, "Renew"};
  const WORD button = Make(kObjectKindMacroButton, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(button, 0);
  SelectOnly({button});
  EXPECT_EQ(Ask(kPropPageSetKey).number, kPageSetMacroButton);
  EXPECT_EQ(AskText(kPropObjectText), "Renew");
  std::string text = "Send the renewals";
  // The size counts the terminating zero: 17 characters make 18 bytes. The text is a std::string
  // of its own because the query wants a writable byte pointer, which a literal would not give.
  PropQuery set{kPropObjectText, static_cast<WORD>(text.size() + 1), kQueryAnswered,
                reinterpret_cast<BYTE*>(text.data()), 0};
  HandlePropPanelQuery(0, 0, kPanelSetValue, &set);
  EXPECT_EQ(AskText(kPropObjectText), "Send the renewals");
}

TEST_F(FieldPanel, ThePicturePositionChooserHoldsThePickerWhoseArrowsMoveThePicture) {
  const ObjectHandler previous = RegisterObjectKind(kObjectKindPictureField, PictureFieldStandIn);
  const WORD picture = MakeAt(kObjectKindPictureField, 0, LongRect{kInch, kInch, 3 * kInch, 3 * kInch});
  ASSERT_NE(picture, 0);
  // The column is in bits 4 and 5 and the row in bits 6 and 7, both counted from 0, so this is
  // 0x0060. The picker should then open at x 2 and y 1.
  Object(picture)->flagWord = 2 << 4 | 1 << 6;  // third column, middle row
  SelectOnly({picture});
  OpenPanel();
  ASSERT_EQ(PanelShownKey(), kPageSetPictureField);
  int tabs = 0;
  PanelShownTab(&tabs);
  // The tab is found by its caption, so the test does not depend on the order of the tabs. The
  // position chooser is looked for after the Options tab has been selected and the pump has run.
  for (int tab = 0; tab < tabs; ++tab) {
    char caption[32] = "";
    PanelTabCaption(tab, caption, sizeof caption);
    if (std::string(caption) == "Options") PanelSelectTab(tab);
  }
  UserPumpUntilIdle();
  const PropPanelData* data = GetPropPanelData();
  ASSERT_NE(data, nullptr);
  HWND button = data->positionButton;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(GetDlgCtrlID(button), kPicturePositionId);
  EXPECT_EQ(GetParent(button), data->positionChooser);
  EXPECT_EQ(GetPositionPickerState().x, 2);
  EXPECT_EQ(GetPositionPickerState().y, 1);
  SetFocus(button);
  SendMessage(button, WM_KEYDOWN, VK_LEFT, 0);
  SendMessage(button, WM_KEYDOWN, VK_UP, 0);
  UserPumpUntilIdle();
  // Left takes the column from 2 to 1 and up takes the row from 1 to 0, so the bits go from 0x0060
  // to 0x0010.
  EXPECT_EQ(Object(picture)->flagWord & 0x00F0, 1 << 4 | 0 << 6) << "second column, top row";
  ReleasePropertiesPanel();
  RegisterObjectKind(kObjectKindPictureField, previous);
}

}  // namespace

namespace {

// In a real window: a field rebound in the panel's chooser shows the new field's values in browse.
class FieldRebindOnScreen : public FieldPanel {
 protected:
  void SetUp() override {
    png_ = getenv("VELQ_FIELDREBIND_XVFB");
    if (!png_ || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FIELDREBIND_XVFB and run under Xvfb";
    DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
    // The backend has to be set before the base's SetUp makes the windows, or they would not
    // appear on the real display.
    ASSERT_NE(backend, nullptr);
    DisplaySetBackend(backend);
    // The start-up's notice that no picture filters were found is not this test's.
    ShowMessageAnswer(IDOK);
    FieldPanel::SetUp();
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after SetUp has skipped. The same condition as there keeps
    // the base from taking down a form that was never opened.
    if (!png_ || !getenv("DISPLAY")) return;
    FieldPanel::TearDown();
    // The backend is removed last, after the base has finished with the windows drawn through it.
    DisplaySetBackend(nullptr);
  }
  // The screen saved under the picture's name with the suffix before its extension.
  std::string TakeScreen(const char* suffix) {
    SettleOnScreen(3);
    std::string name = png_;
    // The suffix goes in before the last four characters, so "shot.png" with "-name" becomes
    // "shot-name.png". The name in the environment variable must therefore end in a dot and three
    // letters. An empty suffix saves under the name itself.
    name.insert(name.size() - 4, suffix);
    // Uses ImageMagick's import to save the whole root window, so the pictures are in screen
    // coordinates.
    EXPECT_EQ(std::system(("import -window root " + name).c_str()), 0);
    return name;
  }
  // The ink of the object's value box on the saved screen.
  int InkOfValue(const std::string& screen, WORD index) {
    // The object's box is taken from where it stands now, not from when the screen was saved, and
    // is turned into screen coordinates to match the picture. The object and the frame must not
    // have moved since the picture was taken.
    SetCurrentView(child_);
    const RECT r = PixelsOf(Object(index));
    const POINT from = ScreenOf(POINT{r.left, r.top});
    const POINT to = ScreenOf(POINT{r.right, r.bottom});
    return InkIn(screen, RECT{from.x, from.y, to.x, to.y});
  }
  void Browse() {
    SetCurrentView(child_);
    // An assertion here leaves Browse but not the test that called it.
    ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
    SettleOnScreen(3);
  }
  const char* png_ = nullptr;
};

TEST_F(FieldRebindOnScreen, AFieldReboundInTheChooserShowsTheNewFieldsValuesOnARealDisplay) {
  const WORD field = Field(kNameField, kInch);
  ASSERT_NE(field, 0);
  Browse();
  const std::string before = TakeScreen("-name");
  SetCurrentView(child_);
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  SettleOnScreen(2);
  SelectOnly({field});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  TakeScreen("-panel");
  Pick(kSizeField);
  EXPECT_EQ(FieldOf(field), kSizeField);
  TakeScreen("-rebound");
  // The panel is closed before browsing so that the last picture shows the form without it, as the
  // first one did.
  ReleasePropertiesPanel();
  Browse();
  const std::string after = TakeScreen("");
  // "Alder" in the name's box takes more ink than the one letter "S" of the size.
  EXPECT_GT(InkOfValue(before, field), InkOfValue(after, field));
  EXPECT_EQ(LabelOf(field), "SIZE");
}

TEST_F(FieldRebindOnScreen, TheHeaderSwitchesFromTheFieldToTheFormOnARealDisplay) {
  const WORD field = Field(kNameField, kInch);
  ASSERT_NE(field, 0);
  SelectOnly({field});
  OpenPanel();
  ASSERT_NE(PanelWindow(), nullptr);
  TakeScreen("-field");
  HWND header = proppaneltest::ControlOf(kPropSettingsFor);
  ASSERT_NE(header, nullptr);
  SendMessage(header, CB_SETCURSEL, 1, 0);
  // The notification is sent by hand here too, since selecting the item does not send it.
  SendMessage(GetParent(header), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(header), CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(header));
  UserPumpUntilIdle();
  EXPECT_EQ(PanelShownKey(), kPageSetFormView);
  header = proppaneltest::ControlOf(kPropSettingsFor);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(ShownItem(header).rfind("Form : ", 0), 0u);
  TakeScreen("");
}

}  // namespace
