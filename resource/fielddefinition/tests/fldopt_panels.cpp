// The Default Value and Validation panels run headless inside the Field Definition dialog over a
// made-up dBASE table (FIELD_1 number, FIELD_2 text 30, FIELD_3 date, FIELD_4 boolean, FIELD_5 time): the
// kind buttons each type offers, a default that no longer suits a changed type dropped, the serial numbers'
// checks, the Formula button's fall-back, the value list's buttons, the rules stored and removed, the
// "In field" check, and the row's Formula / Options text kept current.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/tests/formulastest.h"
#include "datamgr/fields/validationoptions.h"
#include "resource/fielddefinition/express_ids.h"
#include "resource/fielddefinition/flddef_ids.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/fldopt.h"
#include "resource/fielddefinition/fldopt_ids.h"
#include "resource/fielddefinition/tests/flddef_testing.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/tabbox.h"
#include "utils/message.h"

namespace {

using namespace flddeftest;

constexpr WORD kNumber = 1;
constexpr WORD kText = 2;
constexpr WORD kDate = 3;
constexpr WORD kBoolean = 4;
constexpr WORD kTime = 5;
// The bare test module's type: a database type whose driver has no entry, so no serial numbers.
constexpr WORD kBareTypeCode = 70;

HWND PanelOf(int index) {
  return GetFieldDefinitionState()->panels[index];
}
OptionPanelState* StateOfPanel(HWND panel) {
  return static_cast<OptionPanelState*>(GetProp(panel, PropertyAtomName(kWindowDatumAtom)));
}
bool IsChecked(HWND panel, int id) {
  return IsDlgButtonChecked(panel, id) == BST_CHECKED;
}
bool IsEnabled(HWND panel, int id) {
  return IsWindowEnabled(GetDlgItem(panel, id)) != FALSE;
}
// A click as the user makes it (an automatic check box toggles itself).
void Click(HWND panel, int id) {
  SendDlgItemMessage(panel, id, BM_CLICK, 0, 0);
}
// Typing: the edit's text replaced, which tells the panel.
void TypeInto(HWND panel, int id, LPCSTR text) {
  SetDlgItemText(panel, id, text);
}
std::string TextOf(HWND panel, int id) {
  char text[300] = {};
  GetDlgItemText(panel, id, text, sizeof text);
  return text;
}
void ShowValidation(HWND dialog) {
  HWND box = GetDlgItem(dialog, kTabBoxFieldOptions);
  SendMessage(box, LB_SETCURSEL, 1, 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kTabBoxFieldOptions, kTabSelChanged),
              reinterpret_cast<LPARAM>(box));
}
void ChooseType(HWND dialog, WORD typeId) {
  HWND types = GetDlgItem(GridOf(dialog), IDC_FLDDEF_TYPES);
  const auto count = static_cast<int>(SendMessage(types, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (SendMessage(types, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == typeId)
      SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TYPES, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(types));
}
int ValueCount(HWND panel) {
  return static_cast<int>(SendDlgItemMessage(panel, IDC_RULE_VALUES, LB_GETCOUNT, 0, 0));
}
int SelectedValue(HWND panel) {
  return static_cast<int>(SendDlgItemMessage(panel, IDC_RULE_VALUES, LB_GETCURSEL, 0, 0));
}

HWND g_owner = nullptr;

class FieldOptionPanels : public DialogTest {
 protected:
  static void SetUpTestSuite() { ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr); }
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    const std::string name = std::string("/tmp/FLDOPT_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".VLQ";
    doc_ = NewDocumentData(name.c_str(), 0);
    ASSERT_NE(doc_, nullptr);
    previous_ = SetCurrentDocument(doc_);
    ASSERT_TRUE(vlqtest::SetTableCount(doc_, 2));
    for (WORD id : {1, 2}) ASSERT_TRUE(NameMemoryTable(doc_, id, id == 1 ? 5 : 4));
    FieldDescriptor* time = Field(doc_, kTime);
    time->type = 3;
    time->decimals = 0;
    time->valueSize = FieldValueSize(time->type, time->length);
    // The Formula dialog belongs to the owner that plays the looks, as the Field Definition dialog does.
    g_owner = owner_;
    DialogHost host = GetDialogHost();
    host.activeOwnerWindow = [] { return g_owner; };
    SetDialogHost(&host);
    ResetShownMessages();
  }
  void TearDown() override {
    DialogHost host = GetDialogHost();
    host.activeOwnerWindow = nullptr;
    SetDialogHost(&host);
    if (copy_) FreeDocumentData(copy_, FALSE);
    SetCurrentDocument(previous_);
    FreeDocumentData(doc_, TRUE);
    DialogTest::TearDown();
    folder_.Remove();
  }
  FieldDescriptor* Field(DocumentData* d, WORD number) {
    return GetFieldDescriptor(d, MakeFieldId(1, number));
  }
  void GiveDefault(WORD number, WORD kind) {
    FieldDescriptor* f = Field(doc_, number);
    f->defaultValue = MakeDataEntryOption(doc_->pool, kind, nullptr, 0);
    ASSERT_NE(f->defaultValue, nullptr);
  }
  void GiveRules(WORD number, const ValidationRules& rules) {
    FieldDescriptor* f = Field(doc_, number);
    f->validation = MakeValidationOptions(doc_->pool, rules);
    ASSERT_NE(f->validation, nullptr);
  }
  // A value list of the one text as the field's only rule.
  void GiveTextList(WORD number, LPCSTR value) {
    TextList* values = AllocTextList(kTextListValues, 1, static_cast<WORD>(lstrlen(value) + 1), doc_->pool);
    ASSERT_NE(values, nullptr);
    SetTextListEntry(values, 0, value);
    ValidationRules rules{};
    rules.valueList = values;
    GiveRules(number, rules);
    FreeTextList(values);
  }
  // Runs the dialog on a working copy of the document, on the field's row; the look works it.
  void Run(WORD number, const std::function<void(HWND)>& look) {
    field_ = MakeFieldId(1, number);
    RunOnCopy(doc_, &copy_, 1, &field_, look);
  }
  // Leaves the field's row for another one, which commits the panel.
  static void LeaveRow(HWND dialog) {
    const int row = CurrentRow(dialog);
    ASSERT_NE(MoveTo(dialog, row == 0 ? 1 : 0, 0), 0) << "the row was refused";
  }

  ProgramFolder folder_;
  DocumentData* doc_ = nullptr;
  DocumentData* previous_ = nullptr;
  DocumentData* copy_ = nullptr;
  DWORD field_ = 0;
};

class DialogLong : public ctltest::WindowTest {};

TEST_F(DialogLong, ReadsWholeNumbersOnly) {
  HWND edit = Child("EDIT", "", 0, 4, 4, 80, 14, 7);
  ASSERT_NE(edit, nullptr);
  HWND parent = parent_;
  struct Case {
    const char* text;
    BOOL sign;
    BOOL ok;
    LONG value;
  } cases[] = {
      {"0", TRUE, TRUE, 0},
      {" 42 ", TRUE, TRUE, 42},
      {"4 2", TRUE, FALSE, 0},
      {"-17", TRUE, TRUE, -17},
      {"+17", TRUE, TRUE, 17},
      {"-17", FALSE, FALSE, 0},
      {"", TRUE, FALSE, 0},
      {"   ", TRUE, FALSE, 0},
      {"-", TRUE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},
      {"1.5", TRUE, FALSE, 0},
      {"2147483647", TRUE, TRUE, 2147483647L},
      {"-2147483648", TRUE, TRUE, static_cast<LONG>(0x80000000u)},
      {"2147483648", TRUE, FALSE, 0},
      {"4294967295", FALSE, TRUE, static_cast<LONG>(0xFFFFFFFFu)},
      {"99999999999", TRUE, FALSE, 0},
      {"000000000001", TRUE, FALSE, 0},  // twelve characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    SetWindowText(edit, c.text);
    BOOL ok = !c.ok;
    EXPECT_EQ(ReadDialogLong(parent, 7, &ok, c.sign), c.value);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(ReadDialogLong(parent, 7, nullptr, c.sign), c.value) << "the flag may be left out";
  }
  SetDialogLong(parent, 7, -5, TRUE);
  char text[20] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "-5");
  SetDialogLong(parent, 7, -5, FALSE);
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "4294967291");
}

TEST_F(FieldOptionPanels, EachTypeOffersTheKindsThatSuitIt) {
  // Enabled kind buttons 201-209 by field, as a string of 0 and 1.
  struct Case {
    WORD field;
    const char* enabled;
  } cases[] = {
      {kNumber, "111000011"},  {kText, "111111111"}, {kDate, "110101011"},
      {kBoolean, "110000011"}, {kTime, "110010111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Run(c.field, [&](HWND) {
      HWND panel = PanelOf(kPanelDefaultValue);
      EXPECT_EQ(GetFieldDefinitionState()->currentPanel, kPanelDefaultValue);
      std::string enabled;
      for (int id = IDC_DEFAULT_PREVIOUS; id <= IDC_DEFAULT_MODIFICATION_FORMULA; ++id)
        enabled += IsEnabled(panel, id) ? '1' : '0';
      // Kinds by button id: 201 previous, 202 data, 203 serial, 204-207 dates and times, 208-209 formulas.
      EXPECT_EQ(enabled, c.enabled);
      EXPECT_EQ(IsEnabled(panel, IDC_DEFAULT_SERIAL_START), c.enabled[2] == '1');
      EXPECT_EQ(IsEnabled(panel, IDC_DEFAULT_SERIAL_INCREMENT), c.enabled[2] == '1');
      EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_NOTHING));
      EXPECT_EQ(TextOf(panel, IDC_DEFAULT_SERIAL_START), "1");
      EXPECT_EQ(TextOf(panel, IDC_DEFAULT_SERIAL_INCREMENT), "1");
      EXPECT_EQ(StateOfPanel(panel)->changes, 0) << "a load is no edit";
    });
  }
}

TEST_F(FieldOptionPanels, ATypeWithoutSerialNumbersOffersNone) {
#ifndef VELQ_TEST_DRIVER_DIR
  GTEST_SKIP() << "the test driver modules are not built for this test";
#else
  WORD bare = 0;
  ASSERT_TRUE(
      AddTestDriverModule(folder_.root / "bin", VELQ_TEST_DRIVER_DIR, "dbbare.so", kBareTypeCode, &bare));
  doc_->tables[0].typeIndex = bare;
  Field(doc_, kText)->defaultValue = MakeSerialNumberOption(doc_->pool, 5, 1);
  Run(kText, [](HWND) {
    HWND panel = PanelOf(kPanelDefaultValue);
    for (int id : {IDC_DEFAULT_SERIAL, IDC_DEFAULT_SERIAL_START, IDC_DEFAULT_SERIAL_INCREMENT})
      EXPECT_FALSE(IsEnabled(panel, id)) << id;
    EXPECT_TRUE(IsEnabled(panel, IDC_DEFAULT_CREATION_DATE));
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_NOTHING)) << "the serial number no longer suits the table";
    EXPECT_EQ(GetFieldDefinitionState()->edit->defaultValueCopy, nullptr);
  });
  doc_->tables[0].typeIndex = 0;
#endif
}

TEST_F(FieldOptionPanels, ADateFieldMadeANumberDropsItsCreationDate) {
  GiveDefault(kDate, kDataEntryCreationDate);
  Run(kDate, [this](HWND d) {
    HWND panel = PanelOf(kPanelDefaultValue);
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_CREATION_DATE));
    EXPECT_EQ(Cell(d, 2, 3), "Creation Date");
    ChooseType(d, kTypeIdNumeric);
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_NOTHING));
    EXPECT_FALSE(IsEnabled(panel, IDC_DEFAULT_CREATION_DATE));
    EXPECT_EQ(StateOfPanel(panel)->changes, 1) << "the dropped default is a change";
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    const FieldDescriptor* f = Field(copy_, kDate);
    EXPECT_EQ(f->type, 0);
    EXPECT_EQ(f->defaultValue, nullptr);
  });
}

TEST_F(FieldOptionPanels, SerialNumbersAreCheckedAndStored) {
  struct Case {
    const char* start;
    const char* increment;
    UINT message;  // 0: accepted
    LONG storedStart;
    LONG storedIncrement;
  } cases[] = {
      {"0", "1", 0, 0, 1},
      {" 42 ", "5", 0, 42, 5},
      {"-7", "-2", 0, -7, -2},
      {"1", "0", IDS_SERIAL_INCREMENT_RANGE, 0, 0},
      {"4 2", "1", IDS_SERIAL_START_RANGE, 0, 0},
      {"", "1", IDS_SERIAL_START_RANGE, 0, 0},
      {"-2147483648", "1", IDS_SERIAL_START_RANGE, 0, 0},
      {"1", "2147483648", IDS_SERIAL_INCREMENT_RANGE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " by " + c.increment);
    Run(kText, [&](HWND d) {
      HWND panel = PanelOf(kPanelDefaultValue);
      ResetShownMessages();
      TypeInto(panel, IDC_DEFAULT_SERIAL_START, c.start);
      TypeInto(panel, IDC_DEFAULT_SERIAL_INCREMENT, c.increment);
      EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_SERIAL)) << "typing a number chooses the serial number";
      EXPECT_EQ(Cell(d, 1, 3), "Auto-enter Serial");
      EXPECT_EQ(SendMessage(panel, kPanelValidate, 0, 0), c.message ? 0 : 1);
      if (c.message) {
        ASSERT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
        EXPECT_NE(std::string(GetShownMessageText(0)).find("-2147483647 and 2147483647"), std::string::npos);
        ResetShownMessages();
        EXPECT_EQ(MoveTo(d, 0, 0), 0) << "the row stays";
        EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{c.message});
        EXPECT_EQ(Field(copy_, kText)->defaultValue, nullptr);
        return;
      }
      EXPECT_TRUE(GetShownMessageIds().empty());
      LeaveRow(d);
      SerialNumberData serial{};
      ASSERT_EQ(ReadSerialNumberData(Field(copy_, kText)->defaultValue, &serial), 1);
      EXPECT_EQ(serial.start, c.storedStart);
      EXPECT_EQ(serial.increment, c.storedIncrement);
      EXPECT_EQ(serial.sequence, 0u);
    });
  }
}

TEST_F(FieldOptionPanels, AnUnchangedDefaultIsKeptAsItWas) {
  Field(doc_, kText)->defaultValue = MakeSerialNumberOption(doc_->pool, 100, 3);
  SerialNumberData given{};
  ReadSerialNumberData(Field(doc_, kText)->defaultValue, &given);
  given.sequence = 9;
  ASSERT_EQ(WriteSerialNumberData(Field(doc_, kText)->defaultValue, given), 1);
  Run(kText, [this](HWND d) {
    HWND panel = PanelOf(kPanelDefaultValue);
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_SERIAL));
    EXPECT_EQ(TextOf(panel, IDC_DEFAULT_SERIAL_START), "100");
    EXPECT_EQ(TextOf(panel, IDC_DEFAULT_SERIAL_INCREMENT), "3");
    ShowValidation(d);
    EXPECT_EQ(GetFieldDefinitionState()->currentPanel, kPanelValidation);
    SerialNumberData kept{};
    ASSERT_EQ(ReadSerialNumberData(GetFieldDefinitionState()->edit->defaultValueCopy, &kept), 1);
    EXPECT_EQ(kept.sequence, 9u) << "the driver's sequence stays with the field";
  });
}

TEST_F(FieldOptionPanels, EachKindIsStoredAsItsOption) {
  struct Case {
    int button;
    WORD kind;
  } cases[] = {
      {IDC_DEFAULT_PREVIOUS, kDataEntryPreviousRecord},
      {IDC_DEFAULT_CREATION_DATE, kDataEntryCreationDate},
      {IDC_DEFAULT_MODIFICATION_TIME, kDataEntryModificationTime},
      {IDC_DEFAULT_DATA, kDataEntryData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Run(kText, [&](HWND d) {
      HWND panel = PanelOf(kPanelDefaultValue);
      if (c.kind == kDataEntryData)
        TypeInto(panel, IDC_DEFAULT_DATA_TEXT, "fixed text");
      else
        Click(panel, c.button);
      EXPECT_TRUE(IsChecked(panel, c.button));
      LeaveRow(d);
      const DataEntryOption* option = Field(copy_, kText)->defaultValue;
      ASSERT_NE(option, nullptr);
      EXPECT_EQ(option->kind, c.kind);
      char text[40] = {};
      if (c.kind == kDataEntryData) {
        EXPECT_STREQ(DataEntryText(option, text, sizeof text), "fixed text");
      }
    });
  }
  // "Nothing" removes the option.
  GiveDefault(kText, kDataEntryPreviousRecord);
  Run(kText, [this](HWND d) {
    Click(PanelOf(kPanelDefaultValue), IDC_DEFAULT_NOTHING);
    LeaveRow(d);
    EXPECT_EQ(Field(copy_, kText)->defaultValue, nullptr);
    EXPECT_EQ(Cell(d, 1, 3), "");
  });
}

TEST_F(FieldOptionPanels, ADefaultChosenOnTheEmptyLastRowDoesNotHoldTheUserThere) {
  Run(kText, [this](HWND d) {
    const int last = Rows(d) - 1;
    ASSERT_NE(MoveTo(d, last, 0), 0);
    Click(PanelOf(kPanelDefaultValue), IDC_DEFAULT_PREVIOUS);
    EXPECT_NE(MoveTo(d, 0, 0), 0);
    EXPECT_EQ(CurrentRow(d), 0);
    EXPECT_EQ(Rows(d), last + 1) << "the empty last row stays";
    EXPECT_EQ(GetTableDescriptor(copy_, 1)->fieldCount, 5) << "no field was added";
    EXPECT_TRUE(GetShownMessageIds().empty());
  });
}

TEST_F(FieldOptionPanels, AnotherTableChosenTakesTheDefaultForItsOwnField) {
  Run(kText, [this](HWND d) {
    Click(PanelOf(kPanelDefaultValue), IDC_DEFAULT_PREVIOUS);
    HWND tables = GetDlgItem(d, IDC_FLDDEF_TABLES);
    SendMessage(tables, CB_SETCURSEL, 1, 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_FLDDEF_TABLES, CBN_SELENDOK), reinterpret_cast<LPARAM>(tables));
    EXPECT_EQ(GetFieldDefinitionState()->tableId, 2);
    const DataEntryOption* kept = Field(copy_, kText)->defaultValue;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->kind, kDataEntryPreviousRecord);
    const TableDescriptor* other = GetTableDescriptor(copy_, 2);
    for (WORD n = 0; n < other->fieldCount; ++n) EXPECT_EQ(other->fields[n].defaultValue, nullptr) << n;
    EXPECT_TRUE(IsChecked(PanelOf(kPanelDefaultValue), IDC_DEFAULT_NOTHING)) << "the new row's own default";
  });
}

TEST_F(FieldOptionPanels, CancellingTheFormulaDialogWithAnEmptyFormulaGoesBackToTheLastKind) {
  Run(kText, [](HWND d) {
    HWND panel = PanelOf(kPanelDefaultValue);
    Click(panel, IDC_DEFAULT_PREVIOUS);
    // The Formula dialog is cancelled at once.
    bool shown = false;
    dialogtest::g_onIdle = [&shown](HWND formula) {
      shown = true;
      PostMessage(formula, WM_COMMAND, IDCANCEL, 0);
    };
    Click(panel, IDC_DEFAULT_FORMULA_BUTTON);
    dialogtest::g_onIdle = nullptr;
    EXPECT_TRUE(shown) << "the Formula dialog ran";
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_PREVIOUS));
    EXPECT_EQ(TextOf(panel, IDC_DEFAULT_FORMULA_TEXT), "");
    EXPECT_EQ(Cell(d, 1, 3), "Previous Record");
  });
}

TEST_F(FieldOptionPanels, AFormulaDefaultMustCompile) {
  Run(kText, [this](HWND d) {
    HWND panel = PanelOf(kPanelDefaultValue);
    Click(panel, IDC_DEFAULT_CREATION_FORMULA);
    EXPECT_EQ(Cell(d, 1, 3), "Creation Formula");
    EXPECT_EQ(SendMessage(panel, kPanelValidate, 0, 0), 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FORMULA_BLANK});
    ResetShownMessages();
    TypeInto(panel, IDC_DEFAULT_FORMULA_TEXT, "T1.FIELD_2 +");
    EXPECT_EQ(SendMessage(panel, kPanelValidate, 0, 0), 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_FORMULA_INVALID});
    ResetShownMessages();
    EXPECT_EQ(MoveTo(d, 0, 0), 0) << "the row stays";
    Click(panel, IDC_DEFAULT_MODIFICATION_FORMULA);
    TypeInto(panel, IDC_DEFAULT_FORMULA_TEXT, "T1.FIELD_2");
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_MODIFICATION_FORMULA))
        << "typing keeps the modification formula";
    Click(panel, IDC_DEFAULT_NOTHING);
    TypeInto(panel, IDC_DEFAULT_FORMULA_TEXT, "T1.FIELD_2");
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_CREATION_FORMULA))
        << "typing a formula chooses the creation formula";
    ResetShownMessages();
    EXPECT_EQ(SendMessage(panel, kPanelValidate, 0, 0), 1);
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    const DataEntryOption* option = Field(copy_, kText)->defaultValue;
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->kind, kDataEntryCreationFormula);
    EXPECT_NE(DataEntryFormula(option), nullptr);
  });
}

TEST_F(FieldOptionPanels, TheFormulaDialogsFormulaReplacesTheEdit) {
  Run(kText, [](HWND d) {
    HWND panel = PanelOf(kPanelDefaultValue);
    Click(panel, IDC_DEFAULT_MODIFICATION_FORMULA);
    TypeInto(panel, IDC_DEFAULT_FORMULA_TEXT, "T1.FIELD_2");
    std::string seed;
    dialogtest::g_onIdle = [&seed](HWND formula) {
      char text[100] = {};
      GetDlgItemText(formula, IDC_FORMULA_EDIT, text, sizeof text);
      seed = text;
      SetDlgItemText(formula, IDC_FORMULA_EDIT, "T1.FIELD_1");
      PostMessage(formula, WM_COMMAND, IDOK, 0);
    };
    Click(panel, IDC_DEFAULT_FORMULA_BUTTON);
    dialogtest::g_onIdle = nullptr;
    EXPECT_NE(seed.find("FIELD_2"), std::string::npos) << "the edit's formula seeds the dialog";
    EXPECT_NE(TextOf(panel, IDC_DEFAULT_FORMULA_TEXT).find("FIELD_1"), std::string::npos);
    EXPECT_TRUE(IsChecked(panel, IDC_DEFAULT_MODIFICATION_FORMULA))
        << "the modification formula stays chosen";
    EXPECT_EQ(Cell(d, 1, 3), "Modification Formula");
    // The Validation panel's button fills its formula and checks its rule.
    ShowValidation(d);
    HWND rules = PanelOf(kPanelValidation);
    dialogtest::g_onIdle = [](HWND formula) {
      SetDlgItemText(formula, IDC_FORMULA_EDIT, "T1.FIELD_1 > 0");
      PostMessage(formula, WM_COMMAND, IDOK, 0);
    };
    Click(rules, IDC_RULE_FORMULA_BUTTON);
    dialogtest::g_onIdle = nullptr;
    EXPECT_TRUE(IsChecked(rules, IDC_RULE_FORMULA));
    EXPECT_NE(TextOf(rules, IDC_RULE_FORMULA_TEXT).find("FIELD_1"), std::string::npos);
    EXPECT_EQ(Cell(d, 1, 3), "Modification Formula, When Formula Is True");
  });
}

TEST_F(FieldOptionPanels, TheEditsTakeTheirLongestTexts) {
  Run(kText, [](HWND d) {
    HWND defaults = PanelOf(kPanelDefaultValue);
    for (int id : {IDC_DEFAULT_SERIAL_START, IDC_DEFAULT_SERIAL_INCREMENT}) {
      TypeInto(defaults, id, "123456789012345");
      EXPECT_EQ(TextOf(defaults, id).size(), 11u) << id;
    }
    ShowValidation(d);
    HWND rules = PanelOf(kPanelValidation);
    TypeInto(rules, IDC_RULE_VALUE_TEXT, std::string(260, 'v').c_str());
    EXPECT_EQ(TextOf(rules, IDC_RULE_VALUE_TEXT).size(), 254u);
  });
}

TEST_F(FieldOptionPanels, TypingAListedValueSelectsItAndEnablesOnlyRemove) {
  Run(kText, [](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    EXPECT_FALSE(IsEnabled(panel, IDC_RULE_ADD));
    EXPECT_FALSE(IsEnabled(panel, IDC_RULE_REMOVE));
    for (LPCSTR value : {"Red", "Green", "Blue"}) {
      TypeInto(panel, IDC_RULE_VALUE_TEXT, value);
      EXPECT_TRUE(IsEnabled(panel, IDC_RULE_ADD));
      EXPECT_FALSE(IsEnabled(panel, IDC_RULE_REMOVE));
      Click(panel, IDC_RULE_ADD);
      EXPECT_EQ(SelectedValue(panel), ValueCount(panel) - 1);
    }
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_ONE_OF));
    EXPECT_EQ(Cell(d, 1, 3), "Value List");
    struct Case {
      const char* typed;
      int selected;
      bool add;
      bool remove;
    } cases[] = {
        {"Green", 1, false, true}, {"green", -1, true, false}, {"Gree", -1, true, false},
        {"", -1, false, false},    {"Red", 0, false, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      TypeInto(panel, IDC_RULE_VALUE_TEXT, c.typed);
      EXPECT_EQ(SelectedValue(panel), c.selected);
      EXPECT_EQ(IsEnabled(panel, IDC_RULE_ADD), c.add);
      EXPECT_EQ(IsEnabled(panel, IDC_RULE_REMOVE), c.remove);
    }
    // Removing the last item selects the one before it, whose text is shown.
    TypeInto(panel, IDC_RULE_VALUE_TEXT, "Blue");
    Click(panel, IDC_RULE_REMOVE);
    EXPECT_EQ(ValueCount(panel), 2);
    EXPECT_EQ(SelectedValue(panel), 1);
    EXPECT_EQ(TextOf(panel, IDC_RULE_VALUE_TEXT), "Green");
  });
}

TEST_F(FieldOptionPanels, TheCheckedRulesAreStoredWithTheirLists) {
  Run(kText, [this](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    Click(panel, IDC_RULE_FILLED_IN);
    Click(panel, IDC_RULE_UNIQUE);
    TypeInto(panel, IDC_RULE_FROM_TEXT, "apple");
    TypeInto(panel, IDC_RULE_TO_TEXT, "pear");
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_FROM));
    for (LPCSTR value : {"a", "longest"}) {
      TypeInto(panel, IDC_RULE_VALUE_TEXT, value);
      Click(panel, IDC_RULE_ADD);
    }
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    const ValidationRules rules = ReadValidationRules(FieldValidation(Field(copy_, kText)));
    EXPECT_EQ(rules.required, 1);
    EXPECT_EQ(rules.unique, 1);
    ASSERT_NE(rules.range, nullptr);
    EXPECT_EQ(rules.range->count, 2);
    EXPECT_EQ(rules.range->entryLength, 6) << "the longer bound and its NUL";
    EXPECT_STREQ(TextListEntry(rules.range, kRangeFrom), "apple");
    EXPECT_STREQ(TextListEntry(rules.range, kRangeTo), "pear");
    ASSERT_NE(rules.valueList, nullptr);
    EXPECT_EQ(rules.valueList->count, 2);
    EXPECT_EQ(rules.valueList->entryLength, 9) << "the longest item and two";
    EXPECT_STREQ(TextListEntry(rules.valueList, 1), "longest");
    EXPECT_EQ(rules.existingField, 0u);
    EXPECT_EQ(rules.formula, nullptr);
    EXPECT_EQ(Cell(d, 1, 3), "Filled In, Unique, Range, Value List");
  });
}

TEST_F(FieldOptionPanels, RemovingTheItemSelectedWhenThePanelOpensIsAChange) {
  TextList* values = AllocTextList(kTextListValues, 3, 7, doc_->pool);
  ASSERT_NE(values, nullptr);
  for (WORD n = 0; n < 3; ++n) SetTextListEntry(values, n, std::array{"first", "second", "third"}[n]);
  ValidationRules rules{};
  rules.valueList = values;
  GiveRules(kText, rules);
  FreeTextList(values);
  Run(kText, [this](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    ASSERT_EQ(SelectedValue(panel), 0);
    ASSERT_EQ(StateOfPanel(panel)->changes, 0);
    Click(panel, IDC_RULE_REMOVE);
    EXPECT_NE(StateOfPanel(panel)->changes, 0);
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    const ValidationRules stored = ReadValidationRules(FieldValidation(Field(copy_, kText)));
    ASSERT_NE(stored.valueList, nullptr);
    ASSERT_EQ(stored.valueList->count, 2);
    EXPECT_STREQ(TextListEntry(stored.valueList, 0), "second");
    EXPECT_STREQ(TextListEntry(stored.valueList, 1), "third");
  });
}

TEST_F(FieldOptionPanels, UncheckingEveryRuleRemovesTheOptions) {
  ValidationRules rules{};
  rules.required = 1;
  rules.unique = 1;
  GiveRules(kText, rules);
  Run(kText, [this](HWND d) {
    EXPECT_EQ(Cell(d, 1, 3), "Filled In, Unique");
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_FILLED_IN));
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_UNIQUE));
    EXPECT_EQ(StateOfPanel(panel)->changes, 0);
    Click(panel, IDC_RULE_FILLED_IN);
    EXPECT_EQ(Cell(d, 1, 3), "Unique");
    Click(panel, IDC_RULE_UNIQUE);
    EXPECT_EQ(Cell(d, 1, 3), "");
    LeaveRow(d);
    EXPECT_EQ(Field(copy_, kText)->validation, nullptr);
  });
}

TEST_F(FieldOptionPanels, TheInFieldRuleNeedsAField) {
  Run(kText, [this](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    HWND fields = GetDlgItem(panel, IDC_RULE_IN_FIELDS);
    // Number, text, date, boolean and time fields of table 1 are offered.
    EXPECT_EQ(SendMessage(fields, LB_GETCOUNT, 0, 0), 5);
    Click(panel, IDC_RULE_IN_FIELD);
    SendMessage(fields, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(SendMessage(panel, kPanelValidate, 0, 0), 0);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_RULE_IN_NEEDS_FIELD});
    ResetShownMessages();
    EXPECT_EQ(MoveTo(d, 0, 0), 0) << "the row stays";
    // Table 2 chosen: its fields, the first selected.
    HWND tables = GetDlgItem(panel, IDC_RULE_IN_TABLE);
    SendMessage(tables, CB_SETCURSEL, 1, 0);
    SendMessage(panel, WM_COMMAND, MAKEWPARAM(IDC_RULE_IN_TABLE, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(tables));
    EXPECT_EQ(SendMessage(fields, LB_GETCURSEL, 0, 0), 0);
    SendMessage(fields, LB_SETCURSEL, 1, 0);
    SendMessage(panel, WM_COMMAND, MAKEWPARAM(IDC_RULE_IN_FIELDS, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(fields));
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_IN_FIELD));
    EXPECT_EQ(Cell(d, 1, 3), "In Existing Field: FIELD_2");
    ResetShownMessages();
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    EXPECT_EQ(ReadValidationRules(FieldValidation(Field(copy_, kText))).existingField, MakeFieldId(2, 2));
  });
  // Loading shows the field in its table.
  ValidationRules rules{};
  rules.existingField = MakeFieldId(2, 3);
  GiveRules(kText, rules);
  Run(kText, [](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    EXPECT_TRUE(IsChecked(panel, IDC_RULE_IN_FIELD));
    EXPECT_EQ(SendDlgItemMessage(panel, IDC_RULE_IN_TABLE, CB_GETCURSEL, 0, 0), 1);
    HWND fields = GetDlgItem(panel, IDC_RULE_IN_FIELDS);
    EXPECT_EQ(static_cast<DWORD>(SendMessage(
                  fields, LB_GETITEMDATA, static_cast<WPARAM>(SendMessage(fields, LB_GETCURSEL, 0, 0)), 0)),
              MakeFieldId(2, 3));
  });
}

TEST_F(FieldOptionPanels, RulesMendedAfterATypeChangeAreTakenWhenTheRowIsLeft) {
  GiveTextList(kText, "abc");
  Run(kText, [this](HWND d) {
    ChooseType(d, kTypeIdNumeric);
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    ASSERT_TRUE(IsChecked(panel, IDC_RULE_ONE_OF));
    Click(panel, IDC_RULE_ONE_OF);
    LeaveRow(d);
    EXPECT_TRUE(GetShownMessageIds().empty());
    EXPECT_EQ(Field(copy_, kText)->type, 0);
    EXPECT_EQ(Field(copy_, kText)->validation, nullptr);
  });
}

TEST_F(FieldOptionPanels, InsertTakesThePanelsContentsForTheRowItLeaves) {
  GiveTextList(kText, "abc");
  Run(kText, [this](HWND d) {
    ChooseType(d, kTypeIdNumeric);
    ShowValidation(d);
    Click(PanelOf(kPanelValidation), IDC_RULE_ONE_OF);
    Press(d, IDC_FLDDEF_INSERT);
    EXPECT_TRUE(GetShownMessageIds().empty());
    EXPECT_EQ(Names(d), "FIELD_1||FIELD_2|FIELD_3|FIELD_4|FIELD_5|");
    const FieldDescriptor* f = Field(copy_, kText);
    EXPECT_EQ(f->type, 0);
    EXPECT_EQ(f->validation, nullptr);
    EXPECT_TRUE(GetWindowLong(PanelOf(kPanelDefaultValue), GWL_STYLE) & WS_VISIBLE) << "the new row's panel";
  });
}

TEST_F(FieldOptionPanels, RulesThatDoNotSuitTheFieldKeepTheUserOnTheRow) {
  Run(kNumber, [this](HWND d) {
    ShowValidation(d);
    HWND panel = PanelOf(kPanelValidation);
    TypeInto(panel, IDC_RULE_FROM_TEXT, "abc");
    EXPECT_EQ(MoveTo(d, 1, 0), 0);
    EXPECT_EQ(GetShownMessageCount(), 1);
    EXPECT_EQ(Field(copy_, kNumber)->validation, nullptr);
    EXPECT_EQ(CurrentRow(d), 0);
  });
}

}  // namespace
