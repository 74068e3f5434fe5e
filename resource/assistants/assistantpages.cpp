/*
 * Makes the pages on which the user picks fields and summary functions, and turns the choices into
 * assistant parts. MakePartAssistantPage chooses the class by page kind; the constructors shown
 * here create the dialog at once and fill its lists from the main table of the parent assistant's
 * definition. While a page is open, OnCommand keeps each check box in step with its list and has
 * the parent refresh its buttons, and IsStepComplete tells whether enough is chosen. BuildPart
 * finally reads the controls and allocates the part. A page whose dialog could not be created has
 * a null m_hWnd, which these methods test.
 */
#include "resource/assistants/assistantpages.h"

#include "classlib/except.h"
#include "resource/assistants/chartparts.h"
#include "resource/assistants/letterpages.h"
#include "resource/assistants/summaryparts.h"
#include "resource/assistants/viewassistantpages.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/framework/listhelpers.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

constexpr int kCaptionSize = 128;

struct PageRow {
  WORD kind;
  UINT templateId;
};
// The table gives the template and the switch in MakePartAssistantPage gives the class, so a new
// kind needs an entry in both. Several kinds may share a template.
constexpr PageRow kPageTable[] = {
    {1, IDD_FIELD_LIST_PAGE},
    {28, IDD_FIELD_LIST_PAGE},
    {22, IDD_FIELD_LIST_PAGE},
    {7, IDD_FIELD_LIST_PAGE},
    {8, IDD_FIELD_LIST_PAGE},
    {3, IDD_PANEL_FIELDS_PAGE},
    {29, IDD_LAYOUT_PAGE},
    {9, IDD_GROUP_SUMMARY_PAGE},
    {10, IDD_GROUP_SUMMARY_PAGE2},
    {11, IDD_GRAND_SUMMARY_PAGE},
    {13, IDD_SALUTATION_PAGE},
    {15, IDD_INSIDE_ADDRESS_PAGE},
    {12, IDD_LETTER_RETURN_ADDRESS_PAGE},
    {14, IDD_LETTER_CLOSING_PAGE},
    {16, IDD_X_AXIS_PAGE},
    {17, IDD_Y_AXIS_PAGE},
    {18, IDD_PIE_CHART_PAGE},
    {19, IDD_SERIES_PAGE},
    {20, IDD_SUMMARY_FIELD_PAGE},
};

}  // namespace

// Only stores its arguments; the window is made when a derived constructor calls CreatePageDialog.
RPartAssistantDlg::RPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId, LPCSTR templateName)
    : RAssistantStepPage(pageKind, templateId), m_parent(parent), m_templateName(templateName) {}

// A template name takes precedence over the numeric id passed to the base class.
BOOL RPartAssistantDlg::CreatePage(CWnd* pParent) {
  if (m_templateName != nullptr) return Create(m_templateName, pParent);
  return RAssistantStepPage::CreatePage(pParent);
}

BOOL RPartAssistantDlg::CreatePageDialog() {
  // Set before the attempt, so it says that creation was tried; whether it succeeded shows in
  // m_hWnd.
  m_created = 1;
  if (!CreatePage(m_parent)) return FALSE;
  char format[kCaptionSize] = "";
  ::GetDlgItemText(m_hWnd, IDC_PAGE_CAPTION, format, sizeof format);
  // The caption control starts with the format from the template. It is kept because WindowProc
  // needs it afresh each time the page is shown.
  m_captionFormat = format;
  return TRUE;
}

LRESULT RPartAssistantDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The caption is set on showing, not on creation, because the step number is the parent's
  // current one. m_currentStep counts from 0, so 2 is shown as step 3; under a parent that is no
  // RTabbedDialog the page is step 1.
  if (message == WM_SHOWWINDOW && wParam) {
    const auto* assistant = dynamic_cast<const RTabbedDialog*>(m_parent);
    SetPageStepCaption(m_hWnd, m_captionFormat, assistant != nullptr ? assistant->m_currentStep + 1 : 1);
  }
  return RAssistantStepPage::WindowProc(message, wParam, lParam);
}

// Does nothing when the parent is no RViewAssistant or the template lacks the list, so
// constructors may call it for lists that only some templates have.
void RPartAssistantDlg::FillMainTableFields(int listId) {
  const auto* assistant = dynamic_cast<const RViewAssistant*>(m_parent);
  if (assistant == nullptr || ::GetDlgItem(m_hWnd, listId) == nullptr) return;
  const ViewDefinitionItem* spec = assistant->Spec();
  const SHORT main = spec != nullptr ? spec->GetMainTable() : static_cast<SHORT>(-1);
  // Without a definition, or with a main table of 0 or less, table 1 is used. The selection is
  // cleared afterwards so that no field counts as chosen before the user picks one.
  FillFieldList(assistant->m_document, main > 0 ? static_cast<WORD>(main) : 1, m_hWnd, listId,
                kFieldListNoMemo | kFieldListNoPicture);
  ::SendDlgItemMessage(m_hWnd, listId, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

RSeriesPartAssistantDlg::RSeriesPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId,
                                                 LPCSTR templateName)
    : RPartAssistantDlg(parent, pageKind, templateId, templateName) {
  if (CreatePageDialog()) FillMainTableFields(IDC_PART_FIELD_LIST);
}

RSummaryPartAssistantDlg::RSummaryPartAssistantDlg(CWnd* parent, WORD grandSummary, WORD pageKind,
                                                   UINT templateId, LPCSTR templateName)
    : RPartAssistantDlg(parent, pageKind, templateId, templateName), m_grandSummary(grandSummary) {
  // After a failed creation the object remains, with no window and nothing filled.
  if (!CreatePageDialog()) return;
  HWND combo = ::GetDlgItem(m_hWnd, IDC_PART_FUNCTION_COMBO);
  FillListFromStringIds(combo, IDS_SUMMARY_FUNCTION_FIRST, IDS_SUMMARY_FUNCTION_LAST);
  // The items carry their string id as data, so the default is found by id, whatever its position
  // in the combo.
  SelectListItemByData(combo, IDS_SUMMARY_FUNCTION_SUM);
  FillMainTableFields(IDC_PART_FIELD_LIST);
  FillMainTableFields(IDC_PART_SUMMARY_LIST);
}

RSummaryFieldPartAssistantDlg::RSummaryFieldPartAssistantDlg(CWnd* parent, WORD pageKind, UINT templateId,
                                                             LPCSTR templateName)
    : RSeriesPartAssistantDlg(parent, pageKind, templateId, templateName) {
  // The base constructor has already created the dialog and filled the field list; only the
  // functions remain to be added.
  if (m_hWnd == nullptr) return;
  HWND combo = ::GetDlgItem(m_hWnd, IDC_PART_FUNCTION_COMBO);
  FillListFromStringIds(combo, IDS_SUMMARY_FUNCTION_FIRST, IDS_SUMMARY_FUNCTION_LAST);
  SelectListItemByData(combo, IDS_SUMMARY_FUNCTION_SUM);
}

// The selection itself is tested, not the check box.
BOOL RSummaryFieldPartAssistantDlg::IsStepComplete() const {
  return m_hWnd != nullptr && ::SendDlgItemMessage(m_hWnd, IDC_PART_FIELD_LIST, LB_GETCURSEL, 0, 0) >= 0
             ? TRUE
             : FALSE;
}

namespace {

constexpr WORD kPieKind = 18;

// The box of a field list: on when the list has a selection. Clicked on, the list gets back the
// selection kept when it was cleared; clicked off, the selection is kept and the list cleared.
// Answers whether the command was the pair's.
bool FollowFieldBox(HWND page, int id, int code, int box, int list, SHORT* kept) {
  if (id == list && code == LBN_SELCHANGE) {
    // The box follows the list: selecting a field turns it on without a click.
    const LRESULT sel = ::SendDlgItemMessage(page, list, LB_GETCURSEL, 0, 0);
    ::CheckDlgButton(page, box, sel >= 0 ? BST_CHECKED : BST_UNCHECKED);
    return true;
  }
  // Other notifications from the two controls are left to the caller, which passes them to its
  // base class.
  if (id != box || code != BN_CLICKED) return false;
  // With item 4 selected, clicking the box off stores 4 and clears the list; clicking it on
  // selects 4 again. LB_SETCURSEL sends no LBN_SELCHANGE, so these changes do not come back
  // through the first branch.
  if (::IsDlgButtonChecked(page, box) == BST_CHECKED) {
    ::SendDlgItemMessage(page, list, LB_SETCURSEL, static_cast<WPARAM>(*kept), 0);
  } else {
    *kept = static_cast<SHORT>(::SendDlgItemMessage(page, list, LB_GETCURSEL, 0, 0));
    ::SendDlgItemMessage(page, list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
  return true;
}

// Called after each box or list change, since that may alter what IsStepComplete answers. Under
// another kind of parent there are no buttons to refresh.
void UpdateAssistantButtons(const RPartAssistantDlg& page) {
  if (auto* assistant = dynamic_cast<RTabbedDialog*>(page.m_parent)) assistant->UpdateStepButtons();
}

bool Checked(HWND page, int box) {
  return ::IsDlgButtonChecked(page, box) == BST_CHECKED;
}

bool HasSelection(HWND page, int list) {
  return ::SendDlgItemMessage(page, list, LB_GETCURSEL, 0, 0) >= 0;
}

}  // namespace

BOOL RSeriesPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (FollowFieldBox(m_hWnd, LOWORD(wParam), HIWORD(wParam), IDC_PART_FIRST_CHECK, IDC_PART_FIELD_LIST,
                     &m_savedSelection)) {
    UpdateAssistantButtons(*this);
    return TRUE;
  }
  return RPartAssistantDlg::OnCommand(wParam, lParam);
}

// Answers kBuilt even with no field chosen; the part then carries kNoPartField. The page keeps no
// pointer to the part it hands out.
int RSeriesPartAssistantDlg::BuildPart(RAssistantModel*, const AssistantEntry& entry, RAssistantPart** part) {
  DWORD field = kNoPartField;
  const bool series = m_stepKind == kPartSeries;
  // Only the series kind goes by the check box; on the axis kinds the list's selection is enough.
  if (m_hWnd != nullptr && (!series || Checked(m_hWnd, IDC_PART_FIRST_CHECK))) {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_PART_FIELD_LIST, LB_GETCURSEL, 0, 0);
    if (sel >= 0)
      field = static_cast<DWORD>(
          ::SendDlgItemMessage(m_hWnd, IDC_PART_FIELD_LIST, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  }
  // The X axis gets the first string id itself and ignores the combo. The other kinds get a number
  // counted from the second id: the item with id IDS_SUMMARY_FUNCTION_FIRST + 1 gives 0, and + 4
  // gives 3. With nothing selected in the combo, or no combo, the sum remains.
  SHORT function =
      m_stepKind == kPartXAxis ? static_cast<SHORT>(IDS_SUMMARY_FUNCTION_FIRST) : kSeriesSummarySum;
  HWND combo = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, IDC_PART_FUNCTION_COMBO) : nullptr;
  if (combo != nullptr && m_stepKind != kPartXAxis) {
    const LRESULT sel = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
      function = static_cast<SHORT>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0) -
                                    (IDS_SUMMARY_FUNCTION_FIRST + 1));
  }
  if (m_stepKind == kPartXAxis)
    *part = new RXAxisPartAssistant(entry.kind, entry, field, function);
  else if (m_stepKind == kPartYAxis)
    *part = new RYAxisPartAssistant(entry.kind, entry, field, function);
  else
    *part = new RSeriesPartAssistant(entry.kind, entry, field, function);
  return kBuilt;
}

BOOL RSummaryPartAssistantDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Each pair of box and list has its own kept selection, so switching one off leaves the other's
  // alone. The second pair is tried only if the command was not the first's.
  if (FollowFieldBox(m_hWnd, id, code, IDC_PART_FIRST_CHECK, IDC_PART_FIELD_LIST, &m_savedGroupSelection) ||
      FollowFieldBox(m_hWnd, id, code, IDC_PART_SECOND_CHECK, IDC_PART_SUMMARY_LIST,
                     &m_savedSummarySelection)) {
    UpdateAssistantButtons(*this);
    return TRUE;
  }
  return RPartAssistantDlg::OnCommand(wParam, lParam);
}

BOOL RSummaryPartAssistantDlg::IsStepComplete() const {
  if (m_hWnd == nullptr) return FALSE;
  // The pie needs both a group field and a summarised field, and its lists are asked directly. A
  // grand summary depends on the second box alone; on the other pages either box will do.
  if (m_stepKind == kPieKind)
    return HasSelection(m_hWnd, IDC_PART_FIELD_LIST) && HasSelection(m_hWnd, IDC_PART_SUMMARY_LIST) ? TRUE
                                                                                                    : FALSE;
  if (m_grandSummary) return Checked(m_hWnd, IDC_PART_SECOND_CHECK) ? TRUE : FALSE;
  return Checked(m_hWnd, IDC_PART_FIRST_CHECK) || Checked(m_hWnd, IDC_PART_SECOND_CHECK) ? TRUE : FALSE;
}

int RSummaryPartAssistantDlg::BuildPart(RAssistantModel*, const AssistantEntry& entry,
                                        RAssistantPart** part) {
  const bool pie = m_stepKind == kPieKind;
  // Answers the field id of the list's selection, or kNoPartField when there is no window, no
  // selection or, except on the pie, the box is off.
  auto chosen = [this, pie](int box, int list) {
    if (m_hWnd == nullptr || (!pie && !Checked(m_hWnd, box))) return kNoPartField;
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, list, LB_GETCURSEL, 0, 0);
    return sel < 0 ? kNoPartField
                   : static_cast<DWORD>(
                         ::SendDlgItemMessage(m_hWnd, list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  };
  // A grand summary has no group, so the first list is not even read.
  const DWORD group = m_grandSummary ? kNoPartField : chosen(IDC_PART_FIRST_CHECK, IDC_PART_FIELD_LIST);
  const DWORD summarised = chosen(IDC_PART_SECOND_CHECK, IDC_PART_SUMMARY_LIST);
  // Here the string id is passed on as it is, unlike in RSeriesPartAssistantDlg::BuildPart, which
  // turns it into a number counted from the second id.
  WORD function = IDS_SUMMARY_FUNCTION_SUM;
  if (m_hWnd != nullptr) {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, IDC_PART_FUNCTION_COMBO, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
      function = static_cast<WORD>(
          ::SendDlgItemMessage(m_hWnd, IDC_PART_FUNCTION_COMBO, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  }
  // Set when the first box is off on any page but the pie. A page of kind 9 with only the second
  // box on gives no group field, the summarised field and 1 here.
  const WORD ungrouped = !pie && (m_hWnd == nullptr || !Checked(m_hWnd, IDC_PART_FIRST_CHECK)) ? 1 : 0;
  *part = new RSummaryPartAssistant(m_stepKind, entry, group, summarised, function, ungrouped);
  return kBuilt;
}

// 0 means that the kind has no page in the table.
UINT PartPageTemplate(WORD pageKind) {
  for (const PageRow& row : kPageTable)
    if (row.kind == pageKind) return row.templateId;
  return 0;
}

std::unique_ptr<RPartAssistantDlg> MakePartAssistantPage(CWnd* assistant, WORD pageKind) {
  const UINT id = PartPageTemplate(pageKind);
  // Null is answered for an unknown kind or when a CException is thrown. A failed dialog is not
  // reported that way: the series and summary pages still come back, with a null m_hWnd.
  try {
    switch (pageKind) {
      case 1:
      case 3:
      case 7:
      case 8:
      case 22:
      case 28:
        return std::make_unique<RChosenFieldPartAssistantDlg>(assistant, pageKind, id);
      case 29:
        // This page takes neither the kind nor the template id looked up above.
        return std::make_unique<RLayoutPartAssistantDlg>(assistant);
      case 9:
      case 10:
        // The second argument marks a grand summary: 0 here, 1 for kind 11. The null name makes
        // CreatePage fall back on the id.
        return std::make_unique<RSummaryPartAssistantDlg>(assistant, 0, pageKind, id, nullptr);
      case 11:
        return std::make_unique<RSummaryPartAssistantDlg>(assistant, 1, pageKind, id, nullptr);
      case 12:
        return std::make_unique<RReturnAddressPage>(assistant, pageKind, id, nullptr);
      case 14:
        return std::make_unique<RClosingPage>(assistant, pageKind, id, nullptr);
      case 13:
        return std::make_unique<RSalutationPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 15:
        return std::make_unique<RInsideAddressPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 16:
        return std::make_unique<RXAxisPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 17:
        return std::make_unique<RYAxisPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 18:
        return std::make_unique<RPieChartPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 19:
        return std::make_unique<RSeriesPartAssistantDlg>(assistant, pageKind, id, nullptr);
      case 20:
        return std::make_unique<RSummaryFieldPartAssistantDlg>(assistant, pageKind, id, nullptr);
      default:
        return nullptr;
    }
  } catch (CException* e) {  // no memory for the page
    // The exception is caught by pointer, so it has to be released through its own Delete.
    e->Delete();
    return nullptr;
  }
}
