/*
 * Runs two dialogs: a list that creates, copies, edits, deletes and applies the document's named
 * styles, and a tabbed editor for one style. Without a caller's style the editor copies the
 * document's style array and edits a working copy of one style. SaveWorkingStyle puts that style
 * back into the copied array, and OnOK swaps the array into the document's slot, so a cancel
 * leaves the document's array alone. With a caller's style the edits go to that style instead. The
 * callbacks in g_host reach the selected objects and are tested for null before use.
 */
#include "resource/styles/dialogcatalogue_styles.h"

#include <string>
#include <vector>

#include "classlib/except.h"
#include "classlib/winapp.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylesheets.h"
#include "kernel.h"
#include "resource/catalogue/dialogcatalogue_pages.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/tabbox.h"
#include "resource/styles/basedonlist.h"
#include "resource/styles/namedstylework.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

using namespace namedstylework;

namespace {

HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// Tab texts are loaded as this id plus the tab's number, so the strings have to be numbered in the
// order of the pages in MakePage.
constexpr UINT kFirstTabText = IDS_STYLE_TAB_FONT;

NamedStyleHost g_host;

// Whether the style of index is the one of ancestor or based on it through its parents.
bool DescendsFrom(const RStyleArray& styles, int index, int ancestor) {
  bool found = false;
  // found is set anew at every style, so the walk has to end at the match, which the false answer
  // asks for.
  ForEachStyleInChain(styles, static_cast<WORD>(index), [&](WORD at, const RStyleSheet&) {
    found = at == ancestor;
    return !found;
  });
  return found;
}

}  // namespace

void SetNamedStyleHost(const NamedStyleHost* host) {
  g_host = host != nullptr ? *host : NamedStyleHost{};
}

const NamedStyleHost& GetNamedStyleHost() {
  // This is a reference to the live structure, so a later SetNamedStyleHost changes what its
  // holder reads.
  return g_host;
}

// Null stands for a missing slot as well as an empty one. Code that has to fill an empty slot,
// such as NewStyle, fetches the slot itself.
RStyleArray* CurrentDocumentStyles() {
  RStyleArray** slot = GetStyleArraySlot(TRUE, nullptr);
  return slot != nullptr ? *slot : nullptr;
}

// ---- Define Style ---------------------------------------------------------------------------------

RDefineStyleDialog::RDefineStyleDialog(CWnd* pParentWnd, LONG styleId, RStyleSheet* style)
    : RSuperDialog(IDD_DEFINE_STYLE, pParentWnd), m_styleIndex(-1), m_style(style), m_callerStyle(style) {
  // The tab box's window class has to exist before the dialog's controls are created from the
  // template.
  RegisterTabBoxClass();
  // A caller's style is edited in place: no array is copied, and the id only supplies the index
  // that OnOK answers.
  if (style != nullptr) {
    m_styleIndex = StyleIndexOf(styleId);
    return;
  }
  // With no style asked for, the editor opens on the style of the selection if the host can tell
  // it.
  if (styleId == kNoStyleId && g_host.selectionStyleId != nullptr) styleId = g_host.selectionStyleId();
  if (const RStyleArray* held = CurrentDocumentStyles()) m_styles = CopyStyleArray(*held);
  // Only the document's own styles are edited here.
  const int index = StyleIdArray(styleId) == kDocumentStyleArray ? StyleIndexOf(styleId) : -1;
  if (const RStyleSheet* chosen = LiveStyle(m_styles, index)) {
    m_styleIndex = index;
    // The working copy keeps edits out of m_styles until SaveWorkingStyle stores them.
    m_working = *chosen;
    m_style = &m_working;
  }
}

RDefineStyleDialog::~RDefineStyleDialog() {
  for (RStylePage*& page : m_pages) {
    delete page;
    page = nullptr;
  }
  // After OnOK has handed the array to the document this pointer is null, and the delete does
  // nothing.
  delete m_styles;
}

// Tabs 0 and 2 share one page class and differ in the string id they pass. A page is loaded with
// the current style when it is made; ShowStyle reloads the existing ones when the style changes.
RStylePage* RDefineStyleDialog::MakePage(int tab) {
  RStylePage* page = nullptr;
  switch (tab) {
    case 0:
      page = new RStyleFontPage(this, IDS_STYLE_TAB_FONT);
      break;
    case 1:
      page = new RStyleLinesPage(this);
      break;
    case 2:
      page = new RStyleFontPage(this, IDS_STYLE_TAB_LABEL);
      break;
    case 3:
      page = new RStylePicturePage(this);
      break;
    default:
      page = new RStyleBackgroundPage(this);
      break;
  }
  // A page without a window cannot be shown; the null makes SwitchToPage fail and keep the page it
  // has.
  if (page->Window() == nullptr) {
    delete page;
    return nullptr;
  }
  page->LoadStyleIntoPage(m_style);
  return page;
}

// Pages are made on their first visit and kept until the dialog is destroyed. Both failures return
// before anything is hidden, so the old page stays visible and current.
BOOL RDefineStyleDialog::SwitchToPage(int tab) {
  if (tab == m_currentPage) return TRUE;
  if (tab < 0 || tab >= kStylePageCount) {
    ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, tab);
    return FALSE;
  }
  if (m_pages[tab] == nullptr) {
    m_pages[tab] = MakePage(tab);
    if (m_pages[tab] == nullptr) return FALSE;
    // At the frame's client origin, 4 pixels in.
    POINT origin{4, 4};
    if (HWND frame = ::GetDlgItem(m_hWnd, kPageFrame)) {
      ::ClientToScreen(frame, &origin);
      ::ScreenToClient(m_hWnd, &origin);
    }
    ::SetWindowPos(m_pages[tab]->Window(), nullptr, origin.x, origin.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND oldPage =
      m_currentPage >= 0 && m_pages[m_currentPage] != nullptr ? m_pages[m_currentPage]->Window() : nullptr;
  HWND newPage = m_pages[tab]->Window();
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
  HDWP batch = ::BeginDeferWindowPos(2);
  // Each call may answer a different handle, or null on failure, so batch is replaced every time
  // and no longer used once it is null. Hiding and showing in one batch avoids a moment with both
  // pages or neither.
  if (batch != nullptr && oldPage != nullptr)
    batch = ::DeferWindowPos(batch, oldPage, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW);
  if (batch != nullptr) batch = ::DeferWindowPos(batch, newPage, nullptr, 0, 0, 0, 0, flags | SWP_SHOWWINDOW);
  if (batch == nullptr || !::EndDeferWindowPos(batch)) {
    // One by one when the batch could not be had.
    if (oldPage != nullptr) ::ShowWindow(oldPage, SW_HIDE);
    ::ShowWindow(newPage, SW_SHOWNA);
  }
  m_currentPage = tab;
  return TRUE;
}

void RDefineStyleDialog::FillBasedOnBox() {
  HWND box = ::GetDlgItem(m_hWnd, kBasedOnBox);
  if (box == nullptr) return;
  if (m_styles == nullptr) {
    ::SendMessage(box, CB_RESETCONTENT, 0, 0);
    return;
  }
  const LONG self = m_styleIndex >= 0 ? StyleIdOf(m_styleIndex) : kNoStyleId;
  InitBasedOnStyle(box, *m_styles, self, m_style != nullptr ? m_style->basedOn : kNoStyleId);
  // Nor may a style based on this one become its parent: the parents would go round.
  if (m_styleIndex < 0) return;
  // Runs from the end so that a deletion does not shift the items still to be checked. Example:
  // with B based on A and C based on B, editing A removes both B and C. The none entry has no
  // style behind it and stays.
  for (LRESULT i = ::SendMessage(box, CB_GETCOUNT, 0, 0); i-- > 0;) {
    const auto id = static_cast<LONG>(::SendMessage(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (id != kNoStyleId && DescendsFrom(*m_styles, StyleIndexOf(id), m_styleIndex))
      ::SendMessage(box, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
}

void RDefineStyleDialog::ShowStyle(int index) {
  const RStyleSheet* chosen = LiveStyle(m_styles, index);
  if (chosen == nullptr) return;
  // Index and style have to be set before FillBasedOnBox, which reads both to leave out the style
  // and select its parent. For a style that is not live the function has already returned, and the
  // present one stays.
  m_styleIndex = index;
  m_working = *chosen;
  m_style = &m_working;
  SelectListItemByData(::GetDlgItem(m_hWnd, kNameBox), StyleIdOf(index));
  FillBasedOnBox();
  for (RStylePage* page : m_pages)
    if (page != nullptr) page->LoadStyleIntoPage(m_style);
}

// Collects the edits in order: the pages first, then the parent from the based-on box, then the
// finished style into the copied array.
void RDefineStyleDialog::SaveWorkingStyle() {
  for (RStylePage* page : m_pages)
    if (page != nullptr) page->SavePageToStyle(m_style);
  if (m_style == nullptr) return;
  if (::GetDlgItem(m_hWnd, kBasedOnBox) != nullptr && m_styles != nullptr)
    m_style->basedOn = GetSelectedItemData(::GetDlgItem(m_hWnd, kBasedOnBox));
  // A caller's style already holds the edits, so only the working copy is written back.
  // m_styleIndex must still name the style being saved.
  if (m_style == &m_working && LiveStyle(m_styles, m_styleIndex) != nullptr)
    *m_styles->elements[static_cast<size_t>(m_styleIndex)] = m_working;
}

void RDefineStyleDialog::OnNameChosen() {
  const LONG id = GetSelectedItemData(::GetDlgItem(m_hWnd, kNameBox));
  const int index = StyleIndexOf(id);
  // One choice can bring both CBN_SELENDOK and CBN_CLOSEUP; the second finds the style already
  // shown and stops here. A caller's style cannot be exchanged for another.
  if (index < 0 || index == m_styleIndex || m_callerStyle != nullptr) return;
  // Saving comes first, since ShowStyle overwrites the working copy and the index.
  SaveWorkingStyle();
  ShowStyle(index);
}

BOOL RDefineStyleDialog::OnInitDialog() {
  BOOL answer = RSuperDialog::OnInitDialog();
  HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
  for (UINT i = 0; i < kStylePageCount; ++i) {
    char text[32];
    if (LoadString(Instance(), kFirstTabText + i, text, sizeof text) > 0)
      ::SendMessage(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  if (m_styles != nullptr) FillStyleNameCombo(*m_styles, ::GetDlgItem(m_hWnd, kNameBox));
  if (m_styleIndex >= 0) SelectListItemByData(::GetDlgItem(m_hWnd, kNameBox), StyleIdOf(m_styleIndex));
  FillBasedOnBox();
  ::SendMessage(tabs, LB_SETCURSEL, 0, 0);
  // Only the first page is made here; the others wait until their tab is chosen.
  SwitchToPage(0);
  return answer;
}

BOOL RDefineStyleDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTabBox && code == kTabSelChanged) {
    SwitchToPage(static_cast<int>(::SendDlgItemMessage(m_hWnd, kTabBox, LB_GETCURSEL, 0, 0)));
    return TRUE;
  }
  if (id == kNameBox) {
    // A choice made (or the list closed on another name) switches to that style.
    if (code == CBN_SELENDOK || code == CBN_CLOSEUP) OnNameChosen();
    return TRUE;
  }
  // The command is handled before the preview is rebuilt. A handler may close the dialog, hence
  // the test of m_hWnd afterwards.
  BOOL routed = RSuperDialog::OnCommand(wParam, lParam);
  if (m_hWnd != nullptr && id != IDOK && id != IDCANCEL &&
      (code == 0 || code == 1 || code == 5 || code == EN_CHANGE))
    RebuildPreview();
  return routed;
}

void RDefineStyleDialog::OnOK() {
  SaveWorkingStyle();
  // The order matters: the arrays are compared and the objects restyled while the old array still
  // exists, then the slot gets the new one, and the old one is deleted last. Without a slot the
  // copy stays with the dialog and its destructor frees it.
  if (m_styles != nullptr && m_callerStyle == nullptr) {
    RStyleArray** slot = GetStyleArraySlot(TRUE, nullptr);
    if (slot != nullptr) {
      RStyleArray* held = *slot;
      if (held != nullptr) {
        const std::vector<int> changed = ChangedStyles(*held, *m_styles);
        if (!changed.empty() && g_host.restyleObjects != nullptr)
          g_host.restyleObjects(*held, *m_styles, changed.data(), static_cast<int>(changed.size()));
      }
      *slot = m_styles;
      // The slot owns the array now; clearing the member keeps the destructor from deleting it
      // too.
      m_styles = nullptr;
      delete held;
    }
  }
  // With no style chosen this is -1, the same answer as a cancel.
  EndDialog(m_styleIndex);
}

void RDefineStyleDialog::OnCancel() {
  EndDialog(-1);
}

// ---- Named styles ---------------------------------------------------------------------------------

int RNamedStylesDialog::SelectedIndex() const {
  return StyleIndexOf(GetSelectedItemData(::GetDlgItem(m_hWnd, kStyleList)));
}

// Reads the document's array afresh, because an accepted edit replaces it. selectIndex is an index
// in the style array, whereas RefillAt takes a position in the list.
void RNamedStylesDialog::Refill(int selectIndex) {
  HWND list = ::GetDlgItem(m_hWnd, kStyleList);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  FillStyleNameList(list, CurrentDocumentStyles());
  if (selectIndex >= 0) SelectListItemByData(list, StyleIdOf(selectIndex));
  UpdateButtons();
}

void RNamedStylesDialog::RefillAt(int place) {
  Refill(-1);
  HWND list = ::GetDlgItem(m_hWnd, kStyleList);
  const auto count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  // After the last of four items is deleted, place 3 meets a count of 3 and becomes 2. An empty
  // list gives -1 and no selection.
  if (place >= count) place = count - 1;
  if (place >= 0) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(place), 0);
  // Refill updated the buttons before the selection was set, so they are updated again.
  UpdateButtons();
}

void RNamedStylesDialog::UpdateButtons() {
  const int index = SelectedIndex();
  const BOOL any = index >= 0 ? TRUE : FALSE;
  // The document's first style is its "Normal" style, which stays.
  ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), index > 0 ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kCopy), any);
  ::EnableWindow(::GetDlgItem(m_hWnd, kEdit), any);
  const BOOL selection = g_host.hasSelectedObjects != nullptr ? g_host.hasSelectedObjects() : FALSE;
  ::EnableWindow(::GetDlgItem(m_hWnd, kApply), any && selection ? TRUE : FALSE);
}

BOOL RNamedStylesDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  Refill(-1);
  return answer;
}

// The editor works on its own copy, and accepting it deletes the document's former array. After
// TRUE, pointers to the array or its styles fetched earlier are dead and have to be fetched again.
BOOL RNamedStylesDialog::RunDefineStyle(int index) {
  RDefineStyleDialog define(this, StyleIdOf(index));
  return define.DoModal() >= 0 ? TRUE : FALSE;
}

// Adds the style under a name from name (made unique) and runs Define Style on it; the style goes
// again when Define Style is cancelled.
void RNamedStylesDialog::AddAndDefine(RStyleSheet* style, const char* copied) {
  RStyleArray* styles = CurrentDocumentStyles();
  int index = -1;
  try {
    if (copied != nullptr)
      MakeCopyStyleName(copied, *styles, &style->name);
    else
      MakeUniqueStyleName("", *styles, &style->name);
    // The style has to be in the document before the editor opens, since the editor looks it up by
    // id in a copy of the document's array.
    index = AddStyleCopy(*style, styles);
  } catch (CException* e) {  // every name taken
    // A caught MFC exception is released through Delete; index is still -1, so the failure is
    // reported below.
    e->Delete();
  }
  if (index < 0) {
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return;
  }
  if (!RunDefineStyle(index)) {
    // The array is fetched again instead of reusing styles from before the dialog ran.
    DiscardStyle(index, CurrentDocumentStyles());
    Refill(-1);
    return;
  }
  Refill(index);
}

void RNamedStylesDialog::NewStyle() {
  RStyleArray** slot = GetStyleArraySlot(TRUE, nullptr);
  if (slot == nullptr) return;
  // A document without styles has an empty slot; the new array belongs to the document from here
  // on, even if the style is then cancelled.
  if (*slot == nullptr) *slot = new RStyleArray;
  if (*slot == nullptr) {
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return;
  }
  RStyleSheet style;
  ConstructDefaultStyleSheet("", &style);
  AddAndDefine(&style, nullptr);
}

void RNamedStylesDialog::CopySelected() {
  const RStyleSheet* source = LiveStyle(CurrentDocumentStyles(), SelectedIndex());
  if (source == nullptr) return;
  RStyleSheet copy = *source;
  // The name is held in a string of its own, because source points into the array that
  // AddAndDefine is about to change.
  const std::string copied = GetStringText(source->name);
  AddAndDefine(&copy, copied.c_str());
}

void RNamedStylesDialog::EditSelected() {
  const int index = SelectedIndex();
  // Turns away a missing selection as well as an index with no live style.
  if (LiveStyle(CurrentDocumentStyles(), index) == nullptr) return;
  if (RunDefineStyle(index)) Refill(index);
}

void RNamedStylesDialog::DeleteSelected() {
  const int index = SelectedIndex();
  RStyleArray* styles = CurrentDocumentStyles();
  const RStyleSheet* style = LiveStyle(styles, index);
  // Index 0 is refused here too, in line with the disabled button.
  if (index <= 0 || style == nullptr) return;
  const std::string name = GetStringText(style->name);
  if (ShowMessage(kDeleteStyleQuestion, kMessageYesNo | kMessageIconQuestion, name.c_str()) != kAnswerYes)
    return;
  // The position is read before the deletion, so that RefillAt can select the item that moves into
  // the gap.
  const auto place = static_cast<int>(::SendDlgItemMessage(m_hWnd, kStyleList, LB_GETCURSEL, 0, 0));
  DeleteNamedStyle(static_cast<WORD>(index), styles);
  RefillAt(place);
}

BOOL RNamedStylesDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kStyleList && code == LBN_SELCHANGE) {
    UpdateButtons();
    return TRUE;
  }
  // Other notifications carry the same control ids, so they have to leave before the switch, which
  // looks at the id alone.
  if (code != BN_CLICKED) return RModalDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kNew:
      NewStyle();
      return TRUE;
    case kCopy:
      CopySelected();
      return TRUE;
    case kEdit:
      EditSelected();
      return TRUE;
    case kDelete:
      DeleteSelected();
      return TRUE;
    case kApply:
      if (g_host.applyToSelection != nullptr && SelectedIndex() >= 0)
        g_host.applyToSelection(StyleIdOf(SelectedIndex()));
      return TRUE;
    default:
      return RModalDialog::OnCommand(wParam, lParam);
  }
}
