/*
 * Runs a dialog whose steps are child pages, each given its window when first shown, and on OK
 * turns their choices into parts of the model. OnInitDialog sets the font and fills the tab box;
 * from then on moves go through ShowStep, which swaps the pages and keeps m_currentStep, the
 * selected tab and the sample in agreement. Tabs carry the step kind less one as item data, so a
 * click is resolved by kind, not by position. OK runs DoDataExchange, which walks the model's
 * entries up to the first of kind 0 and appends the parts. The destructor deletes the model, the
 * pages and the font.
 */
#include "resource/framework/tabbeddialog.h"
#include <cstdint>

#include <cstdio>
#include <cstring>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "user.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

// Falls back to the handle of the executable when the class library has none.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// Kind 28 is folded onto 1, so the two find each other's pages; other kinds match only themselves.
bool KindsMatch(WORD a, WORD b) {
  auto fold = [](WORD k) { return k == 28 ? static_cast<WORD>(1) : k; };
  return fold(a) == fold(b);
}

// The high bit of the key state means held down; the low bit is only the toggle state and must be
// masked out.
bool KeyDown(int vk) {
  return (::GetKeyState(vk) & 0x8000) != 0;
}

// The kinds for which DoDataExchange makes a plain RAssistantPart from the entry without asking
// the page's BuildPart.
bool HasOwnPartClass(WORD kind) {
  switch (kind) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Shared by the copy constructor and Assign, so a new field of the part has to be added here to
// survive either way of copying.
void RAssistantPart::CopyPartWords(const RAssistantPart& source) {
  for (int i = 0; i < 4; ++i) m_rect[i] = source.m_rect[i];
  m_data = source.m_data;
  m_option = source.m_option;
  m_kind = source.m_kind;
  m_choice = source.m_choice;
  m_style = source.m_style;
}

RAssistantPart* RAssistantPart::Assign(const RAssistantPart& source) {
  if (&source != this) CopyPartWords(source);
  return this;
}

// ClonePart copies by the static type, here the base. A derived part must override this, or its
// clone loses the derived fields.
RAssistantPart* RAssistantPart::Clone() const {
  return ClonePart(*this);
}

WORD* RAssistantPart::PlaceOnView(WORD* result, LONG, LONG) {
  if (result) *result = 0;
  return result;
}

// Multiplies in 64 bits and clamps to the LONG range instead of wrapping: an edge of 200 with a
// scale of 20,000,000 gives 4,000,000,000, which becomes 2,147,483,647.
RAssistantPart::ScaledRect RAssistantPart::Scaled(LONG xScale, LONG yScale) const {
  auto times = [](SHORT edge, LONG scale) {
    const long long product = static_cast<long long>(edge) * scale;
    return static_cast<LONG>(product > INT32_MAX ? INT32_MAX : product < INT32_MIN ? INT32_MIN : product);
  };
  return ScaledRect{times(m_rect[0], xScale), times(m_rect[1], yScale), times(m_rect[2], xScale),
                    times(m_rect[3], yScale)};
}

// ---- Step pages ----------------------------------------------------------------------------------

RStepPage::RStepPage(WORD stepKind, UINT templateId) : m_stepKind(stepKind), m_templateId(templateId) {}

RStepPage::~RStepPage() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL RStepPage::CreatePage(CWnd* pParent) {
  return Create(m_templateId, pParent);
}

// The part takes the page's kind, not the entry's: an entry of kind 28 that found a page of kind 1
// yields a part of kind 1.
int RStepPage::BuildPart(RAssistantModel*, const AssistantEntry& entry, RAssistantPart** part) {
  *part = new RAssistantPart(m_stepKind, entry);
  return kBuilt;
}

int RStepPage::ExchangeLayout(BOOL) {
  return 0;
}

// Answers 0 also while the page has no window, which is the case until its step is first shown.
WORD RStepPage::ChosenTable() const {
  HWND choice = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, kTableChoice) : nullptr;
  if (choice == nullptr) return 0;
  char cls[32] = "";
  ::GetClassName(choice, cls, sizeof cls);
  // The control may be a combo box or a list box, and the two take different messages for the same
  // questions, so the window class decides.
  const bool combo = lstrcmpi(cls, "ComboBox") == 0;
  const LRESULT sel = ::SendMessage(choice, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (sel < 0) return 0;
  const LRESULT data =
      ::SendMessage(choice, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
  // Only 1 to 255 passes as a table; an error answer of -1 and larger values become 0.
  return data > 0 && data < 256 ? static_cast<WORD>(data) : 0;
}

RStepPageArray::~RStepPageArray() {
  DeleteAll();
}

RStepPage* RStepPageArray::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

// Steps out of the sequence are passed over: with flags 1, 0, 1 the step after index 0 is 2, and
// PreviousIndex leads from 2 back to 0.
int RStepPageArray::NextIndex(int from) const {
  for (int i = from + 1; i < GetCount(); ++i)
    if (m_pages[static_cast<size_t>(i)]->m_inSequence) return i;
  return -1;
}

int RStepPageArray::PreviousIndex(int from) const {
  for (int i = from - 1; i >= 0; --i)
    if (m_pages[static_cast<size_t>(i)]->m_inSequence) return i;
  return -1;
}

WORD GetItemKind(const RStepPage* page) {
  return page != nullptr ? page->m_stepKind : WORD{0};
}

int RStepPageArray::FindByKind(WORD kind, int start) const {
  const int count = GetCount();
  // Also turns away an empty array, since no start is below a count of 0, so the remainder below
  // never divides by 0.
  if (start < 0 || start >= count) return -1;
  for (int n = 0; n < count; ++n) {
    // With 4 pages and start 2 the order is 2, 3, 0, 1.
    const int i = (start + n) % count;
    if (KindsMatch(GetItemKind(m_pages[static_cast<size_t>(i)]), kind)) return i;
  }
  return -1;
}

// Clearing the pointers makes a second call harmless: the dialog's destructor calls this, and the
// array's own destructor calls it again.
void RStepPageArray::DeleteAll() {
  for (RStepPage* page : m_pages) delete page;
  m_pages.clear();
}

// ---- The sample frame ----------------------------------------------------------------------------

LRESULT RSampleFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering 0 tells Windows that the background was not erased.
  if (message == WM_ERASEBKGND && ::GetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND) == 0) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- The assistant -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(RTabbedDialog, RSuperDialog)
END_MESSAGE_MAP()

RTabbedDialog::RTabbedDialog(DWORD userValue, UINT nIDTemplate, CWnd* pParentWnd, DocumentData* pDocument)
    : RSuperDialog(nIDTemplate, pParentWnd),
      m_userValue(userValue),
      m_document(pDocument != nullptr ? pDocument : GetCurrentDocument()) {
  // Shift held while the assistant opens swaps the tab mode of the setting.
  const bool setting = ReadIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 0) != 0;
  const bool shift = KeyDown(VK_SHIFT);
  // -1 means that all tabs are listed from the start; otherwise the field holds the highest index
  // given a tab so far. Setting off without Shift gives -1, setting on without Shift gives 0, and
  // Shift reverses both.
  m_tabProgress = setting == shift ? static_cast<SHORT>(-1) : static_cast<SHORT>(0);
  try {
    m_font = new CFont;
  } catch (CException* e) {
    e->Delete();
    m_font = nullptr;
  }
}

RTabbedDialog::~RTabbedDialog() {
  if (m_model != nullptr) {
    // CleanUp is virtual and needs the model still whole, so it comes before the delete.
    m_model->CleanUp();
    delete m_model;
    m_model = nullptr;
  }
  m_pages.DeleteAll();
  if (m_sampleFrame.m_hWnd != nullptr) m_sampleFrame.UnsubclassWindow();
  if (m_listBox.m_hWnd != nullptr) m_listBox.Detach();
  delete m_font;
}

// Kind 1 loads string 36000. The loaded text is used as the format, so it may ask for no more than
// the one int passed; a missing string gives an empty text.
CString RTabbedDialog::StepText(WORD kind, int number) {
  char format[80];
  if (LoadString(Instance(), IDS_STEP_TEXT_BASE + kind, format, sizeof format) <= 0) return CString();
  char text[100];
  std::snprintf(text, sizeof text, format, number);
  return CString(text);
}

void RTabbedDialog::AddTab(int index) {
  RStepPage* page = m_pages.GetAt(index);
  HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
  if (page == nullptr || tabs == nullptr) return;
  const CString text = StepText(page->m_stepKind, index + 1);
  const LRESULT at =
      ::SendMessage(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
  // The position comes from the list box's answer, because a sorted box need not put the new
  // string last.
  if (at >= 0) ::SendMessage(tabs, LB_SETITEMDATA, static_cast<WPARAM>(at), page->m_stepKind - 1);
}

// Finds the tab by kind, since its position can differ from the page index when steps were
// skipped. A step without a tab leaves the selection alone.
void RTabbedDialog::SelectTab(int index) {
  RStepPage* page = m_pages.GetAt(index);
  HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
  if (page == nullptr || tabs == nullptr) return;
  const LRESULT count = ::SendMessage(tabs, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = ::SendMessage(tabs, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (data == page->m_stepKind - 1) {
      // Left untouched when already right, as after a click on the tab itself.
      if (::SendMessage(tabs, LB_GETCURSEL, 0, 0) != i)
        ::SendMessage(tabs, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// The one place that changes the current step after setup. m_showingStep refuses a nested call
// made while a page is being created, shown or highlighted, so every path past that point must
// reset it.
BOOL RTabbedDialog::ShowStep(int index) {
  RStepPage* page = m_pages.GetAt(index);
  if (page == nullptr || m_showingStep) return FALSE;
  m_showingStep = true;
  if (page->m_hWnd == nullptr && page->CreatePage(this)) {
    // Pages sit below the tab box, or at the client origin without one.
    RECT rc{};
    if (HWND tabs = ::GetDlgItem(m_hWnd, kTabBox)) {
      ::GetWindowRect(tabs, &rc);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
      // The page's top goes to the tab box's bottom edge, in client coordinates after the mapping.
      rc.top = rc.bottom;
    }
    ::SetWindowPos(page->m_hWnd, nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (RStepPage* current = m_pages.GetAt(m_currentStep);
      current != nullptr && current != page && current->m_hWnd)
    ::ShowWindow(current->m_hWnd, SW_HIDE);
  // Set before RefreshSample, so the sample is refreshed with the new step already current.
  m_currentStep = static_cast<SHORT>(index);
  if (page->m_hWnd != nullptr) ::ShowWindow(page->m_hWnd, SW_SHOWNA);
  // Adds only the tab of the step reached: a move from 0 to 2 over a step out of sequence gives no
  // tab to 1. Going back adds nothing, because the index is not above the mark.
  if (m_tabProgress != -1 && m_tabProgress < index) {
    AddTab(index);
    m_tabProgress = static_cast<SHORT>(index);
  }
  SelectTab(index);
  RefreshSample();
  m_showingStep = false;
  return TRUE;
}

void RTabbedDialog::GoNext() {
  const int next = m_pages.NextIndex(m_currentStep);
  if (next >= 0) ShowStep(next);
}

void RTabbedDialog::GoBack() {
  const int previous = m_pages.PreviousIndex(m_currentStep);
  if (previous >= 0) ShowStep(previous);
}

BOOL RTabbedDialog::ShowStepOfKind(WORD kind) {
  const int index = m_pages.FindByKind(kind);
  return index >= 0 ? ShowStep(index) : FALSE;
}

void RTabbedDialog::SetUpSteps() {
  if (m_tabProgress == -1) {
    for (int i = 0; i < m_pages.GetCount(); ++i) AddTab(i);
  } else if (m_pages.GetCount() > 0) {
    AddTab(0);
    // Marks the first tab as made, so that ShowStep(0) below does not add it again.
    m_tabProgress = 0;
  }
  // Ctrl held while the assistant opens swaps whether Back is shown.
  const bool setting = ReadIniInt(IDS_KEY_ASSISTANT_TAB_MODE, 0) != 0;
  // Without Ctrl, Back shows while the setting is off and is hidden while it is on.
  const bool showBack = setting == KeyDown(VK_CONTROL);
  if (HWND back = ::GetDlgItem(m_hWnd, kBack)) ::ShowWindow(back, showBack ? SW_SHOWNA : SW_HIDE);
  m_currentStep = 0;
  ShowStep(0);
}

BOOL RTabbedDialog::OnInitDialog() {
  BOOL answer = RSuperDialog::OnInitDialog();
  m_editedObject = nullptr;
  if (::GetDlgItem(m_hWnd, kSampleFrame) != nullptr) m_sampleFrame.SubclassDlgItem(kSampleFrame, this);
  if (m_font != nullptr && m_font->m_hObject == nullptr) {
    LOGFONT lf{};
    HDC screen = ::GetDC(nullptr);
    // 8 points in pixels, rounded to the nearest: at 96 dpi 804 / 72 gives 11. The minus sign asks
    // for character height rather than cell height.
    lf.lfHeight = -(8 * ::GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72;
    ::ReleaseDC(nullptr, screen);
    lf.lfWeight = FW_NORMAL;
    LoadString(Instance(), IDS_ASSISTANT_FONT, lf.lfFaceName, sizeof lf.lfFaceName);
    m_font->CreateFontIndirect(&lf);
  }
  // The tab box only borrows the font, so m_font has to live as long as the control uses it.
  if (HWND tabs = ::GetDlgItem(m_hWnd, kTabBox); tabs != nullptr && m_font != nullptr && m_font->m_hObject)
    ::SendMessage(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(m_font->m_hObject), FALSE);
  SetUpSteps();
  UpdateStepButtons();
  return answer;
}

// Done needs each step in the sequence complete and, where the template has a name field, a name
// in it. Runs after moves and edits, since all three buttons depend on the current state.
void RTabbedDialog::UpdateStepButtons() {
  if (m_hWnd == nullptr) return;
  bool complete = true;
  for (int i = 0; i < m_pages.GetCount(); ++i) {
    RStepPage* page = m_pages.GetAt(i);
    if (page->m_inSequence && !page->IsStepComplete()) complete = false;
  }
  if (HWND name = ::GetDlgItem(m_hWnd, kNameEdit); name != nullptr && ::GetWindowTextLength(name) == 0)
    complete = false;
  if (HWND back = ::GetDlgItem(m_hWnd, kBack))
    ::EnableWindow(back, m_pages.PreviousIndex(m_currentStep) >= 0 ? TRUE : FALSE);
  if (HWND next = ::GetDlgItem(m_hWnd, kNext))
    ::EnableWindow(next, m_pages.NextIndex(m_currentStep) >= 0 ? TRUE : FALSE);
  if (HWND done = ::GetDlgItem(m_hWnd, kDone)) ::EnableWindow(done, complete ? TRUE : FALSE);
}

// Looks on the assistant itself, whereas DefaultTableForKind reads the control with the same id on
// a page.
CWnd* RTabbedDialog::GetFieldList() {
  return GetDlgItem(kFieldList);
}

// Tries in turn the fields listed on the page, the table chosen there and a fixed default (1 for
// kinds 1 and 28, 2 for kind 3, otherwise 0). Answers -1 when the field list cannot be counted.
int RTabbedDialog::DefaultTableForKind(WORD kind) {
  const int index = m_pages.FindByKind(kind);
  RStepPage* page = index >= 0 ? m_pages.GetAt(index) : nullptr;
  // Without a page of the kind, table 1 (for the panel still not the main part's table).
  int answer = page == nullptr ? 1 : 0;
  if (page != nullptr && page->m_hWnd != nullptr) {
    if (HWND list = ::GetDlgItem(page->m_hWnd, RStepPage::kFieldList)) {
      const LRESULT count = ::SendMessage(list, LB_GETCOUNT, 0, 0);
      if (count < 0) return -1;
      for (LRESULT i = 0; i < count; ++i) {
        // The high word is taken as the table, and a later field overrides an earlier one: high
        // words 2, 300, 3 give 3.
        const auto field = static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // Fields of the special tables from 256 up never count.
        if (HIWORD(field) != 0 && HIWORD(field) < 256) answer = HIWORD(field);
      }
    }
  }
  // The page cannot be null here, because without one the answer is already 1.
  if (answer == 0) answer = page->ChosenTable();
  if (answer == 0) answer = KindsMatch(kind, 1) ? 1 : kind == 3 ? 2 : 0;
  if (kind == 3) {
    // The recursion goes one level deep, as kind 1 never enters this branch.
    const int main = DefaultTableForKind(1);
    if (main < 0) return -1;
    if (answer == main) {
      const int tables = GetDocumentAccess().TableCount(m_document);
      // Steps to the next table and wraps round: with 3 tables and main table 1, 1 becomes 2; with
      // main table 3, 3 becomes 1. With a single table it stays 1, the main one.
      answer = answer >= tables ? 1 : answer + 1;
    }
  }
  return answer;
}

// Loading touches only the layout page; saving builds the parts in entry order. An entry without a
// page is not an error and still gets a plain part.
void RTabbedDialog::DoDataExchange(CDataExchange* pDX) {
  RSuperDialog::DoDataExchange(pDX);
  if (m_model == nullptr) return;
  for (const AssistantEntry& entry : m_model->entries) {
    if (entry.kind == 0) break;
    const int index = m_pages.FindByKind(entry.kind);
    RStepPage* page = m_pages.GetAt(index);
    if (!pDX->m_bSaveAndValidate) {
      if (entry.kind == kLayoutStepKind && page != nullptr) page->ExchangeLayout(FALSE);
      continue;
    }
    if (entry.kind == kLayoutStepKind) {
      if (page != nullptr && page->ExchangeLayout(TRUE) < 0) {
        pDX->m_bFailed = TRUE;
        return;
      }
      continue;
    }
    RAssistantPart* part = nullptr;
    try {
      if (entry.kind < 1 || entry.kind > kLastStepKind || page == nullptr || HasOwnPartClass(entry.kind)) {
        const WORD choice = page != nullptr && entry.kind >= 4 && entry.kind <= 6 ? page->ChoiceWord() : 0;
        part = new RAssistantPart(entry.kind, entry, choice);
      } else {
        const int built = page->BuildPart(m_model, entry, &part);
        // A skipped entry leaves no part and the walk goes on, while any other answer but kBuilt
        // fails the whole exchange.
        if (built == RStepPage::kBuildSkipped) continue;
        if (built != RStepPage::kBuilt) {
          pDX->m_bFailed = TRUE;
          return;
        }
      }
    } catch (CException* e) {
      // Without memory for it the part is left out, and the user told so; the view is built without it.
      e->Delete();
      ShowMemoryMessage(kMemoryMessageFailed);
      continue;
    }
    // From here the model owns the part through a unique_ptr.
    if (part != nullptr) m_model->parts.emplace_back(part);
  }
}

// The disabling comes before the exchange so that the user cannot change the pages while it runs.
void RTabbedDialog::OnOK() {
  const bool disable = (DocumentFlags() & kDocumentDisablesAssistant) != 0;
  if (disable) ::EnableWindow(m_hWnd, FALSE);
  if (!UpdateData(TRUE)) {
    // The dialog stays open: it must not stay disabled too.
    if (disable) ::EnableWindow(m_hWnd, TRUE);
    return;
  }
  EndDialog(IDOK);
}

BOOL RTabbedDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kNext && code == BN_CLICKED) {
    GoNext();
  } else if (id == kBack && code == BN_CLICKED) {
    GoBack();
  } else if (id == kLayoutList && code == LBN_DBLCLK) {
    // A double click stands for Next, but not while Next is disabled.
    if (HWND next = ::GetDlgItem(m_hWnd, kNext); next == nullptr || ::IsWindowEnabled(next)) GoNext();
  } else if (id == kTabBox && code == LBN_SELCHANGE) {
    HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
    const LRESULT sel = ::SendMessage(tabs, LB_GETCURSEL, 0, 0);
    if (sel >= 0)
      ShowStepOfKind(static_cast<WORD>(::SendMessage(tabs, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0) + 1));
  } else if (id == kSampleFrame && code >= 1 && code <= kLastStepKind) {
    ShowStepOfKind(static_cast<WORD>(code));
    return TRUE;
  } else {
    BOOL routed = RSuperDialog::OnCommand(wParam, lParam);
    // 0 is a button click, 1 a selection change in a list or combo box, and EN_CHANGE typing in an
    // edit: the events that can alter whether a step is complete.
    if ((code == 0 || code == 1 || code == EN_CHANGE) && m_hWnd != nullptr) UpdateStepButtons();
    return routed;
  }
  UpdateStepButtons();
  return TRUE;
}

LRESULT RTabbedDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint must run even when PaintSample draws nothing: they validate the
    // window, and without that WM_PAINT would keep coming.
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    PaintSample(hdc);
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }
  return RSuperDialog::WindowProc(message, wParam, lParam);
}
