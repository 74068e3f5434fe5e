/*
 * Drives the view assistants from two resource tables, one of layouts and one of styles.
 * RefreshAssistant is the centre: it seeks the chosen layout, copies its parts into the model,
 * finds or makes a page for each part kind and puts those pages in step order. The readers'
 * positions are shared state: painting, TakeLayoutWords and StyleForKind read whatever entry the
 * reader stands on, so code that walks a table has to seek back to the choice afterwards. On
 * saving, DoDataExchange gives each part the number the chosen style holds for its kind.
 */
#include "resource/assistants/dialogcatalogue_assistants.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "classlib/except.h"
#include "gdi.h"
#include "resource/assistants/assistantpages.h"
#include "resource/assistants/assistantparts.h"
#include "resource/assistants/formassistant.h"
#include "resource/assistants/formtemplates_ids.h"
#include "resource/assistants/summaryparts.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/framework/tabbox.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resreader.h"
#include "utils/rstring.h"
#include "utils/templatereaders.h"

namespace {

// More parts than any layout holds: a table without its end stops here.
constexpr int kMostLayoutEntries = 64;
// The style record's words are the style numbers of the kinds 1 to 28.
constexpr WORD kStyledKinds = 28;
// The sample's part rectangles are widened by this many pixels on each side.
constexpr int kSamplePartMargin = 4;
constexpr COLORREF kSamplePage = RGB(255, 255, 255);
constexpr COLORREF kSamplePart = RGB(192, 192, 192);
constexpr COLORREF kSampleCurrentPart = RGB(255, 255, 160);

std::string EntryName(const RResourceTableReader& reader) {
  RString name;
  reader.GetEntryName(name);
  return GetStringText(name);
}

// The part caption a sample rectangle shows: the step text after its "Step %d: " (none for the kinds
// without a step text).
std::string SampleCaption(WORD kind) {
  const CString text = RTabbedDialog::StepText(kind, 0);
  const char* colon = std::strchr(static_cast<LPCSTR>(text), ':');
  // The step number stands before the colon and is dropped with it: "Step 0: Fields" gives
  // "Fields". A colon at the very end gives an empty caption, not a read past the text.
  if (colon == nullptr) return {};
  return std::string(colon[1] == ' ' ? colon + 2 : colon + 1);
}

}  // namespace

// ---- Step pages ----------------------------------------------------------------------------------

BOOL RAssistantStepPage::OnInitDialog() {
  BOOL answer = RStepPage::OnInitDialog();
  // An index of -1 clears a single-selection list. It comes after the base's initialisation, so a
  // selection made there does not survive.
  for (int id : {static_cast<int>(kFieldList), static_cast<int>(kSecondList)})
    if (HWND list = ::GetDlgItem(m_hWnd, id)) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return answer;
}

BOOL RAssistantStepPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kFieldList && code == LBN_DBLCLK) {
    // A double click acts as a click on the add button, sent through the page's own WM_COMMAND so
    // that both take the same path. With the button missing or disabled the double click is
    // swallowed.
    HWND add = ::GetDlgItem(m_hWnd, kAddButton);
    if (add != nullptr && ::IsWindowEnabled(add))
      ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED), reinterpret_cast<LPARAM>(add));
    return TRUE;
  }
  if (id == kChoiceList && code == LBN_SELCHANGE) {
    auto* assistant = dynamic_cast<RViewAssistant*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, kChoiceList, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers -1 when nothing is selected; the assistant then keeps its earlier
    // choice word.
    if (assistant != nullptr && sel >= 0) {
      assistant->m_choiceWord = static_cast<WORD>(sel);
      // The letter page shows the choice.
      const int letter = assistant->m_pages.FindByKind(kLetterStepKind);
      if (RStepPage* page = assistant->m_pages.GetAt(letter); page != nullptr && page->m_hWnd != nullptr)
        ::InvalidateRect(page->m_hWnd, nullptr, TRUE);
    }
    return TRUE;
  }
  return RStepPage::OnCommand(wParam, lParam);
}

// Asks the list item by item, so the fields come in list order and not in the order they were
// clicked. The item data holds the field. A page without a window or list gives an empty vector.
std::vector<DWORD> RAssistantStepPage::ChosenFields() const {
  std::vector<DWORD> fields;
  HWND list = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, kFieldList) : nullptr;
  const LRESULT count = list != nullptr ? ::SendMessage(list, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i)
    if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      fields.push_back(static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  return fields;
}

int RAssistantStepPage::BuildPart(RAssistantModel* model, const AssistantEntry& entry,
                                  RAssistantPart** part) {
  if (m_hWnd != nullptr && ::IsDlgButtonChecked(m_hWnd, kFieldCheck) == BST_CHECKED) {
    const LRESULT sel = ::SendDlgItemMessage(m_hWnd, kFieldList, LB_GETCURSEL, 0, 0);
    // Works on a copy of the layout's entry, whose data is replaced by the selected field. Without
    // a selection the entry's own data stays. The new part passes to the caller; with the box off
    // the base class decides what is built.
    AssistantEntry field = entry;
    if (sel >= 0)
      field.data = static_cast<DWORD>(
          ::SendDlgItemMessage(m_hWnd, kFieldList, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    *part = new RAssistantPart(m_stepKind, field);
    return kBuilt;
  }
  return RStepPage::BuildPart(model, entry, part);
}

// ---- The assistants ------------------------------------------------------------------------------

RViewAssistant::RViewAssistant(DWORD userValue, UINT nIDTemplate, CWnd* pParentWnd, DocumentData* pDocument,
                               WORD defaultKind)
    : RTabbedDialog(userValue, nIDTemplate, pParentWnd, pDocument), m_defaultKind(defaultKind) {
  // Has to come before the dialog is created: Windows will not create a dialog that names a
  // control class it does not know.
  RegisterTabBoxClass();
}

RViewAssistant::~RViewAssistant() {
  // The template-set reader belongs to the views' side; none is made here.
  m_templateSet = nullptr;
  // Both readers belong to the assistant, and either may be null when its table could not be
  // opened.
  delete m_layoutReader;
  delete m_styleReader;
}

// Looks through the parts of the first layout only and leaves the reader there, so the chosen
// layout has to be sought again before the reader is used.
bool RViewAssistant::LayoutsHaveStep() {
  if (m_layoutReader == nullptr) return false;
  m_layoutReader->Rewind();
  const BYTE* data = m_layoutReader->GetResourceDataPointer();
  const BYTE* end = data + m_layoutReader->DataSize();
  const BYTE* entry = m_layoutReader->HasEntry() ? m_layoutReader->GetEntryData() : nullptr;
  // The walk ends at a kind of 0, at the end of the resource data or after kMostLayoutEntries
  // parts, whichever comes first, so a table without its end mark is not read beyond its data.
  for (int n = 0; entry != nullptr && entry + kLayoutEntrySize <= end && n < kMostLayoutEntries;
       ++n, entry += kLayoutEntrySize) {
    const WORD kind = ReadLE16(entry);
    if (kind == 0) break;
    if (kind == kLayoutStepKind) return true;
  }
  return false;
}

BOOL RViewAssistant::OnInitDialog() {
  // The steps come from the layouts, with or without a layout page to choose among them.
  if (m_layoutReader != nullptr && m_model == nullptr) m_model = new RAssistantModel;
  // The worksheet's and the crosstab's layouts have no layout step: no layout page either.
  if (LayoutsHaveStep() && m_pages.FindByKind(kLayoutStepKind) < 0) {
    std::unique_ptr<RPartAssistantDlg> layout = MakePartAssistantPage(this, kLayoutStepKind);
    // The page list takes the page over, and has it before the base class initialises the dialog.
    if (layout != nullptr) m_pages.Add(layout.release());
  }
  const BOOL answer = RTabbedDialog::OnInitDialog();
  // Comes after the base's initialisation, because it fills the tab box and moves pages inside the
  // dialog.
  if (m_layoutReader != nullptr) RefreshAssistant();
  return answer;
}

SHORT RViewAssistant::SetLayoutChoice(SHORT value) {
  RTabbedDialog::SetLayoutChoice(value);
  RefreshAssistant();
  return m_layoutChoice;
}

// Counts offered layouts only: with A, B and C in the table and B not available, index 1 stops on
// C. On success the reader stands on the layout found; on failure it has run to the end of the
// table and needs a new seek. A negative index finds nothing.
BOOL RViewAssistant::SeekLayout(SHORT layoutIndex) {
  if (m_layoutReader == nullptr) return FALSE;
  m_layoutReader->Rewind();
  int offered = -1;
  while (m_layoutReader->HasEntry() && !EntryName(*m_layoutReader).empty()) {
    if (LayoutAvailable() && ++offered == layoutIndex) return TRUE;
    m_layoutReader->Skip(1);
  }
  return FALSE;
}

// Every style counts here, unlike the layouts. An index past the table leaves the reader without
// an entry, for which StyleOfKind answers kNoPartStyle.
void RViewAssistant::SeekStyle(SHORT styleIndex) {
  if (m_styleReader == nullptr) return;
  m_styleReader->Rewind();
  for (SHORT i = 0; i < styleIndex && m_styleReader->HasEntry(); ++i) m_styleReader->Skip(1);
}

SHORT StyleOfKind(const RGroupListReader& reader, WORD kind) {
  if (!reader.HasEntry() || kind < 1 || kind > kStyledKinds) return kNoPartStyle;
  // The words count from 0 and the kinds from 1: kind 1 reads word 0 and kind 28 reads word 27.
  return static_cast<SHORT>(reader.HeadWord(kind - 1));
}

SHORT RViewAssistant::StyleForKind(WORD kind) const {
  return m_styleReader != nullptr ? StyleOfKind(*m_styleReader, kind) : kNoPartStyle;
}

std::vector<std::string> RViewAssistant::LayoutNames() {
  std::vector<std::string> names;
  if (m_layoutReader == nullptr) return names;
  for (SHORT i = 0; SeekLayout(i); ++i) names.push_back(EntryName(*m_layoutReader));
  // The loop leaves the reader at the end of the table; painting the sample and TakeLayoutWords
  // need it back on the chosen layout.
  SeekLayout(m_layoutChoice);
  return names;
}

std::vector<std::string> RViewAssistant::StyleNames() {
  std::vector<std::string> names;
  if (m_styleReader == nullptr) return names;
  m_styleReader->Rewind();
  while (m_styleReader->HasEntry()) {
    std::string name = EntryName(*m_styleReader);
    if (name.empty()) break;
    names.push_back(std::move(name));
    m_styleReader->Skip(1);
  }
  // Puts the reader back on the chosen style, from which StyleForKind reads.
  SeekStyle(m_styleChoice);
  return names;
}

// Reads the entry the layout reader stands on, so the chosen layout has to be sought beforehand.
void RViewAssistant::TakeLayoutWords(ViewDefinitionItem* spec) {
  if (spec == nullptr || m_layoutReader == nullptr || !m_layoutReader->HasEntry()) return;
  ResourceRect extent{};
  m_layoutReader->GetEntryRect(extent);
  spec->SetArea(ItemArea{extent.left, extent.top, extent.right, extent.bottom});
  spec->SetScreenLayout(m_layoutReader->TestEntryBit2() == 4 ? 1 : 0);
  spec->SetLayout(static_cast<SHORT>(m_layoutReader->GetEntryKind() == 1 ? 1 : 0));
}

// Rebuilds the step sequence for the chosen layout. If that layout cannot be found, it returns
// before touching the pages or the model. Pages made earlier are reused, so what the user entered
// on them is kept when the layout changes.
void RViewAssistant::RefreshAssistant() {
  if (m_layoutReader == nullptr || m_model == nullptr || !SeekLayout(m_layoutChoice)) return;
  SeekStyle(m_styleChoice);
  // Remembered as a pointer, since Arrange below changes the pages' indexes.
  RStepPage* current = m_pages.GetAt(m_currentStep);
  for (int i = 0; i < m_pages.GetCount(); ++i) m_pages.GetAt(i)->m_inSequence = 0;
  m_model->entries.clear();
  std::vector<RStepPage*> order;
  const BYTE* data = m_layoutReader->GetResourceDataPointer();
  const BYTE* end = data + m_layoutReader->DataSize();
  const BYTE* entry = m_layoutReader->GetEntryData();
  for (int n = 0; entry != nullptr && entry + kLayoutEntrySize <= end && n < kMostLayoutEntries;
       ++n, entry += kLayoutEntrySize) {
    AssistantEntry part;
    part.kind = ReadLE16(entry);
    if (part.kind == 0) break;
    // The rectangle is four signed words in bytes 2 to 9 of the entry; without the cast to SHORT a
    // negative coordinate would turn into a large positive one.
    for (std::ptrdiff_t i = 0; i < 4; ++i) part.rect[i] = static_cast<SHORT>(ReadLE16(entry + 2 + 2 * i));
    part.option = ReadLE16(entry + 12);
    m_model->entries.push_back(part);
    int index = m_pages.FindByKind(part.kind);
    RStepPage* page = m_pages.GetAt(index);
    if (page == nullptr) {
      // Making a page creates its dialog at once, which can move the focus; it is given back to
      // the window that had it.
      HWND focus = ::GetFocus();
      std::unique_ptr<RPartAssistantDlg> made = MakePartAssistantPage(this, part.kind);
      if (focus != nullptr) ::SetFocus(focus);
      if (made == nullptr) continue;  // a kind without a page adds no step
      page = made.release();
      m_pages.Add(page);
    }
    // A kind that occurs twice in a layout shares one page and so makes one step, though both of
    // its entries stay in the model and both are drawn in the sample.
    if (std::find(order.begin(), order.end(), page) != order.end()) continue;
    page->m_stepKind = part.kind;
    page->m_inSequence = 1;
    order.push_back(page);
  }
  // An entry of kind 0 closes the model's list, as it does in the resource table.
  m_model->entries.push_back(AssistantEntry{});
  const auto steps = static_cast<int>(order.size());
  // Pages the layout does not use go behind the steps, so Arrange still receives every page and
  // none is lost to a later layout.
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (std::find(order.begin(), order.end(), m_pages.GetAt(i)) == order.end())
      order.push_back(m_pages.GetAt(i));
  m_pages.Arrange(order);

  // After a change of layout every step shows its tab.
  HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
  if (tabs != nullptr) ::SendMessage(tabs, LB_RESETCONTENT, 0, 0);
  // At -1 the loop below adds the tabs of all steps. A progress of 0 stays as it is and adds just
  // the first tab, as 0 >= 0 holds for step 0 only.
  if (m_tabProgress >= 1) m_tabProgress = -1;
  for (int i = 0; i < steps; ++i)
    if (m_tabProgress == -1 || m_tabProgress >= i) AddTab(i);
  PlacePages();

  int show = static_cast<int>(std::find(order.begin(), order.end(), current) - order.begin());
  // The page shown before is no longer a step, so it is hidden and its step number kept as far as
  // the new layout allows: index 4 in a layout of three steps becomes 2.
  if (show >= steps) {
    if (current != nullptr && current->m_hWnd != nullptr) ::ShowWindow(current->m_hWnd, SW_HIDE);
    show = steps > 0 ? std::min(m_currentStep, static_cast<SHORT>(steps - 1)) : 0;
  }
  // Without any step this is 0, so the number stays a usable index when pages are added later.
  m_currentStep = static_cast<SHORT>(show);
  ShowStep(show);
  UpdateStepButtons();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void RViewAssistant::PlacePages() {
  RECT area{};
  if (HWND tabs = ::GetDlgItem(m_hWnd, kTabBox)) {
    ::GetWindowRect(tabs, &area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    // Pages start at the tab box's lower edge, two pixels below it and flush with its left side.
    // The rectangle was first mapped from screen to dialog coordinates, which is what child
    // windows are placed in. Without a tab box it stays at zero.
    area.top = area.bottom;
  }
  for (int i = 0; i < m_pages.GetCount(); ++i)
    if (HWND page = m_pages.GetAt(i)->m_hWnd)
      ::SetWindowPos(page, nullptr, area.left, area.top + 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void RViewAssistant::RefreshSample() {
  if (m_hWnd == nullptr) return;
  // Only the frame's rectangle is invalidated, and without erasing, since PaintSample fills the
  // inside itself.
  if (HWND frame = ::GetDlgItem(m_hWnd, kSampleFrame)) {
    RECT r{};
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::InvalidateRect(m_hWnd, &r, FALSE);
  }
}

// Draws the chosen layout in miniature: a white page with one captioned box for each part. It
// takes the extent from the layout reader and the parts from the model, so both have to belong to
// the same layout, as they do after RefreshAssistant.
void RViewAssistant::PaintSample(HDC hdc) {
  HWND frame = ::GetDlgItem(m_hWnd, kSampleFrame);
  if (frame == nullptr || m_layoutReader == nullptr || m_model == nullptr || !m_layoutReader->HasEntry())
    return;
  RECT box{};
  ::GetWindowRect(frame, &box);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&box), 2);
  ::InflateRect(&box, -1, -1);
  HBRUSH page = ::CreateSolidBrush(kSamplePage);
  ::FillRect(hdc, &box, page);
  ::DeleteObject(page);
  ResourceRect extent{};
  m_layoutReader->GetEntryRect(extent);
  const int width = extent.right - extent.left;
  const int height = extent.bottom - extent.top;
  // An empty extent would divide by zero below. Returning here is possible because no font has
  // been selected into the device context yet.
  if (width <= 0 || height <= 0) return;
  const RStepPage* current = m_pages.GetAt(m_currentStep);
  const int inner = static_cast<int>(box.right - box.left) - 2 * kSamplePartMargin;
  const int tall = static_cast<int>(box.bottom - box.top) - 2 * kSamplePartMargin;
  HGDIOBJ oldFont = ::SelectObject(
      hdc, m_font != nullptr && m_font->m_hObject ? m_font->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(hdc, TRANSPARENT);
  for (const AssistantEntry& e : m_model->entries) {
    // The closing entry and the kinds from kLayoutStepKind upwards are steps without an area of
    // their own in the view.
    if (e.kind == 0 || e.kind >= kLayoutStepKind) continue;
    // Multiplies before dividing, to keep precision in whole numbers. With an extent from 0 to 600
    // and 100 inner pixels, a part starting at 150 is drawn 150 * 100 / 600 = 25 pixels in, plus
    // the margin of 4.
    RECT r{box.left + kSamplePartMargin + (e.rect[0] - extent.left) * inner / width,
           box.top + kSamplePartMargin + (e.rect[1] - extent.top) * tall / height,
           box.left + kSamplePartMargin + (e.rect[2] - extent.left) * inner / width,
           box.top + kSamplePartMargin + (e.rect[3] - extent.top) * tall / height};
    // Compared by kind, so every part of the current page's kind is highlighted.
    const bool lit = current != nullptr && current->m_stepKind == e.kind;
    HBRUSH fill = ::CreateSolidBrush(lit ? kSampleCurrentPart : kSamplePart);
    ::FillRect(hdc, &r, fill);
    ::DeleteObject(fill);
    ::FrameRect(hdc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    const std::string caption = SampleCaption(e.kind);
    ::DrawText(hdc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(hdc, oldFont);
}

void RViewAssistant::ExchangeChoices(CDataExchange* pDX) {
  if (m_model == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    WORD table = m_tableChoice;
    // A table of 0 means none was chosen, so the default for the assistant's kind is proposed; an
    // answer of 0 or less leaves it at 0. The proposal goes to the model only, and m_tableChoice
    // keeps its 0.
    if (table == 0) {
      const int proposed = DefaultTableForKind(m_defaultKind);
      table = proposed > 0 ? static_cast<WORD>(proposed) : 0;
    }
    m_model->tableChoice = table;
  } else {
    m_tableChoice = m_model->tableChoice;
  }
}

void RViewAssistant::DoDataExchange(CDataExchange* pDX) {
  // Goes first, so that on saving the model already has its table when the base class does its
  // exchange.
  ExchangeChoices(pDX);
  RTabbedDialog::DoDataExchange(pDX);
  // A failed exchange ends here: the parts get no styles and AfterExchange is not called.
  if (pDX->m_bFailed) return;
  // Each part takes the chosen style's number for its kind.
  if (pDX->m_bSaveAndValidate && m_model != nullptr && m_styleReader != nullptr)
    for (auto& part : m_model->parts) {
      if (part == nullptr) continue;
      part->m_style = StyleForKind(part->m_kind);
      // A summary's other bands take the styles of the other two summary kinds.
      if (auto* summary = dynamic_cast<RSummaryPartAssistant*>(part.get())) {
        const WORD kind = part->m_kind;
        const bool twoOthers = kind == kPartLeadingSummary || kind == kPartTrailingSummary;
        const WORD other = kind == kPartLeadingSummary ? kPartTrailingSummary : kPartLeadingSummary;
        // A leading summary takes the trailing kind's style as its second and a trailing summary
        // the leading kind's; both take the grand summary's. Other summary kinds get kNoPartStyle
        // for the two.
        summary->m_secondStyle = twoOthers ? StyleForKind(other) : kNoPartStyle;
        summary->m_grandStyle = twoOthers ? StyleForKind(kPartGrandSummary) : kNoPartStyle;
      }
    }
  AfterExchange(pDX);
}

// Answers for the current step only, so the result must be fetched again after a step change. It
// is null while the page has no window.
CWnd* RViewAssistant::GetFieldList() {
  RStepPage* page = m_pages.GetAt(m_currentStep);
  if (page == nullptr || page->m_hWnd == nullptr) return nullptr;
  return page->GetDlgItem(RStepPage::kFieldList);
}

BOOL RFormLetterAssistant::OnInitDialog() {
  if (m_model == nullptr) m_model = new RAssistantModel;
  // Set before the base's initialisation, whose RefreshAssistant reads the current step to decide
  // which page to show.
  m_currentStep = 0;
  RViewAssistant::OnInitDialog();
  m_choiceWord = 0;
  return TRUE;
}

RWorksheetAssistant::RWorksheetAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec,
                                         DocumentData* pDocument)
    : RViewAssistant(userValue, IDD_WORKSHEET_ASSISTANT, pParentWnd, pDocument), m_spec(spec) {
  OpenTemplates<RWorksheetLayoutReader>(IDR_WORKSHEET_LAYOUTS, IDR_WORKSHEET_STYLES);
}

BOOL RWorksheetAssistant::OnInitDialog() {
  RViewAssistant::OnInitDialog();
  return TRUE;
}

void RWorksheetAssistant::DoDataExchange(CDataExchange* pDX) {
  if (m_spec == nullptr) {
    RViewAssistant::DoDataExchange(pDX);
    return;
  }
  if (pDX->m_bSaveAndValidate) {
    SHORT main = m_spec->GetMainTable();
    // A definition without a main table gets the assistant's default one. This and the layout
    // words are stored before the exchange below, which is handed the same definition.
    if (main <= 0) main = static_cast<SHORT>(GetAssistantDefaultTable(this, kPartWorksheet));
    m_spec->SetMainTable(main);
    TakeLayoutWords(m_spec);
  }
  AssistantExchange(pDX, this, m_spec);
}

void RWorksheetAssistant::AfterExchange(CDataExchange*) {
  // Runs at the end of a successful exchange in either direction, so the flag is also cleared
  // again once the model has data.
  if (m_model != nullptr) m_model->sampleFlag = m_model->ReportsNoData() ? kNoDataSampleFlag : 0;
}

RReportAssistant::RReportAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec,
                                   DocumentData* pDocument)
    : RViewAssistant(userValue, IDD_REPORT_ASSISTANT, pParentWnd, pDocument), m_spec(spec) {
  OpenTemplates<RReportLayoutReader>(IDR_REPORT_LAYOUTS, IDR_REPORT_STYLES);
}

// The two choice words travel with the table: into the model on saving, back into the dialog on
// loading.
void RReportAssistant::ExchangeChoices(CDataExchange* pDX) {
  RViewAssistant::ExchangeChoices(pDX);
  if (m_model == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    if (pDX->m_bSaveAndValidate) {
      m_model->choices[i] = m_choices[i];
    } else {
      m_choices[i] = m_model->choices[i];
    }
  }
}

void RReportAssistant::AfterExchange(CDataExchange*) {
  if (m_model != nullptr) m_model->sampleFlag = m_model->ReportsNoData() ? kNoDataSampleFlag : 0;
}

void RReportAssistant::DoDataExchange(CDataExchange* pDX) {
  if (m_spec != nullptr) {
    AssistantExchange(pDX, this, m_spec);
  } else {
    RViewAssistant::DoDataExchange(pDX);
  }
}

RChartAssistant::RChartAssistant(DWORD userValue, CWnd* pParentWnd, DocumentData* pDocument, WORD chartTypes)
    : RViewAssistant(userValue, IDD_CHART_ASSISTANT, pParentWnd, pDocument) {
  OpenChartReaders(chartTypes);
}

RChartAssistant::RChartAssistant(DWORD userValue, CWnd* pParentWnd, ViewDefinitionItem* spec,
                                 DocumentData* pDocument)
    : RChartAssistant(userValue, pParentWnd, pDocument, IDR_CHART_LAYOUTS) {
  // The delegated constructor has opened the readers by now; only the definition is left to store.
  m_spec = spec;
}

void RChartAssistant::OpenChartReaders(WORD chartTypes) {
  // Each reader on its own: one that cannot be made leaves the other.
  try {
    m_layoutReader = new RChartTypeReader(chartTypes);
  } catch (CException* e) {
    e->Delete();
    // Without a layout reader RefreshAssistant returns at once and no steps come from a layout;
    // without a style reader the parts get no style numbers from the exchange.
    m_layoutReader = nullptr;
  }
  try {
    m_styleReader = new RGroupListReader(IDR_CHART_STYLES);
  } catch (CException* e) {
    e->Delete();
    m_styleReader = nullptr;
  }
  m_pageWord = 0;
}

BOOL RChartAssistant::OnInitDialog() {
  // The base makes a model only when there is a layout reader; made here, it exists even if that
  // reader could not be opened.
  if (m_model == nullptr) m_model = new RAssistantModel;
  RViewAssistant::OnInitDialog();
  return TRUE;
}

void RChartAssistant::DoDataExchange(CDataExchange* pDX) {
  if (m_spec == nullptr) {
    RViewAssistant::DoDataExchange(pDX);
    return;
  }
  AssistantExchange(pDX, this, m_spec);
}

RChartDataSourceAssistant::RChartDataSourceAssistant(DWORD chartReference, DWORD userValue, CWnd* pParentWnd,
                                                     DocumentData* pDocument)
    : RChartAssistant(userValue, pParentWnd, pDocument, IDR_CHART_LAYOUTS_NO_STEP),
      m_chartReference(chartReference) {}

BOOL RChartDataSourceAssistant::OnInitDialog() {
  RChartAssistant::OnInitDialog();
  char title[80] = "";
  // If the string cannot be loaded, the dialog keeps the title it already has.
  if (LoadStringChecked(IDS_CHART_DATA_SOURCE_TITLE, title, sizeof title) != 0)
    ::SetWindowText(m_hWnd, title);
  return TRUE;
}

void RMailingLabelAssistant::ExchangeChoices(CDataExchange* pDX) {
  RViewAssistant::ExchangeChoices(pDX);
  if (m_model != nullptr && pDX->m_bSaveAndValidate) {
    // The buffer holds 255 characters and the end mark; a longer name is cut. It starts empty, so
    // a missing edit control gives an empty view name.
    char name[256] = "";
    ::GetDlgItemText(m_hWnd, kNameEdit, name, sizeof name);
    m_model->viewName = name;
  }
}
