/*
 * Runs the letter assistant's pages for the return address, close, salutation and inside address.
 * Constructors create the page dialog and fill it from the ini settings, the document's tables and
 * the address layouts; BuildPart later reads the controls and makes the matching part, and the
 * text and salutation pages also write their choices back to the settings. The inside address page
 * works on the reader owned by the assistant, whose position and layout index are shared state:
 * the reader must stand on the chosen record before slots are laid out or read.
 */
#include "resource/assistants/letterpages.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "classlib/except.h"
#include "kernel.h"
#include "resource/assistants/letterparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/framework/listhelpers.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

constexpr int kSalutationSize = 254;  // a salutation text with its NUL
constexpr int kReferenceSize = 260;
constexpr int kLayoutNameSize = 64;
// The salutation's field lists offer "(None)" first; the inside address's lists all fields but
// pictures and booleans.
constexpr DWORD kAddressFieldFlags = kFieldListNoBoolean | kFieldListNoPicture;
constexpr DWORD kSalutationFieldFlags = kFieldListNone | kAddressFieldFlags;
constexpr int kClicked = 0;
// The marker beside the pressed slot.

LetterDefinitionItem* LetterOf(CWnd* parent) {
  // Null under another kind of assistant, and also under a letter assistant opened without a
  // definition.
  auto* assistant = dynamic_cast<RFormLetterAssistant*>(parent);
  return assistant != nullptr ? assistant->m_spec : nullptr;
}

DocumentData* DocumentOf(CWnd* parent) {
  auto* assistant = dynamic_cast<RViewAssistant*>(parent);
  return assistant != nullptr ? assistant->m_document : nullptr;
}

// The table combo filled with the document's tables, the main table (or the first) selected.
void FillTables(HWND page, int combo, CWnd* parent) {
  HWND tables = ::GetDlgItem(page, combo);
  if (tables == nullptr) return;
  FillTableList(DocumentOf(parent), tables, 0);
  const auto* assistant = dynamic_cast<const RViewAssistant*>(parent);
  const ViewDefinitionItem* spec = assistant != nullptr ? assistant->Spec() : nullptr;
  const SHORT main = spec != nullptr ? spec->GetMainTable() : static_cast<SHORT>(-1);
  // A main table of 0 or below, or one the combo does not list, falls back to the first entry.
  if (main <= 0 || SelectListItemByData(tables, MAKELONG(main, 0)) < 0)
    ::SendMessage(tables, CB_SETCURSEL, 0, 0);
}

WORD SelectedTable(HWND page, int combo) {
  const LRESULT data = GetSelectedItemData(::GetDlgItem(page, combo));
  // Data outside 1 to 255, negative results included, gives table 1: 3 stays 3, while 300 becomes
  // 1.
  return data > 0 && data < 256 ? static_cast<WORD>(data) : 1;
}

bool Checked(HWND page, int id) {
  return ::IsDlgButtonChecked(page, id) == BST_CHECKED;
}

std::string DialogText(HWND page, int id) {
  HWND control = ::GetDlgItem(page, id);
  const int length = control != nullptr ? ::GetWindowTextLength(control) : 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (length > 0) ::GetWindowText(control, text.data(), length + 1);
  // Windows may report a length greater than the text really has, so the string is cut at its
  // first NUL.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void SetTextFromSetting(HWND page, int id, UINT key, UINT defaultId) {
  char fallback[kSalutationSize] = "";
  // The resource string is loaded first because it serves as the default when the setting is read.
  // Both buffers hold at most 253 bytes of text and the NUL.
  LoadStringChecked(defaultId, fallback, sizeof fallback);
  char text[kSalutationSize] = "";
  ReadIniString(key, fallback, text, sizeof text);
  ::SetDlgItemText(page, id, text);
}

}  // namespace

// Turns the one-line stored form back into text with real line breaks and returns the bytes
// written, without the NUL. The six stored characters a\r\nb become four bytes: a, CR, LF, b. When
// the next unit does not fit, decoding stops before it, so neither a line break nor a double-byte
// character is split.
int DecodeLetterText(LPCSTR stored, LPSTR out, int size) {
  if (out == nullptr || size <= 0) return 0;
  int written = 0;
  auto put = [&](const char* bytes, int count) {
    // One byte stays free for the NUL. With size 4 and 2 bytes written, one more byte fits (3 is
    // below 4) but a pair does not.
    if (written + count >= size) return false;
    std::memcpy(out + written, bytes, static_cast<size_t>(count));
    written += count;
    return true;
  };
  LPCSTR p = stored != nullptr ? stored : "";
  while (*p) {
    if (p[0] == '\\' && p[1] == 'r' && p[2] == '\\' && p[3] == 'n') {
      if (!put("\r\n", 2)) break;
      p += 4;
    } else if (p[0] == '\\' && p[1] == '\\') {
      if (!put("\\", 1)) break;
      p += 2;
    } else {
      // A backslash before anything else stays as it stands, with what follows it.
      LPCSTR next = AnsiNext(p);
      // Stepping by whole characters matters in double-byte code pages, where a trail byte can
      // have the value of a backslash and would otherwise be read as an escape.
      if (!put(p, static_cast<int>(next - p))) break;
      p = next;
    }
  }
  out[written] = '\0';
  return written;
}

// The reverse of DecodeLetterText, needed because an ini value holds a single line. A lone CR or
// LF is copied unchanged; null text gives an empty string.
std::string EncodeLetterText(LPCSTR text) {
  std::string stored;
  for (LPCSTR p = text != nullptr ? text : ""; *p;) {
    if (p[0] == '\r' && p[1] == '\n') {
      stored += "\\r\\n";
      p += 2;
    } else if (p[0] == '\\') {
      // Doubling keeps typed backslashes apart from encoded line breaks. If the user types the
      // four characters \r\n, they are stored as \\r\\n and decode to the same four characters,
      // not to a line break.
      stored += "\\\\";
      ++p;
    } else {
      LPCSTR next = AnsiNext(p);
      stored.append(p, next);
      p = next;
    }
  }
  return stored;
}

// ---- The return address and close pages ---------------------------------------------------------

void RLetterTextPage::FillFromSettings(UINT useKey, UINT textKey, LPCSTR defaultText) {
  // The keys are kept before the dialog is created, because BuildPart writes the use flag even
  // when creation failed.
  m_useKey = useKey;
  m_textKey = textKey;
  if (!CreatePageDialog()) return;
  // The default of 1 means the text is used until a 0 has been stored.
  const bool none = ReadIniInt(useKey, 1) == 0;
  ::CheckRadioButton(m_hWnd, IDC_LETTER_NONE, IDC_LETTER_USE, none ? IDC_LETTER_NONE : IDC_LETTER_USE);
  ::SendDlgItemMessage(m_hWnd, IDC_LETTER_TEXT, EM_LIMITTEXT, kMostLetterText, 0);
  std::vector<char> stored(kLetterTextSize, '\0');
  ReadIniString(textKey, defaultText, stored.data(), kLetterTextSize);
  // A buffer of the same size is enough, since decoding shortens text or keeps its length: four
  // characters become two, two become one, others stay.
  std::vector<char> text(kLetterTextSize, '\0');
  DecodeLetterText(stored.data(), text.data(), kLetterTextSize);
  ::SetDlgItemText(m_hWnd, IDC_LETTER_TEXT, text.data());
}

// Choosing none still builds a part, with empty text. In that case only the use flag is written,
// so the last text stays in the settings and is shown again next time.
int RLetterTextPage::BuildPart(RAssistantModel*, const AssistantEntry& entry, RAssistantPart** part) {
  std::string text;
  if (m_hWnd != nullptr && Checked(m_hWnd, IDC_LETTER_USE)) {
    text = DialogText(m_hWnd, IDC_LETTER_TEXT);
    WriteIniString(m_textKey, EncodeLetterText(text.c_str()).c_str());
    WriteIniInt(m_useKey, 1);
    // Added after the text was saved. Were it saved too, it would come back into the edit control
    // and each further run would add another line break.
    if (m_endWithLineBreak) text += "\r\n";
  } else {
    WriteIniInt(m_useKey, 0);
    text.clear();
  }
  *part = new RInsertTextPartAssistant(entry.kind, RAssistantPart(entry.kind, entry), LetterOf(m_parent),
                                       text.c_str());
  return kBuilt;
}

RClosingPage::RClosingPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
    : RLetterTextPage(parent, pageKind, templateId, templateName) {
  // Loaded before the page is filled, because FillFromSettings takes it as the default for the
  // stored close.
  char closing[kSalutationSize] = "";
  LoadStringChecked(IDS_DEFAULT_CLOSE, closing, sizeof closing);
  FillFromSettings(IDS_KEY_USE_CLOSE, IDS_KEY_LAST_CLOSE, closing);
}

RReturnAddressPage::RReturnAddressPage(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
    : RLetterTextPage(parent, pageKind, templateId, templateName) {
  m_endWithLineBreak = true;
  FillFromSettings(IDS_KEY_USE_RETURN_ADDRESS, IDS_KEY_LAST_RETURN_ADDRESS, "");
}

// ---- The salutation page -------------------------------------------------------------------------

RSalutationPartAssistantDlg::RSalutationPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId,
                                                         LPCSTR templateName)
    : RFieldBlockPartAssistantDlg(parent, pageKind, templateId, templateName) {
  // Without a dialog the page stays without a window, and BuildPart then treats the salutation as
  // not used.
  if (!CreatePageDialog()) return;
  const bool none = ReadIniInt(IDS_KEY_USE_SALUTATION, 1) == 0;
  ::CheckRadioButton(m_hWnd, IDC_SALUTATION_NONE, IDC_SALUTATION_USE,
                     none ? IDC_SALUTATION_NONE : IDC_SALUTATION_USE);
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_SALUTATION_FIRST));
  SetTextFromSetting(m_hWnd, IDC_SALUTATION_FIRST, IDS_KEY_FIRST_SALUTATION, IDS_DEFAULT_FIRST_SALUTATION);
  SetTextFromSetting(m_hWnd, IDC_SALUTATION_SECOND, IDS_KEY_SECOND_SALUTATION, IDS_DEFAULT_SECOND_SALUTATION);
  // Both table combos must have their selection before the field lists are filled, as FillFields
  // reads the table from the combo. The two combo and list pairs are independent, so the two
  // fields may come from different tables.
  FillTables(m_hWnd, IDC_PART_TABLE_COMBO, m_parent);
  FillTables(m_hWnd, IDC_SALUTATION_SECOND_TABLE, m_parent);
  FillFields(IDC_PART_TABLE_COMBO, IDC_PART_FIELD_LIST);
  FillFields(IDC_SALUTATION_SECOND_TABLE, IDC_SALUTATION_SECOND_FIELDS);
}

void RSalutationPartAssistantDlg::FillFields(int tableCombo, int list) {
  // Refilling drops the earlier choice: the selection returns to the first entry, so after a
  // change of table the field has to be picked again.
  FillFieldList(DocumentOf(m_parent), SelectedTable(m_hWnd, tableCombo), m_hWnd, list, kSalutationFieldFlags);
  ::SendDlgItemMessage(m_hWnd, list, LB_SETCURSEL, 0, 0);
}

BOOL RSalutationPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == CBN_SELCHANGE && id == IDC_PART_TABLE_COMBO) {
    FillFields(IDC_PART_TABLE_COMBO, IDC_PART_FIELD_LIST);
    return TRUE;
  }
  if (HIWORD(wParam) == CBN_SELCHANGE && id == IDC_SALUTATION_SECOND_TABLE) {
    FillFields(IDC_SALUTATION_SECOND_TABLE, IDC_SALUTATION_SECOND_FIELDS);
    return TRUE;
  }
  return RFieldBlockPartAssistantDlg::OnCommand(wParam, lParam);
}

// Unlike the text pages, an unused salutation makes no part: it returns kBuildSkipped and leaves
// the caller's pointer untouched. The two stored texts also stay as they were.
int RSalutationPartAssistantDlg::BuildPart(RAssistantModel*, const AssistantEntry& entry,
                                           RAssistantPart** part) {
  if (m_hWnd == nullptr || !Checked(m_hWnd, IDC_SALUTATION_USE)) {
    WriteIniInt(IDS_KEY_USE_SALUTATION, 0);
    return kBuildSkipped;
  }
  const std::string before = DialogText(m_hWnd, IDC_SALUTATION_FIRST);
  const std::string after = DialogText(m_hWnd, IDC_SALUTATION_SECOND);
  WriteIniString(IDS_KEY_FIRST_SALUTATION, before.c_str());
  WriteIniString(IDS_KEY_SECOND_SALUTATION, after.c_str());
  WriteIniInt(IDS_KEY_USE_SALUTATION, 1);
  auto field = [this](int list) {
    const LONG data = GetSelectedItemData(::GetDlgItem(m_hWnd, list));
    // Negative data, such as the list box error value, becomes kNoSalutationField; 0 and above is
    // passed on as the field id.
    return data < 0 ? kNoSalutationField : static_cast<DWORD>(data);
  };
  *part = new RSalutationPartAssistant(RAssistantPart(entry.kind, entry), LetterOf(m_parent),
                                       field(IDC_PART_FIELD_LIST), field(IDC_SALUTATION_SECOND_FIELDS),
                                       before.c_str(), after.c_str());
  return kBuilt;
}

// ---- The inside address page ---------------------------------------------------------------------

RInsideAddressPartAssistantDlg::RInsideAddressPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId,
                                                               LPCSTR templateName)
    : RFieldBlockPartAssistantDlg(parent, pageKind, templateId, templateName) {
  if (!CreatePageDialog()) return;
  m_pressedName.SubclassDlgItem(IDC_ADDRESS_PRESSED_FIELD, this);
  m_popup = CreateSlotMarker(m_hWnd);
  HWND layouts = ::GetDlgItem(m_hWnd, IDC_ADDRESS_LAYOUT_COMBO);
  // A reader is only returned when the parent is a letter assistant, so Assistant() can be used
  // below without another test.
  if (RAddressLayoutReader* reader = Layout(); reader != nullptr && layouts != nullptr) {
    reader->Rewind();
    for (int record = 0; reader->HasEntry(); ++record, reader->Skip(1)) {
      RString name;
      reader->GetEntryName(name);
      // Stops at the first unnamed record instead of skipping it. The combo position is later used
      // as the record index, and a skipped record would shift every entry after it.
      if (GetStringText(name)[0] == '\0') break;
      ::SendMessage(layouts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetStringText(name)));
    }
    ::SendMessage(layouts, CB_SETCURSEL, static_cast<WPARAM>(Assistant()->m_addressLayoutIndex), 0);
  }
  FillTables(m_hWnd, IDC_PART_TABLE_COMBO, m_parent);
  FillFields();
  // Comes last, since it needs the marker and the pressed name control made above. It also moves
  // the reader, which the loop left past the names, back to the chosen record.
  RebuildSlots();
}

RFormLetterAssistant* RInsideAddressPartAssistantDlg::Assistant() const {
  return dynamic_cast<RFormLetterAssistant*>(m_parent);
}

// The first call makes the assistant's reader; later calls return the same one, so moving it here
// moves it for every user of that reader.
RAddressLayoutReader* RInsideAddressPartAssistantDlg::Layout() const {
  RFormLetterAssistant* assistant = Assistant();
  return assistant != nullptr ? assistant->AddressLayout() : nullptr;
}

DocumentData* RInsideAddressPartAssistantDlg::Document() const {
  return DocumentOf(m_parent);
}

void RInsideAddressPartAssistantDlg::FillFields() {
  FillFieldList(Document(), SelectedTable(m_hWnd, IDC_PART_TABLE_COMBO), m_hWnd, IDC_PART_FIELD_LIST,
                kAddressFieldFlags);
}

// Remove acts on the pressed slot when it holds a field; Add wants a slot to put fields into.
void RInsideAddressPartAssistantDlg::UpdateRemoveButton() {
  const int pressed = m_slots.Pressed();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PART_REMOVE), pressed >= 0 && m_slots.Field(pressed) != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_PART_ADD), pressed >= 0);
}

void RInsideAddressPartAssistantDlg::ShowPressedSlot(int number) {
  HWND slot = m_slots.Window(number);
  if (slot == nullptr) return;
  char reference[kReferenceSize] = "";
  const DWORD field = m_slots.Field(number);
  // An empty slot (field 0) leaves the reference empty, which clears the name shown for the slot
  // pressed before.
  if (field != 0) FormatFieldReference(Document(), field, reference, 0);
  ::SetWindowText(m_pressedName.m_hWnd, reference);
  SetFramedTextValue(field, m_pressedName.m_hWnd);
  m_slots.PlaceMarker(m_popup, number);
}

void RInsideAddressPartAssistantDlg::RebuildSlots() {
  RAddressLayoutReader* reader = Layout();
  RFormLetterAssistant* assistant = Assistant();
  if (reader == nullptr || assistant == nullptr) return;
  // Skip counts from the current record, so the reader is rewound first. Index 2 then lands on the
  // third record wherever the reader stood before.
  reader->Rewind();
  reader->Skip(assistant->m_addressLayoutIndex);
  const int pressed = m_slots.Layout(m_hWnd, IDC_ADDRESS_SLOT_AREA, *reader);
  ShowPressedSlot(pressed);
  UpdateRemoveButton();
}

void RInsideAddressPartAssistantDlg::AddFields() {
  RAddressLayoutReader* reader = Layout();
  if (reader == nullptr) return;
  // The reader is passed as it stands, without Rewind and Skip. Code that moves it after
  // RebuildSlots must put it back on the chosen record.
  const int pressed =
      m_slots.AddSelectedFields(::GetDlgItem(m_hWnd, IDC_PART_FIELD_LIST), *reader, Document());
  if (pressed < 0) return;
  ShowPressedSlot(pressed);
  UpdateRemoveButton();
}

void RInsideAddressPartAssistantDlg::RemoveField() {
  const int pressed = m_slots.Pressed();
  if (pressed < 0) return;
  // Field 0 marks the slot as empty. The slot itself stays, so another field can be put into it.
  m_slots.SetField(pressed, 0, "");
  ShowPressedSlot(pressed);
  UpdateRemoveButton();
}

BOOL RInsideAddressPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Slot controls are tested first and all their notifications end here; the base class does not
  // see them.
  if (const int slot = SlotNumberOfControl(id); slot >= 0) {
    if (code == kButtonTextLatched) {
      ShowPressedSlot(slot);
      UpdateRemoveButton();
    } else if (code == kButtonTextReleased) {
      if (m_popup != nullptr) ::ShowWindow(m_popup, SW_HIDE);
    } else if (code == kButtonTextDoubleClicked) {
      // The buttons' enabled state, set by UpdateRemoveButton, decides what a double click may do.
      if (::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_PART_ADD))) {
        AddFields();
      } else if (::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_PART_REMOVE))) {
        RemoveField();
      }
    }
    // Repeated after a double click because AddFields returns early, before its own button update,
    // when no slot took a field.
    if (code == kClicked || code == kButtonTextDoubleClicked) UpdateRemoveButton();
    return TRUE;
  }
  if (id == IDC_ADDRESS_LAYOUT_COMBO && code == CBN_SELCHANGE) {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_ADDRESS_LAYOUT_COMBO, CB_GETCURSEL, 0, 0);
    // A combo without a selection reports -1, which must not be stored as a record index.
    if (RFormLetterAssistant* assistant = Assistant(); assistant != nullptr && sel >= 0) {
      // Kept in the assistant, where both RebuildSlots and BuildPart read it, so the part is built
      // from the layout on display.
      assistant->m_addressLayoutIndex = static_cast<SHORT>(sel);
      RebuildSlots();
    }
    return TRUE;
  }
  if (id == IDC_PART_TABLE_COMBO && code == CBN_SELCHANGE) {
    // Only the field list changes. Filled slots keep their fields, so one address can combine
    // fields of several tables.
    FillFields();
    return TRUE;
  }
  if (id == IDC_PART_ADD && code == BN_CLICKED) {
    AddFields();
    return TRUE;
  }
  if (id == IDC_PART_REMOVE && code == BN_CLICKED) {
    RemoveField();
    return TRUE;
  }
  if (id == IDC_PART_FIELD_LIST && code == LBN_DBLCLK) {
    AddFields();
    return TRUE;
  }
  return RFieldBlockPartAssistantDlg::OnCommand(wParam, lParam);
}

// Copies the slots' fields into the chosen layout record and gives the part its own copy of the
// reader. Without a reader a part is still built, with a null layout, and the letter's main table
// is left alone.
int RInsideAddressPartAssistantDlg::BuildPart(RAssistantModel*, const AssistantEntry& entry,
                                              RAssistantPart** part) {
  RAddressLayoutReader* reader = Layout();
  LetterDefinitionItem* letter = LetterOf(m_parent);
  RFieldIDArray fields;
  if (reader != nullptr && Assistant() != nullptr) {
    reader->Rewind();
    reader->Skip(Assistant()->m_addressLayoutIndex);
    for (int i = 0; i < reader->ItemCount(); ++i) {
      const int number = reader->SlotNumber(i);
      // Items are matched to slots by slot number, not by position. A slot not in use gives 0,
      // which also overwrites a field left in the record by an earlier build.
      const DWORD field = m_slots.InUse(number) ? m_slots.Field(number) : 0;
      reader->SetItemField(i, field);
      if (field != 0) fields.Add(field);
    }
  }
  // The main table is chosen from the fields in item order. With every slot empty there is nothing
  // to choose from, and the table stays as it was.
  if (letter != nullptr && fields.GetSize() > 0) letter->ChooseMainTable(fields);
  std::shared_ptr<RAddressLayoutReader> kept;
  // Copied after the loop so that the fields just set are in it. The part needs its own reader
  // object because the assistant deletes the shared one in its destructor.
  if (reader != nullptr) kept = std::make_shared<RAddressLayoutReader>(*reader);
  *part = new RInsideAddressPartAssistant(RAssistantPart(entry.kind, entry), letter, std::move(kept));
  return kBuilt;
}
