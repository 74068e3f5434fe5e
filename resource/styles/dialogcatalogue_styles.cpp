#include "resource/styles/dialogcatalogue_styles.h"

#include "classlib/winapp.h"
#include "kernel.h"
#include "resource/catalogue/dialogcatalogue_pages.h"
#include "resource/framework/tabbox.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

HINSTANCE Instance() {
  HINSTANCE instance = AfxGetInstanceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

constexpr UINT kFirstTabText = IDS_STYLE_TAB_FONT;

}  // namespace

// ---- Define Style ---------------------------------------------------------------------------------

RDefineStyleDialog::RDefineStyleDialog(CWnd* pParentWnd, int styleIndex, RStyleSheet* style)
    : RSuperDialog(IDD_DEFINE_STYLE, pParentWnd), m_styleIndex(styleIndex), m_style(style) {
  RegisterTabBoxClass();
}

RDefineStyleDialog::~RDefineStyleDialog() {
  for (RStylePage*& page : m_pages) {
    delete page;
    page = nullptr;
  }
}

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
  if (page->Window() == nullptr) {
    delete page;
    return nullptr;
  }
  page->LoadStyleIntoPage(m_style);
  return page;
}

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

BOOL RDefineStyleDialog::OnInitDialog() {
  BOOL answer = RSuperDialog::OnInitDialog();
  HWND tabs = ::GetDlgItem(m_hWnd, kTabBox);
  for (UINT i = 0; i < kStylePageCount; ++i) {
    char text[32];
    if (LoadString(Instance(), kFirstTabText + i, text, sizeof text) > 0)
      ::SendMessage(tabs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  ::SendMessage(tabs, LB_SETCURSEL, 0, 0);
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
  BOOL routed = RSuperDialog::OnCommand(wParam, lParam);
  if (m_hWnd != nullptr && id != IDOK && id != IDCANCEL &&
      (code == 0 || code == 1 || code == 5 || code == EN_CHANGE))
    RebuildPreview();
  return routed;
}

void RDefineStyleDialog::OnOK() {
  for (RStylePage* page : m_pages)
    if (page != nullptr) page->SavePageToStyle(m_style);
  EndDialog(m_styleIndex);
}

void RDefineStyleDialog::OnCancel() {
  EndDialog(-1);
}

// ---- Named styles ---------------------------------------------------------------------------------

void RNamedStylesDialog::Refill(int select) {
  HWND list = ::GetDlgItem(m_hWnd, kStyleList);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; m_styles != nullptr && i < m_styles->Count(); ++i)
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_styles->Name(i).c_str()));
  ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
  UpdateButtons();
}

void RNamedStylesDialog::UpdateButtons() {
  const LRESULT sel = ::SendDlgItemMessage(m_hWnd, kStyleList, LB_GETCURSEL, 0, 0);
  // The default style (the first) is neither changed nor deleted here.
  const BOOL other = sel > 0 ? TRUE : FALSE;
  ::EnableWindow(::GetDlgItem(m_hWnd, kModify), other);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), other);
  ::EnableWindow(::GetDlgItem(m_hWnd, kEditable),
                 m_styles != nullptr && m_styles->AllowsEditing() ? TRUE : FALSE);
}

BOOL RNamedStylesDialog::OnInitDialog() {
  BOOL answer = RModalDialog::OnInitDialog();
  Refill(0);
  return answer;
}

void RNamedStylesDialog::DeleteSelected() {
  const auto sel = static_cast<int>(::SendDlgItemMessage(m_hWnd, kStyleList, LB_GETCURSEL, 0, 0));
  if (sel <= 0 || m_styles == nullptr || sel >= m_styles->Count()) return;
  const std::string name = m_styles->Name(sel);
  if (ShowMessage(kDeleteStyleQuestion, kMessageYesNo | kMessageIconQuestion, name.c_str()) != kAnswerYes)
    return;
  m_styles->Delete(sel);
  Refill(sel < m_styles->Count() ? sel : sel - 1);
}

BOOL RNamedStylesDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kStyleList && code == LBN_SELCHANGE) {
    UpdateButtons();
    return TRUE;
  }
  if (id == kDelete && code == BN_CLICKED) {
    DeleteSelected();
    return TRUE;
  }
  if (id == kNew && code == BN_CLICKED) {
    // The new style is defined in "Define Style"; it is kept only when that ends with OK.
    RDefineStyleDialog define(this, m_styles != nullptr ? m_styles->Count() : 0);
    define.DoModal();
    return TRUE;
  }
  return RModalDialog::OnCommand(wParam, lParam);
}
