/*
 * Runs two kinds of page in the view assistants: one where the user gathers fields into a chosen
 * list, and one for the view's name, layout and style. Both reach the document and the view
 * specification through the assistant that is their parent. The chosen list box is itself the
 * store of the choice, each row carrying its field id as item data, and BuildPart reads it back to
 * make a body part. The layout page passes choices to the assistant as they are made, and
 * ExchangeLayout later checks the name and fills the specification.
 */
#include "resource/assistants/viewassistantpages.h"

#include <cstdio>
#include <string>
#include <vector>

#include "datamgr/documents/keptviews.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/dialogcatalogue_assistants.h"
#include "resource/assistants/panelparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/framework/listhelpers.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/rstring.h"

namespace {

// The fields the chosen-field pages offer: no memo and no picture fields.
constexpr DWORD kChosenFieldListFlags = kFieldListNoMemo | kFieldListNoPicture;
constexpr int kCaptionSize = 128;
// Limits typing in the name box and also sizes the buffer ExchangeLayout reads it into, so the two
// must stay tied.
constexpr int kMostViewNameLength = 80;
constexpr int kFieldTextSize = 260;

RViewAssistant* AssistantOf(const RPartAssistantDlg& page) {
  // Null when the parent is not a view assistant, so callers test the answer before using it.
  return dynamic_cast<RViewAssistant*>(page.m_parent);
}

LRESULT Send(HWND page, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendDlgItemMessage(page, id, message, wParam, lParam);
}

// Where a button that is about to be disabled holds the focus, the focus moves on first.
void EnableButton(HWND page, int id, bool enable) {
  HWND button = ::GetDlgItem(page, id);
  if (button == nullptr) return;
  // A disabled button that kept the focus would leave the dialog deaf to the keyboard.
  // WM_NEXTDLGCTL also keeps the default button right, which a bare SetFocus would not.
  if (!enable && ::GetFocus() == button) ::SendMessage(page, WM_NEXTDLGCTL, 0, FALSE);
  ::EnableWindow(button, enable ? TRUE : FALSE);
}

std::string Trimmed(const char* text) {
  std::string s = text;
  const size_t first = s.find_first_not_of(" \t");
  // Text of nothing but blanks and tabs gives an empty string, which ExchangeLayout refuses as a
  // name. Example: "  ab " has first 2 and last 3, so two characters are kept.
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

void SetPageStepCaption(HWND page, LPCSTR format, int step) {
  // A null or empty format leaves the page's caption as it is.
  if (page == nullptr || format == nullptr || *format == '\0') return;
  char text[kCaptionSize];
  std::snprintf(text, sizeof text, format, step);  // NOLINT(clang-diagnostic-format-nonliteral)
  ::SetDlgItemText(page, IDC_PAGE_CAPTION, text);
}

// ---- The chosen-field pages ----------------------------------------------------------------------

RChosenFieldPartAssistantDlg::RChosenFieldPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId)
    : RPartAssistantDlg(parent, pageKind, templateId, nullptr) {
  if (!CreatePageDialog()) return;
  HWND tables = ::GetDlgItem(m_hWnd, IDC_PART_TABLE_COMBO);
  if (tables != nullptr) {
    FillTableList(Document(), tables, 0);
    const ViewDefinitionItem* spec = AssistantOf(*this) ? AssistantOf(*this)->Spec() : nullptr;
    const SHORT main = spec != nullptr ? spec->GetMainTable() : static_cast<SHORT>(-1);
    // Rows are found by their item data, the table number in the low word. With no main table yet
    // (-1), or one that is not listed, the first row is taken.
    if (main <= 0 || SelectListItemByData(tables, MAKELONG(main, 0)) < 0)
      ::SendMessage(tables, CB_SETCURSEL, 0, 0);
    // Selecting a row by message sends no CBN_SELCHANGE, so the fields of the selected table are
    // filled in here.
    FillFields();
  }
  UpdateRemoveButton();
}

DocumentData* RChosenFieldPartAssistantDlg::Document() const {
  const RViewAssistant* assistant = AssistantOf(*this);
  return assistant != nullptr ? assistant->m_document : nullptr;
}

void RChosenFieldPartAssistantDlg::FillFields() {
  const auto table = static_cast<WORD>(ChosenTable());
  // Only the field list is filled again; the chosen list is left alone, so it can gather fields
  // from several tables.
  FillFieldList(Document(), table, m_hWnd, IDC_PART_FIELD_LIST, kChosenFieldListFlags);
  UpdateAddButton();
}

void RChosenFieldPartAssistantDlg::UpdateAddButton() {
  const LRESULT selected = Send(m_hWnd, IDC_PART_FIELD_LIST, LB_GETSELCOUNT);
  // LB_GETSELCOUNT answers a negative LB_ERR on failure, so the test is for more than 0 and not
  // for nonzero.
  EnableButton(m_hWnd, IDC_PART_ADD, selected > 0);
}

void RChosenFieldPartAssistantDlg::UpdateRemoveButton() {
  const LRESULT selected = Send(m_hWnd, IDC_PART_CHOSEN_LIST, LB_GETSELCOUNT);
  EnableButton(m_hWnd, IDC_PART_REMOVE, selected > 0);
}

// Copies the selected fields to the chosen list and answers how many went over. The rows stay in
// the field list and are only deselected, so their indexes hold through the loop.
int RChosenFieldPartAssistantDlg::AddFields() {
  HWND fields = ::GetDlgItem(m_hWnd, IDC_PART_FIELD_LIST);
  HWND chosen = ::GetDlgItem(m_hWnd, IDC_PART_CHOSEN_LIST);
  if (fields == nullptr || chosen == nullptr) return 0;
  const LRESULT selected = ::SendMessage(fields, LB_GETSELCOUNT, 0, 0);
  const LRESULT already = ::SendMessage(chosen, LB_GETCOUNT, 0, 0);
  if (selected <= 0) return 0;
  // Checked before anything is copied, so it is all or nothing: with room for two more, three
  // selected fields add none.
  if (selected + already > kMostPanelFields) {
    ShowMessage(IDS_PANEL_TOO_MANY_FIELDS, kMessageOk | kMessageIconExclamation, kMostPanelFields);
    return 0;
  }
  const LRESULT count = ::SendMessage(fields, LB_GETCOUNT, 0, 0);
  ::SendMessage(chosen, WM_SETREDRAW, FALSE, 0);
  int moved = 0;
  LRESULT last = -1;
  for (LRESULT i = 0; i < count; ++i) {
    if (::SendMessage(fields, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
    const auto field = static_cast<DWORD>(::SendMessage(fields, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    char text[kFieldTextSize] = "";
    // The chosen list shows the formatted field reference; the row's own text is used only when no
    // reference can be made.
    if (FormatFieldReference(Document(), field, text, 0) <= 0)
      ::SendMessage(fields, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    // The id must be attached to the row the list answers, since a sorted list may not put the new
    // text at the end.
    const LRESULT at = ::SendMessage(chosen, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;  // the list is full: the field stays selected
    ::SendMessage(chosen, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(field));
    ::SendMessage(fields, LB_SETSEL, FALSE, i);
    last = i;
    ++moved;
  }
  ::SendMessage(chosen, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(chosen, nullptr, TRUE);
  // When all selected rows went over, the row after the last of them is selected, so repeated
  // adding walks down the list. Example with five rows: after rows 1 and 3 it selects 4; after row
  // 4 it wraps to 0.
  if (::SendMessage(fields, LB_GETSELCOUNT, 0, 0) == 0 && count > 0) {
    const LRESULT next = last + 1 < count ? last + 1 : 0;
    ::SendMessage(fields, LB_SETSEL, TRUE, next);
  }
  // LB_SETSEL sends no LBN_SELCHANGE, so both buttons are brought up to date by hand.
  UpdateAddButton();
  UpdateRemoveButton();
  return moved;
}

void RChosenFieldPartAssistantDlg::RemoveFields() {
  HWND chosen = ::GetDlgItem(m_hWnd, IDC_PART_CHOSEN_LIST);
  if (chosen == nullptr) return;
  ::SendMessage(chosen, WM_SETREDRAW, FALSE, 0);
  // Goes from the last row up because a deletion shifts the rows below it. With rows 1 and 2
  // selected, deleting 2 first leaves 1 in place; going down, old row 2 would slip to 1 and be
  // skipped.
  for (LRESULT i = ::SendMessage(chosen, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i)
    if (::SendMessage(chosen, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      ::SendMessage(chosen, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  ::SendMessage(chosen, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(chosen, nullptr, TRUE);
  UpdateRemoveButton();
}

// The ids come in row order, which is also the order BuildPart adds them to the part. A page
// without a window answers an empty vector.
std::vector<DWORD> RChosenFieldPartAssistantDlg::ChosenFieldIds() const {
  std::vector<DWORD> ids;
  HWND chosen = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, IDC_PART_CHOSEN_LIST) : nullptr;
  const LRESULT count = chosen != nullptr ? ::SendMessage(chosen, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i)
    ids.push_back(static_cast<DWORD>(::SendMessage(chosen, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  return ids;
}

BOOL RChosenFieldPartAssistantDlg::IsStepComplete() const {
  return m_hWnd != nullptr && Send(m_hWnd, IDC_PART_CHOSEN_LIST, LB_GETCOUNT) > 0 ? TRUE : FALSE;
}

int RChosenFieldPartAssistantDlg::BuildPart(RAssistantModel*, const AssistantEntry& entry,
                                            RAssistantPart** part) {
  const std::vector<DWORD> chosen = ChosenFieldIds();
  RBodyPartAssistant* body = nullptr;
  // The page's own step kind picks the class, while entry.kind is what the part is given as its
  // kind. Any other step kind gets the plain body part.
  if (m_stepKind == kPartWorksheet) {
    body = new RWorksheetPartAssistant(entry.kind, entry);
  } else if (m_stepKind == kPartPanel) {
    const auto* assistant = dynamic_cast<const RViewAssistant*>(m_parent);
    const ViewDefinitionItem* spec = assistant != nullptr ? assistant->Spec() : nullptr;
    // Without a specification the main table counts as unknown (-1) when the panel's table is
    // worked out from the chosen fields.
    const SHORT main = spec != nullptr ? spec->GetMainTable() : SHORT{-1};
    body = new RPanelPartAssistant(entry.kind, entry,
                                   PanelTableOfFields(chosen.data(), static_cast<WORD>(chosen.size()), main));
  } else {
    body = new RBodyPartAssistant(entry.kind, entry);
  }
  // The three classes share the field list of RBodyPartAssistant, so one loop serves them all. The
  // part was made with new and leaves through *part; the page keeps no pointer to it.
  for (DWORD field : chosen) body->m_fields.Add(field);
  *part = body;
  return kBuilt;
}

BOOL RChosenFieldPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  bool handled = true;
  if (id == IDC_PART_ADD && code == BN_CLICKED) {
    AddFields();
  } else if (id == IDC_PART_REMOVE && code == BN_CLICKED) {
    RemoveFields();
  } else if (id == IDC_PART_FIELD_LIST && code == LBN_DBLCLK) {
    // A double-click follows the button's state, so it does nothing where a click could not.
    if (::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_PART_ADD))) AddFields();
  } else if (id == IDC_PART_CHOSEN_LIST && code == LBN_DBLCLK) {
    if (::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_PART_REMOVE))) RemoveFields();
  } else if (id == IDC_PART_FIELD_LIST && code == LBN_SELCHANGE) {
    UpdateAddButton();
  } else if (id == IDC_PART_CHOSEN_LIST && code == LBN_SELCHANGE) {
    UpdateRemoveButton();
  } else if (id == IDC_PART_TABLE_COMBO && code == CBN_SELCHANGE) {
    FillFields();
  } else {
    handled = false;
  }
  // Runs after the lists have changed, because IsStepComplete depends on the number of chosen
  // rows. It runs for commands passed on to the base as well.
  if (RViewAssistant* assistant = AssistantOf(*this)) assistant->UpdateStepButtons();
  return handled ? TRUE : RPartAssistantDlg::OnCommand(wParam, lParam);
}

// ---- The layout page -----------------------------------------------------------------------------

RLayoutPartAssistantDlg::RLayoutPartAssistantDlg(CWnd* parent)
    : RPartAssistantDlg(parent, kLayoutStepKind, IDD_LAYOUT_PAGE, nullptr) {
  if (!CreatePageDialog()) return;
  // EM_LIMITTEXT holds back typing only; a name set by SetDlgItemText may be longer.
  Send(m_hWnd, IDC_ASSISTANT_NAME, EM_LIMITTEXT, kMostViewNameLength);
  if (const RViewAssistant* assistant = AssistantOf(*this);
      assistant != nullptr && assistant->Spec() != nullptr)
    ::SetDlgItemText(m_hWnd, IDC_ASSISTANT_NAME, GetStringText(assistant->Spec()->name));
  FillLists();
}

void RLayoutPartAssistantDlg::FillLists() {
  RViewAssistant* assistant = AssistantOf(*this);
  if (assistant == nullptr) return;
  HWND layouts = ::GetDlgItem(m_hWnd, IDC_LAYOUT_LIST);
  HWND styles = ::GetDlgItem(m_hWnd, IDC_LAYOUT_STYLE_COMBO);
  ::SendMessage(layouts, LB_RESETCONTENT, 0, 0);
  // Rows go in by the order of LayoutNames, and the styles likewise, because OnCommand stores the
  // bare row index as the choice. A sorted list box would make the index point at another name.
  for (const std::string& name : assistant->LayoutNames())
    ::SendMessage(layouts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessage(layouts, LB_SETCURSEL, static_cast<WPARAM>(assistant->GetLayoutChoice()), 0);
  ::SendMessage(styles, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : assistant->StyleNames())
    ::SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  ::SendMessage(styles, CB_SETCURSEL, static_cast<WPARAM>(assistant->m_styleChoice), 0);
}

BOOL RLayoutPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  RViewAssistant* assistant = AssistantOf(*this);
  if (assistant != nullptr && id == IDC_LAYOUT_LIST && code == LBN_SELCHANGE) {
    const LRESULT sel = Send(m_hWnd, IDC_LAYOUT_LIST, LB_GETCURSEL);
    // A negative answer means no row is selected, and the earlier choice then stands.
    if (sel >= 0) assistant->SetLayoutChoice(static_cast<SHORT>(sel));
  } else if (assistant != nullptr && id == IDC_LAYOUT_LIST && code == LBN_DBLCLK) {
    // The assistant's own: Next when it is enabled.
    ::SendMessage(assistant->m_hWnd, WM_COMMAND, wParam, lParam);
  } else if (assistant != nullptr && id == IDC_LAYOUT_STYLE_COMBO && code == CBN_SELCHANGE) {
    const LRESULT sel = Send(m_hWnd, IDC_LAYOUT_STYLE_COMBO, CB_GETCURSEL);
    if (sel >= 0) assistant->m_styleChoice = static_cast<SHORT>(sel);
    // The choice is stored first and then sought, and the assistant's window is marked for
    // redrawing, not just this page.
    assistant->SeekStyle(assistant->m_styleChoice);
    ::InvalidateRect(assistant->m_hWnd, nullptr, FALSE);
  } else {
    const BOOL routed = RPartAssistantDlg::OnCommand(wParam, lParam);
    if (assistant != nullptr) assistant->UpdateStepButtons();
    return routed;
  }
  // The assistant cannot be null here: each branch that reaches this line has tested it, and the
  // last one returns on its own.
  assistant->UpdateStepButtons();
  return TRUE;
}

// With save FALSE the specification's name goes into the edit box; with TRUE the page is checked
// and written to the specification. Answers 0 to go on, also when there is no specification or
// window, and -1 when the name is refused. Nothing in the specification changes until both name
// checks have passed.
int RLayoutPartAssistantDlg::ExchangeLayout(BOOL save) {
  RViewAssistant* assistant = AssistantOf(*this);
  ViewDefinitionItem* spec = assistant != nullptr ? assistant->Spec() : nullptr;
  if (spec == nullptr || m_hWnd == nullptr) return 0;
  if (!save) {
    ::SetDlgItemText(m_hWnd, IDC_ASSISTANT_NAME, GetStringText(spec->name));
    return 0;
  }
  char text[kMostViewNameLength + 1] = "";
  ::GetDlgItemText(m_hWnd, IDC_ASSISTANT_NAME, text, sizeof text);
  const std::string name = Trimmed(text);
  HWND edit = ::GetDlgItem(m_hWnd, IDC_ASSISTANT_NAME);
  if (name.empty()) {
    ShowMessage(IDS_ERR_DOCUMENT_NO_VIEW_NAME, kMessageOk | kMessageIconExclamation);
    ::SetFocus(edit);
    return -1;
  }
  // The trimmed name is the one compared, since it is also the one stored.
  if (DocumentViewNameTaken(spec->document, name.c_str())) {
    ShowMessage(IDS_ERR_VIEW_EXISTS, kMessageOk | kMessageIconExclamation, name.c_str());
    // The check can run while another step is showing, so the layout step is brought up before its
    // edit box gets the focus.
    if (!::IsWindowVisible(m_hWnd)) assistant->ShowStepOfKind(kLayoutStepKind);
    ::SetFocus(edit);
    return -1;
  }
  AssignStringText(spec->name, name.c_str());
  // Keep this order: the assistant is first brought to the chosen layout and style, and only then
  // asked for the layout words that go into the specification.
  assistant->SeekLayout(assistant->GetLayoutChoice());
  assistant->SeekStyle(assistant->m_styleChoice);
  spec->style = static_cast<WORD>(assistant->m_styleChoice);
  assistant->TakeLayoutWords(spec);
  return 0;
}
