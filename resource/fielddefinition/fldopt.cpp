#include "resource/fielddefinition/fldopt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/driverapi.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/validationoptions.h"
#include "kernel.h"
#include "resource/fielddefinition/express.h"
#include "resource/fielddefinition/fldopt_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/propatoms.h"
#include "utils/strings.h"
#include "utils/submem.h"

namespace {

constexpr char kStateProperty[] = "FldOptPanelState";
// A whole number's text is shorter than this; 11 characters take a sign and ten digits.
constexpr int kLongTextRoom = 12;
constexpr int kSerialTextLimit = 11;
constexpr int kValueTextLimit = 254;
constexpr int kDescriptionLimit = 80;
constexpr DWORD kInFieldFilter = 0x2D0;
constexpr WORD kFirstTable = 1;
constexpr UINT kRefusalStyle = kMessageOk | kMessageIconExclamation;

// ---- Shared by both panels ----

LPCSTR StateProperty() {
  return PropertyAtoms ? PropertyAtomName(kWindowDatumAtom) : kStateProperty;
}
OptionPanelState* StateOf(HWND panel) {
  return static_cast<OptionPanelState*>(GetProp(panel, StateProperty()));
}

// WM_INITDIALOG: the state, or the low-memory message and the panel ended.
OptionPanelState* MakeState(HWND panel) {
  auto* state = new (std::nothrow) OptionPanelState{};
  if (!state || !SetProp(panel, StateProperty(), state)) {
    delete state;
    ShowMemoryMessage(kMemoryMessageFailed);
    EndDialog(panel, 0);
    return nullptr;
  }
  return state;
}
void FreeOptionPanelState(HWND panel) {
  delete StateOf(panel);
  RemoveProp(panel, StateProperty());
}

// Takes the references of the Field Definition state (none: the panel edits nothing).
void TakeReferences(OptionPanelState* state, const FieldDefinitionState* definition) {
  state->edit = definition ? definition->edit : nullptr;
  state->document = state->edit ? state->edit->document : nullptr;
  state->tableId = state->edit ? state->edit->tableId : 0;
  state->typeId = definition ? definition->typeId : 0;
  state->changes = 0;
}

WORD Pool(const OptionPanelState* state) {
  return state->document ? state->document->pool : 0;
}

bool Checked(HWND panel, int id) {
  return IsDlgButtonChecked(panel, id) == BST_CHECKED;
}
void Check(HWND panel, int id, bool on) {
  CheckDlgButton(panel, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool Enabled(HWND panel, int id) {
  return IsWindowEnabled(GetDlgItem(panel, id)) != FALSE;
}
void Enable(HWND panel, int id, bool on) {
  EnableWindow(GetDlgItem(panel, id), on ? TRUE : FALSE);
}
std::string ItemText(HWND panel, int id) {
  HWND control = GetDlgItem(panel, id);
  std::string text(static_cast<size_t>(std::max(0, GetWindowTextLength(control))) + 1, '\0');
  GetWindowText(control, text.data(), static_cast<int>(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}
// The panel's own filling of an edit is no edit of the user's.
void SetItemQuietly(HWND panel, OptionPanelState* state, int id, LPCSTR text) {
  const bool was = state->loading;
  state->loading = true;
  SetDlgItemText(panel, id, text);
  state->loading = was;
}
void FocusItem(HWND panel, int id, bool select) {
  HWND control = GetDlgItem(panel, id);
  SetFocus(control);
  if (select) SendMessage(control, EM_SETSEL, 0, -1);
}
bool Shown(HWND panel) {
  return (GetWindowLong(panel, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The dialog the panel serves.
HWND DialogOf(HWND panel) {
  return GetParent(panel);
}

// A refused OK keeps the user on the row.
void RefuseCommit() {
  NotePanelCommit(false);
}
// After an OK that stored the panel's contents: a change is reported (the dialog applies the row and
// sets the last-commit flag from that), none lets the row go on as it is.
void ReportCommitted(HWND panel, OptionPanelState* state, WORD changeBit) {
  if (state->changes)
    ReportPanelChange(panel, changeBit);
  else
    NotePanelCommit(true);
  state->changes = 0;
}

// kPanelCommit: the panel's OK when it is shown; 0 when the commit failed (the panel stays, its
// contents counted as changed so that they are offered again), else hidden and 1.
LRESULT CommitPanel(HWND panel, OptionPanelState* state) {
  if (Shown(panel)) SendMessage(panel, WM_COMMAND, IDOK, 0);
  if (state->edit && !state->edit->lastCommitSucceeded) {
    state->changes = 1;
    return 0;
  }
  ShowWindow(panel, SW_HIDE);
  return 1;
}

// The formula of the text compiled quietly, or null (the Formula dialog's seed).
FormulaRecordHead* SeedFormula(const OptionPanelState* state, const std::string& text) {
  FormulaRecordHead* formula = nullptr;
  if (text.empty() || !state->document) return nullptr;
  if (CompileFormula(text.c_str(), state->document, 0, kDocumentReferences, &formula) != 0) return nullptr;
  return formula;
}
// The Formula dialog over the edit's text: true after OK with a formula, whose text is then in the edit.
bool EditFormula(HWND panel, OptionPanelState* state, int edit) {
  if (!state->document) return false;
  FormulaRecordHead* formula = SeedFormula(state, ItemText(panel, edit));
  const bool ok = RunFormulaDialog(state->document, &formula, nullptr) == 1 && formula;
  if (ok) {
    LPSTR text = GetFormulaText(formula, state->document, 0, kDocumentReferences);
    if (text && text != kFormulaTextNoMemory) {
      SetItemQuietly(panel, state, edit, text);
      FreeFormulaText(text);
    }
  }
  FreeSubmemChecked(formula);
  return ok;
}
// The formula's text into the edit; false when memory failed (the message shown).
bool ShowFormulaText(HWND panel, OptionPanelState* state, int edit, const FormulaRecordHead* formula) {
  if (!formula) return true;
  LPSTR text = GetFormulaText(formula, state->document, 0, kDocumentReferences);
  if (text == kFormulaTextNoMemory) return false;
  if (text) {
    SetItemQuietly(panel, state, edit, text);
    FreeFormulaText(text);
  }
  return true;
}

// ---- Default Value ----

constexpr int kFirstKindButton = IDC_DEFAULT_NOTHING;
constexpr int kLastKindButton = IDC_DEFAULT_MODIFICATION_FORMULA;

struct KindButton {
  int button;
  WORD kind;
};
constexpr KindButton kKindButtons[] = {
    {IDC_DEFAULT_NOTHING, kDataEntryNothing},
    {IDC_DEFAULT_PREVIOUS, kDataEntryPreviousRecord},
    {IDC_DEFAULT_DATA, kDataEntryData},
    {IDC_DEFAULT_SERIAL, kDataEntrySerialNumber},
    {IDC_DEFAULT_CREATION_DATE, kDataEntryCreationDate},
    {IDC_DEFAULT_CREATION_TIME, kDataEntryCreationTime},
    {IDC_DEFAULT_MODIFICATION_DATE, kDataEntryModificationDate},
    {IDC_DEFAULT_MODIFICATION_TIME, kDataEntryModificationTime},
    {IDC_DEFAULT_CREATION_FORMULA, kDataEntryCreationFormula},
    {IDC_DEFAULT_MODIFICATION_FORMULA, kDataEntryModificationFormula},
};
WORD KindOfButton(int button) {
  for (const KindButton& k : kKindButtons)
    if (k.button == button) return k.kind;
  return kDataEntryNothing;
}
int ButtonOfKind(WORD kind) {
  for (const KindButton& k : kKindButtons)
    if (k.kind == kind) return k.button;
  return IDC_DEFAULT_NOTHING;
}

constexpr int kSerialControls[] = {IDC_DEFAULT_SERIAL, IDC_DEFAULT_SERIAL_START, IDC_DEFAULT_SERIAL_BY_LABEL,
                                   IDC_DEFAULT_SERIAL_INCREMENT};
constexpr int kDateButtons[] = {IDC_DEFAULT_CREATION_DATE, IDC_DEFAULT_MODIFICATION_DATE};
constexpr int kTimeButtons[] = {IDC_DEFAULT_CREATION_TIME, IDC_DEFAULT_MODIFICATION_TIME};

template <size_t N>
void Disable(HWND panel, const int (&ids)[N]) {
  for (int id : ids) Enable(panel, id, false);
}

// The table's database type keeps serial-number sequences when its driver takes them.
bool OffersSerialNumbers(const OptionPanelState* state) {
  const bool shown = state->document && state->tableId >= 1 && state->tableId <= state->document->tableCount;
  const TableDescriptor* table = shown ? GetTableDescriptor(state->document, state->tableId) : nullptr;
  return table && DriverHasEntry(table->typeIndex, kEntryGetSequence);
}

// Every kind button enabled, then those that do not suit the row's type disabled.
void EnableKindsForType(HWND panel, const OptionPanelState* state) {
  for (int id = kFirstKindButton; id <= IDC_DEFAULT_SERIAL_INCREMENT; ++id) Enable(panel, id, true);
  switch (state->typeId) {
    case kTypeIdNumeric:
      Disable(panel, kDateButtons);
      Disable(panel, kTimeButtons);
      break;
    case kTypeIdDate:
      Disable(panel, kTimeButtons);
      Disable(panel, kSerialControls);
      break;
    case kTypeIdTime:
      Disable(panel, kDateButtons);
      Disable(panel, kSerialControls);
      break;
    case kTypeIdBoolean:
      Disable(panel, kDateButtons);
      Disable(panel, kTimeButtons);
      Disable(panel, kSerialControls);
      break;
    default:
      break;
  }
  if (!OffersSerialNumbers(state)) Disable(panel, kSerialControls);
}

int CheckedKindButton(HWND panel) {
  for (int id = kFirstKindButton; id <= kLastKindButton; ++id)
    if (Checked(panel, id)) return id;
  return IDC_DEFAULT_NOTHING;
}
// The checked button when it is enabled, else "Nothing".
int ChosenKindButton(HWND panel) {
  const int id = CheckedKindButton(panel);
  return Enabled(panel, id) ? id : IDC_DEFAULT_NOTHING;
}
bool IsFormulaButton(int id) {
  return id == IDC_DEFAULT_CREATION_FORMULA || id == IDC_DEFAULT_MODIFICATION_FORMULA;
}

// The row's text becomes the kind's name (the dialog frees the copy), or none for "Nothing".
void PostDefaultDescription(HWND panel, int button) {
  if (!Shown(panel)) return;  // a hidden panel is not the row's
  LPSTR text = nullptr;
  const DataEntryOption head{KindOfButton(button), 0};
  char name[kDescriptionLimit + 1] = {};
  if (DescribeDefaultValue(&head, name, sizeof name) > 0) {
    const auto length = static_cast<WORD>(lstrlen(name) + 1);
    text = static_cast<LPSTR>(AllocZeroMemory(length));
    if (text) std::memcpy(text, name, length);
  }
  SendMessage(DialogOf(panel), kSetOptionsCellText, kOptionsTextDefaultValue, reinterpret_cast<LPARAM>(text));
}

// A kind button chosen: checked, remembered, its name shown, one change counted.
void ChooseKind(HWND panel, OptionPanelState* state, int button) {
  CheckRadioButton(panel, kFirstKindButton, kLastKindButton, button);
  state->lastKindButton = static_cast<WORD>(button);
  PostDefaultDescription(panel, button);
  ++state->changes;
}
// The formula button that typing or the Formula dialog implies: the modification formula when it is
// checked, else the creation formula.
int ImpliedFormulaButton(HWND panel) {
  return Checked(panel, IDC_DEFAULT_MODIFICATION_FORMULA) ? IDC_DEFAULT_MODIFICATION_FORMULA
                                                          : IDC_DEFAULT_CREATION_FORMULA;
}

void LoadDefaultValuePanel(HWND panel, OptionPanelState* state, const FieldDefinitionState* definition) {
  TakeReferences(state, definition);
  state->loading = true;
  CheckRadioButton(panel, kFirstKindButton, kLastKindButton, IDC_DEFAULT_NOTHING);
  SetDlgItemText(panel, IDC_DEFAULT_FORMULA_TEXT, "");
  SetDlgItemText(panel, IDC_DEFAULT_DATA_TEXT, "");
  SetDlgItemText(panel, IDC_DEFAULT_SERIAL_START, "1");
  SetDlgItemText(panel, IDC_DEFAULT_SERIAL_INCREMENT, "1");
  EnableKindsForType(panel, state);
  const DataEntryOption* option = state->edit ? state->edit->defaultValueCopy : nullptr;
  const WORD kind = option ? option->kind : kDataEntryNothing;
  SerialNumberData serial{};
  char text[kDataEntryTextLimit + 1] = {};
  if (kind == kDataEntrySerialNumber && ReadSerialNumberData(option, &serial)) {
    SetDialogLong(panel, IDC_DEFAULT_SERIAL_START, serial.start, TRUE);
    SetDialogLong(panel, IDC_DEFAULT_SERIAL_INCREMENT, serial.increment, TRUE);
  } else if (kind == kDataEntryData) {
    SetDlgItemText(panel, IDC_DEFAULT_DATA_TEXT, DataEntryText(option, text, sizeof text));
  } else if (kind == kDataEntryCreationFormula || kind == kDataEntryModificationFormula) {
    if (!ShowFormulaText(panel, state, IDC_DEFAULT_FORMULA_TEXT, DataEntryFormula(option))) {
      state->loading = false;
      return;
    }
  }
  int button = ButtonOfKind(kind);
  bool unsuited = false;
  if (!Enabled(panel, button)) {
    // The option no longer suits the field: the working copy shows what the panel does.
    button = IDC_DEFAULT_NOTHING;
    unsuited = true;
    FreeSubmemChecked(state->edit->defaultValueCopy);
    state->edit->defaultValueCopy = nullptr;
  }
  ChooseKind(panel, state, button);
  state->changes = unsuited ? 1 : 0;
  state->loading = false;
}

// A serial number's edit read, refused with its message (the edit's text selected) when it is no
// whole number within the bounds or, for the increment, when it is 0.
bool ReadSerialNumber(HWND panel, int edit, LONG* value) {
  BOOL ok = TRUE;
  *value = ReadDialogLong(panel, edit, &ok, TRUE);
  const bool increment = edit == IDC_DEFAULT_SERIAL_INCREMENT;
  if (ok && *value >= kSerialLowest && *value <= kSerialHighest && !(increment && *value == 0)) return true;
  ShowMessage(increment ? IDS_SERIAL_INCREMENT_RANGE : IDS_SERIAL_START_RANGE, kRefusalStyle,
              static_cast<long>(kSerialLowest), static_cast<long>(kSerialHighest));
  FocusItem(panel, edit, true);
  return false;
}

// The checked formula compiled: the new record, or null after the message (the edit focused).
FormulaRecordHead* CompiledFormula(HWND panel, const OptionPanelState* state, int edit) {
  FormulaRecordHead* formula = nullptr;
  if (state->document && CheckFormulaText(state->document, ItemText(panel, edit).c_str(), &formula) &&
      formula)
    return formula;
  FreeSubmemChecked(formula);
  FocusItem(panel, edit, false);
  return nullptr;
}

LRESULT ValidateDefaultValuePanel(HWND panel, const OptionPanelState* state) {
  const int button = ChosenKindButton(panel);
  if (IsFormulaButton(button)) {
    FormulaRecordHead* formula = CompiledFormula(panel, state, IDC_DEFAULT_FORMULA_TEXT);
    if (!formula) return 0;
    FreeSubmemChecked(formula);
  }
  LONG value = 0;
  if (button == IDC_DEFAULT_SERIAL && (!ReadSerialNumber(panel, IDC_DEFAULT_SERIAL_START, &value) ||
                                       !ReadSerialNumber(panel, IDC_DEFAULT_SERIAL_INCREMENT, &value)))
    return 0;
  return 1;
}

// OK: the chosen kind becomes the working copy. Unchanged contents keep the copy as it is, so that a
// serial number keeps the sequence its table's driver gave it.
void StoreDefaultValue(HWND panel, OptionPanelState* state) {
  if (!state->edit || !state->document) return;
  const int button = ChosenKindButton(panel);
  const WORD kind = KindOfButton(button);
  FormulaRecordHead* formula = nullptr;
  if (IsFormulaButton(button) && !(formula = CompiledFormula(panel, state, IDC_DEFAULT_FORMULA_TEXT))) {
    RefuseCommit();
    return;
  }
  LONG start = 0;
  LONG increment = 0;
  if (button == IDC_DEFAULT_SERIAL && (!ReadSerialNumber(panel, IDC_DEFAULT_SERIAL_START, &start) ||
                                       !ReadSerialNumber(panel, IDC_DEFAULT_SERIAL_INCREMENT, &increment))) {
    RefuseCommit();
    return;
  }
  if (!state->changes) {
    FreeSubmemChecked(formula);
    ReportCommitted(panel, state, kDefaultValueChange);
    return;
  }
  DataEntryOption* option = nullptr;
  if (kind == kDataEntrySerialNumber) {
    option = MakeSerialNumberOption(Pool(state), start, increment);
  } else if (kind == kDataEntryData) {
    std::string text = ItemText(panel, IDC_DEFAULT_DATA_TEXT);
    if (text.size() > kDataEntryTextLimit) text.resize(kDataEntryTextLimit);
    option = MakeDataEntryOption(Pool(state), kind, text.c_str(), static_cast<WORD>(text.size() + 1));
  } else if (formula) {
    option = MakeDataEntryOption(Pool(state), kind, formula,
                                 static_cast<WORD>(kFormulaHeadSize + formula->codeLength));
  } else if (kind != kDataEntryNothing) {
    option = MakeDataEntryOption(Pool(state), kind, nullptr, 0);
  }
  FreeSubmemChecked(formula);
  if (kind != kDataEntryNothing && !option) {
    ShowMemoryMessage(kMemoryMessageFailed);
    RefuseCommit();
    return;
  }
  FreeSubmemChecked(state->edit->defaultValueCopy);
  state->edit->defaultValueCopy = option;
  ReportCommitted(panel, state, kDefaultValueChange);
}

void DefaultFormulaButton(HWND panel, OptionPanelState* state) {
  if (EditFormula(panel, state, IDC_DEFAULT_FORMULA_TEXT)) {
    ChooseKind(panel, state, ImpliedFormulaButton(panel));
  } else if (ItemText(panel, IDC_DEFAULT_FORMULA_TEXT).empty()) {
    ChooseKind(panel, state, state->lastKindButton ? state->lastKindButton : IDC_DEFAULT_NOTHING);
  }
  ++state->changes;
}

void DefaultValueCommand(HWND panel, OptionPanelState* state, int id, int code) {
  if (id == IDOK) {
    StoreDefaultValue(panel, state);
    return;
  }
  if (id >= kFirstKindButton && id <= kLastKindButton) {
    if (code == BN_CLICKED) ChooseKind(panel, state, id);
    return;
  }
  if (id == IDC_DEFAULT_FORMULA_BUTTON) {
    if (code == BN_CLICKED) DefaultFormulaButton(panel, state);
    return;
  }
  if (code != EN_CHANGE || state->loading) return;
  switch (id) {
    case IDC_DEFAULT_DATA_TEXT:
      ChooseKind(panel, state, IDC_DEFAULT_DATA);
      break;
    case IDC_DEFAULT_SERIAL_START:
    case IDC_DEFAULT_SERIAL_INCREMENT:
      ChooseKind(panel, state, IDC_DEFAULT_SERIAL);
      break;
    case IDC_DEFAULT_FORMULA_TEXT:
      ChooseKind(panel, state, ImpliedFormulaButton(panel));
      break;
    default:
      break;
  }
}

void LimitDefaultValueEdits(HWND panel) {
  SendDlgItemMessage(panel, IDC_DEFAULT_SERIAL_INCREMENT, EM_LIMITTEXT, kSerialTextLimit, 0);
  SendDlgItemMessage(panel, IDC_DEFAULT_SERIAL_START, EM_LIMITTEXT, kSerialTextLimit, 0);
}
void DiscardDefaultValue(FieldEditState* edit) {
  FreeSubmemChecked(edit->defaultValueCopy);
  edit->defaultValueCopy = nullptr;
}

// ---- Validation ----

constexpr int kRuleBoxes[] = {IDC_RULE_UNIQUE, IDC_RULE_ONE_OF,  IDC_RULE_FILLED_IN,
                              IDC_RULE_FROM,   IDC_RULE_FORMULA, IDC_RULE_IN_FIELD};

HWND ValueList(HWND panel) {
  return GetDlgItem(panel, IDC_RULE_VALUES);
}
int ValueCount(HWND panel) {
  return static_cast<int>(SendMessage(ValueList(panel), LB_GETCOUNT, 0, 0));
}
std::string ValueAt(HWND panel, int at) {
  const auto length = SendMessage(ValueList(panel), LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length < 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessage(ValueList(panel), LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}
int SelectedValue(HWND panel) {
  return static_cast<int>(SendMessage(ValueList(panel), LB_GETCURSEL, 0, 0));
}
// "&Add" only without a selection, "Re&move" only with one; neither for an empty value text.
void EnableValueButtons(HWND panel) {
  const bool typed = GetWindowTextLength(GetDlgItem(panel, IDC_RULE_VALUE_TEXT)) > 0;
  const bool selected = SelectedValue(panel) >= 0;
  Enable(panel, IDC_RULE_ADD, typed && !selected);
  Enable(panel, IDC_RULE_REMOVE, typed && selected);
}

HWND FieldChoices(HWND panel) {
  return GetDlgItem(panel, IDC_RULE_IN_FIELDS);
}
// The field chosen in the "In field" list, 0 for none.
DWORD ChosenField(HWND panel) {
  const LONG data = GetSelectedItemData(FieldChoices(panel));
  return data == -1 || data == kListOtherClass ? 0 : static_cast<DWORD>(data);
}
WORD ChosenTable(HWND panel) {
  const LONG data = GetSelectedItemData(GetDlgItem(panel, IDC_RULE_IN_TABLE));
  return data < 0 ? kFirstTable : HIWORD(static_cast<DWORD>(data));
}
void FillFieldChoices(HWND panel, const OptionPanelState* state, WORD table) {
  FillFieldList(state->document, table, panel, IDC_RULE_IN_FIELDS, kInFieldFilter);
}

// Marks that make a scratch options record name a range, a list or a formula for its description.
constexpr TextList kMarkerList = {0, 1, kTextListValues};
constexpr FormulaRecordHead kMarkerFormula = {};

bool AnyRuleChecked(HWND panel) {
  return std::any_of(std::begin(kRuleBoxes), std::end(kRuleBoxes),
                     [panel](int id) { return Checked(panel, id); });
}

// The rules the check boxes set, for the description.
ValidationRules CheckedRules(HWND panel) {
  ValidationRules rules{};
  rules.required = Checked(panel, IDC_RULE_FILLED_IN) ? 1 : 0;
  rules.unique = Checked(panel, IDC_RULE_UNIQUE) ? 1 : 0;
  rules.existingField = Checked(panel, IDC_RULE_IN_FIELD) ? ChosenField(panel) : 0;
  rules.range = Checked(panel, IDC_RULE_FROM) ? &kMarkerList : nullptr;
  rules.valueList = Checked(panel, IDC_RULE_ONE_OF) ? &kMarkerList : nullptr;
  rules.formula = Checked(panel, IDC_RULE_FORMULA) ? &kMarkerFormula : nullptr;
  return rules;
}

// The row's text becomes the names of the checked rules (none without a rule); one change counted.
// A hidden panel is not the row's and leaves its text alone.
void SendValidationDescription(HWND panel, OptionPanelState* state) {
  ++state->changes;
  if (!Shown(panel)) return;
  LPSTR text = nullptr;
  if (AnyRuleChecked(panel) && state->document) {
    ValidationOptions* scratch = MakeValidationOptions(Pool(state), CheckedRules(panel));
    if (scratch) text = DescribeValidation(state->document, scratch);
    FreeFieldOptions(scratch);
  }
  SendMessage(DialogOf(panel), kSetOptionsCellText, kOptionsTextValidation, reinterpret_cast<LPARAM>(text));
  FreeMemory(text);
}

// A selection made in the value list: "On&e of :" checked, the item's text in the value edit.
void ValueSelected(HWND panel, OptionPanelState* state) {
  Check(panel, IDC_RULE_ONE_OF, true);
  const int at = SelectedValue(panel);
  SetItemQuietly(panel, state, IDC_RULE_VALUE_TEXT, at >= 0 ? ValueAt(panel, at).c_str() : "");
  EnableValueButtons(panel);
}

// Typing a value: the list item of that very text selected (letter case counts), or none.
void ValueTyped(HWND panel) {
  Check(panel, IDC_RULE_ONE_OF, true);
  const std::string typed = ItemText(panel, IDC_RULE_VALUE_TEXT);
  int match = -1;
  for (int at = 0, count = ValueCount(panel); at < count && match < 0 && !typed.empty(); ++at)
    if (ValueAt(panel, at) == typed) match = at;
  SendMessage(ValueList(panel), LB_SETCURSEL, static_cast<WPARAM>(match), 0);
  EnableValueButtons(panel);
}

void AddValue(HWND panel, OptionPanelState* state) {
  const std::string typed = ItemText(panel, IDC_RULE_VALUE_TEXT);
  if (typed.empty()) return;
  const auto at = SendMessage(ValueList(panel), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(typed.c_str()));
  if (at < 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return;
  }
  SendMessage(ValueList(panel), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  ValueSelected(panel, state);
}

void RemoveValue(HWND panel, OptionPanelState* state) {
  const int at = SelectedValue(panel);
  if (at < 0) return;
  SendMessage(ValueList(panel), LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const int count = ValueCount(panel);
  SendMessage(ValueList(panel), LB_SETCURSEL, static_cast<WPARAM>(at < count ? at : count - 1), 0);
  ValueSelected(panel, state);
}

// Another table for "I&n field:": its fields, the one at the place selected before (or the first).
void InTableChosen(HWND panel, const OptionPanelState* state) {
  const auto before = SendMessage(FieldChoices(panel), LB_GETCURSEL, 0, 0);
  FillFieldChoices(panel, state, ChosenTable(panel));
  const auto count = SendMessage(FieldChoices(panel), LB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  SendMessage(FieldChoices(panel), LB_SETCURSEL,
              static_cast<WPARAM>(before >= 0 && before < count ? before : 0), 0);
}

// Shows the field of "I&n field:" (its table chosen first).
void ShowInField(HWND panel, const OptionPanelState* state, DWORD field) {
  HWND tables = GetDlgItem(panel, IDC_RULE_IN_TABLE);
  if (SelectListItemByData(tables, MAKELONG(0, FieldTable(field))) < 0) return;
  FillFieldChoices(panel, state, FieldTable(field));
  SelectListItemByData(FieldChoices(panel), static_cast<LONG>(field));
}

void LoadValidationPanel(HWND panel, OptionPanelState* state, const FieldDefinitionState* definition) {
  TakeReferences(state, definition);
  state->loading = true;
  for (int id : {IDC_RULE_VALUE_TEXT, IDC_RULE_FROM_TEXT, IDC_RULE_TO_TEXT, IDC_RULE_FORMULA_TEXT})
    SetDlgItemText(panel, id, "");
  SendMessage(ValueList(panel), LB_RESETCONTENT, 0, 0);
  HWND tables = GetDlgItem(panel, IDC_RULE_IN_TABLE);
  if (state->document) {
    FillTableList(state->document, tables, 0);
    SelectListItemByData(tables, MAKELONG(0, kFirstTable));
    FillFieldChoices(panel, state, kFirstTable);
  }
  for (int id : kRuleBoxes) Check(panel, id, false);
  const ValidationOptions* options =
      state->edit ? static_cast<const ValidationOptions*>(state->edit->fieldOptionsCopy) : nullptr;
  if (options) {
    const ValidationRules rules = ReadValidationRules(options);
    Check(panel, IDC_RULE_UNIQUE, rules.unique != 0);
    Check(panel, IDC_RULE_FILLED_IN, rules.required != 0);
    if (rules.valueList) {
      Check(panel, IDC_RULE_ONE_OF, true);
      for (WORD n = 0; n < rules.valueList->count; ++n)
        SendMessage(ValueList(panel), LB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(TextListEntry(rules.valueList, n)));
      SendMessage(ValueList(panel), LB_SETCURSEL, 0, 0);
      ValueSelected(panel, state);
    }
    if (rules.range) {
      Check(panel, IDC_RULE_FROM, true);
      const char* from = TextListEntry(rules.range, kRangeFrom);
      const char* to = TextListEntry(rules.range, kRangeTo);
      SetDlgItemText(panel, IDC_RULE_FROM_TEXT, from ? from : "");
      SetDlgItemText(panel, IDC_RULE_TO_TEXT, to ? to : "");
    }
    if (rules.formula) {
      Check(panel, IDC_RULE_FORMULA, true);
      if (!ShowFormulaText(panel, state, IDC_RULE_FORMULA_TEXT, rules.formula)) {
        state->loading = false;
        return;
      }
    }
    if (rules.existingField) {
      Check(panel, IDC_RULE_IN_FIELD, true);
      ShowInField(panel, state, rules.existingField);
    }
  }
  EnableValueButtons(panel);
  SendValidationDescription(panel, state);
  state->changes = 0;
  state->loading = false;
}

LRESULT ValidateValidationPanel(HWND panel, const OptionPanelState* state) {
  if (Checked(panel, IDC_RULE_FORMULA)) {
    FormulaRecordHead* formula = CompiledFormula(panel, state, IDC_RULE_FORMULA_TEXT);
    if (!formula) return 0;
    FreeSubmemChecked(formula);
  }
  if (Checked(panel, IDC_RULE_IN_FIELD) && !ChosenField(panel)) {
    ShowMessage(IDS_RULE_IN_NEEDS_FIELD, kRefusalStyle);
    SetFocus(FieldChoices(panel));
    return 0;
  }
  return 1;
}

// The texts as a list of the kind, each entry as long as the longest text and room beyond it.
TextList* MakeList(BYTE kind, const std::string* texts, WORD count, WORD room, WORD pool) {
  size_t longest = 0;
  for (WORD n = 0; n < count; ++n) longest = std::max(longest, texts[n].size());
  TextList* list = AllocTextList(kind, count, static_cast<WORD>(longest + room), pool);
  for (WORD n = 0; list && n < count; ++n) SetTextListEntry(list, n, texts[n].c_str());
  return list;
}

// OK: the checked rules become the working copy, none when no rule is checked.
void StoreValidation(HWND panel, OptionPanelState* state) {
  if (!state->edit || !state->document) return;
  ValidationRules rules{};
  rules.required = Checked(panel, IDC_RULE_FILLED_IN) ? 1 : 0;
  rules.unique = Checked(panel, IDC_RULE_UNIQUE) ? 1 : 0;
  FormulaRecordHead* formula = nullptr;
  if (Checked(panel, IDC_RULE_FORMULA) && !(formula = CompiledFormula(panel, state, IDC_RULE_FORMULA_TEXT))) {
    RefuseCommit();
    return;
  }
  if (Checked(panel, IDC_RULE_IN_FIELD) && !(rules.existingField = ChosenField(panel))) {
    FreeSubmemChecked(formula);
    ShowMessage(IDS_RULE_IN_NEEDS_FIELD, kRefusalStyle);
    SetFocus(FieldChoices(panel));
    RefuseCommit();
    return;
  }
  rules.formula = formula;
  TextList* values = nullptr;
  TextList* range = nullptr;
  bool shortOfMemory = false;
  if (Checked(panel, IDC_RULE_ONE_OF)) {
    const int count = ValueCount(panel);
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int at = 0; at < count; ++at) items.push_back(ValueAt(panel, at));
    values = MakeList(kTextListValues, items.data(), static_cast<WORD>(items.size()), 2, Pool(state));
    shortOfMemory = !values;
  }
  if (Checked(panel, IDC_RULE_FROM)) {
    std::string bounds[2] = {ItemText(panel, IDC_RULE_FROM_TEXT), ItemText(panel, IDC_RULE_TO_TEXT)};
    for (std::string& bound : bounds)
      if (bound.size() > kValueTextLimit) bound.resize(kValueTextLimit);
    range = MakeList(kTextListRange, bounds, 2, 1, Pool(state));
    shortOfMemory = shortOfMemory || !range;
  }
  rules.valueList = values;
  rules.range = range;
  ValidationOptions* options = nullptr;
  if (AnyRuleChecked(panel) && !shortOfMemory) {
    options = MakeValidationOptions(Pool(state), rules);
    shortOfMemory = !options;
  }
  FreeTextList(values);
  FreeTextList(range);
  FreeSubmemChecked(formula);
  if (shortOfMemory) {
    ShowMemoryMessage(kMemoryMessageFailed);
    RefuseCommit();
    return;
  }
  FreeFieldOptions(static_cast<ValidationOptions*>(state->edit->fieldOptionsCopy));
  state->edit->fieldOptionsCopy = options;
  ReportCommitted(panel, state, kValidationChange);
}

void RuleFormulaButton(HWND panel, OptionPanelState* state) {
  if (EditFormula(panel, state, IDC_RULE_FORMULA_TEXT)) Check(panel, IDC_RULE_FORMULA, true);
  SendValidationDescription(panel, state);
}

void ValidationCommand(HWND panel, OptionPanelState* state, int id, int code) {
  switch (id) {
    case IDOK:
      StoreValidation(panel, state);
      return;
    case IDC_RULE_UNIQUE:
    case IDC_RULE_ONE_OF:
    case IDC_RULE_FILLED_IN:
    case IDC_RULE_FROM:
    case IDC_RULE_FORMULA:
    case IDC_RULE_IN_FIELD:
      if (code == BN_CLICKED) SendValidationDescription(panel, state);
      return;
    // Each Add and Remove is a change of the list, whichever item was selected before it.
    case IDC_RULE_ADD:
      if (code != BN_CLICKED) return;
      AddValue(panel, state);
      break;
    case IDC_RULE_REMOVE:
      if (code != BN_CLICKED) return;
      RemoveValue(panel, state);
      break;
    case IDC_RULE_FORMULA_BUTTON:
      if (code == BN_CLICKED) RuleFormulaButton(panel, state);
      return;
    case IDC_RULE_VALUES:
      if (code != LBN_SELCHANGE) return;
      ValueSelected(panel, state);
      break;
    case IDC_RULE_IN_TABLE:
      if (code != CBN_SELCHANGE) return;
      InTableChosen(panel, state);
      break;
    case IDC_RULE_IN_FIELDS:
      if (code != LBN_SELCHANGE) return;
      Check(panel, IDC_RULE_IN_FIELD, ChosenField(panel) != 0);
      break;
    default:
      if (code != EN_CHANGE || state->loading) return;
      if (id == IDC_RULE_VALUE_TEXT)
        ValueTyped(panel);
      else if (id == IDC_RULE_FROM_TEXT || id == IDC_RULE_TO_TEXT)
        Check(panel, IDC_RULE_FROM, true);
      else if (id == IDC_RULE_FORMULA_TEXT)
        Check(panel, IDC_RULE_FORMULA, GetWindowTextLength(GetDlgItem(panel, id)) > 0);
      else
        return;
      break;
  }
  SendValidationDescription(panel, state);
}

void LimitValidationEdits(HWND panel) {
  SendDlgItemMessage(panel, IDC_RULE_VALUE_TEXT, EM_LIMITTEXT, kValueTextLimit, 0);
}
void DiscardValidation(FieldEditState* edit) {
  FreeFieldOptions(static_cast<ValidationOptions*>(edit->fieldOptionsCopy));
  edit->fieldOptionsCopy = nullptr;
}

// ---- The panels' procedure ----

// What sets the two panels apart.
struct PanelKind {
  void (*limitEdits)(HWND panel);
  void (*load)(HWND panel, OptionPanelState* state, const FieldDefinitionState* definition);
  LRESULT (*validate)(HWND panel, const OptionPanelState* state);
  void (*discard)(FieldEditState* edit);  // frees the panel's working copy and clears its slot
  void (*command)(HWND panel, OptionPanelState* state, int id, int code);
};
constexpr PanelKind kDefaultValuePanel = {LimitDefaultValueEdits, LoadDefaultValuePanel,
                                          ValidateDefaultValuePanel, DiscardDefaultValue,
                                          DefaultValueCommand};
constexpr PanelKind kValidationPanel = {LimitValidationEdits, LoadValidationPanel, ValidateValidationPanel,
                                        DiscardValidation, ValidationCommand};

LRESULT HandleOptionPanel(const PanelKind& kind, HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* definition = reinterpret_cast<const FieldDefinitionState*>(lParam);
  if (message == WM_INITDIALOG) {
    OptionPanelState* state = MakeState(panel);
    if (!state) return TRUE;
    kind.limitEdits(panel);
    kind.load(panel, state, definition);
    return TRUE;
  }
  // Owner-drawn lists measure their items while the panel is being made.
  if (HandleFieldListDrawing(panel, message, lParam)) return TRUE;
  OptionPanelState* state = StateOf(panel);
  if (!state) return CallDefDialogProc(panel, message, wParam, lParam);
  switch (message) {
    case kPanelLoad:
      kind.load(panel, state, definition);
      return 1;
    case kPanelValidate:
      return kind.validate(panel, state);
    case kPanelDiscard:
      if (state->edit) kind.discard(state->edit);
      state->changes = 0;
      ShowWindow(panel, SW_HIDE);
      return 1;
    case kPanelCommit:
      return CommitPanel(panel, state);
    case WM_COMMAND:
      kind.command(panel, state, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DESTROY:
      FreeOptionPanelState(panel);
      return 0;
    default:
      return CallDefDialogProc(panel, message, wParam, lParam);
  }
}

LRESULT HandleDefaultValuePanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandleOptionPanel(kDefaultValuePanel, panel, message, wParam, lParam);
}
LRESULT HandleValidationPanel(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandleOptionPanel(kValidationPanel, panel, message, wParam, lParam);
}

}  // namespace

LONG ReadDialogLong(HWND dialog, int control, BOOL* ok, BOOL sign) {
  auto refuse = [ok]() -> LONG {
    if (ok) *ok = FALSE;
    return 0;
  };
  if (ok) *ok = TRUE;
  if (GetWindowTextLength(GetDlgItem(dialog, control)) >= kLongTextRoom) return refuse();
  char text[kLongTextRoom + 1] = {};
  GetDlgItemText(dialog, control, text, sizeof text);
  TrimText(text);
  const char* digit = text;
  const bool negative = sign && *digit == '-';
  if (sign && (*digit == '-' || *digit == '+')) ++digit;
  if (!*digit) return refuse();
  long long value = 0;
  for (; *digit; ++digit) {
    if (*digit < '0' || *digit > '9') return refuse();
    value = value * 10 + (*digit - '0');
  }
  if (negative) value = -value;
  const long long lowest = sign ? -2147483648LL : 0;
  const long long highest = sign ? 2147483647LL : 4294967295LL;
  if (value < lowest || value > highest) return refuse();
  return static_cast<LONG>(static_cast<DWORD>(value));
}

void SetDialogLong(HWND dialog, int control, LONG value, BOOL sign) {
  char text[kLongTextRoom + 1] = {};
  if (sign)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
  else
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<DWORD>(value)));
  SetDlgItemText(dialog, control, text);
}

INT_PTR CALLBACK DefaultValuePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(HandleDefaultValuePanel, panel, message, wParam, lParam);
}

INT_PTR CALLBACK ValidationPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(HandleValidationPanel, panel, message, wParam, lParam);
}
