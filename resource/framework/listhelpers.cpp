// List helpers: one procedure for every kind of list control, the table and field list fillers, the
// field-list painter and the properties panel's list answers.
#include "resource/framework/listhelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/list.h"
#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "resource/framework/drawhelpers.h"
#include "resource/framework/lists_ids.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

struct ListMessages {
  UINT add, setData, reset, setTop;
  UINT getCurSel, getItemData, getCount, setCurSel, getTextLen, getText;
  bool combo;
};

constexpr ListMessages kComboMessages{
    CB_ADDSTRING, CB_SETITEMDATA,  CB_RESETCONTENT, 0,   CB_GETCURSEL, CB_GETITEMDATA, CB_GETCOUNT,
    CB_SETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT,    true};
constexpr ListMessages kListMessages{
    LB_ADDSTRING, LB_SETITEMDATA, LB_RESETCONTENT, LB_SETTOPINDEX, LB_GETCURSEL, LB_GETITEMDATA,
    LB_GETCOUNT,  LB_SETCURSEL,   LB_GETTEXTLEN,   LB_GETTEXT,     false};
constexpr ListMessages kTabBoxMessages{
    LB_ADDSTRING, LB_SETITEMDATA, LB_RESETCONTENT, 0,          LB_GETCURSEL, LB_GETITEMDATA,
    LB_GETCOUNT,  LB_SETCURSEL,   LB_GETTEXTLEN,   LB_GETTEXT, false};

// The message set of the window's class; null for another class. Combo boxes and list boxes only
// when `listsOnly`.
const ListMessages* MessagesOf(HWND hWnd, bool listsOnly = false) {
  char name[256];
  if (!::GetClassName(hWnd, name, listsOnly ? 256 : 80)) return nullptr;
  if (!strcasecmp(name, "COMBOBOX")) return &kComboMessages;
  if (!strcasecmp(name, "LISTBOX") || !strcasecmp(name, "hListBox")) return &kListMessages;
  if (!listsOnly && !strcasecmp(name, "TabBoxVelquist")) return &kTabBoxMessages;
  return nullptr;
}

LRESULT Send(HWND hWnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessage(hWnd, msg, wParam, lParam);
}

LRESULT AddText(HWND hWnd, const ListMessages* m, LPCSTR text, LONG data) {
  const LRESULT index = Send(hWnd, m->add, 0, reinterpret_cast<LPARAM>(text));
  if (index >= 0) Send(hWnd, m->setData, static_cast<WPARAM>(index), data);
  return index;
}

std::string ItemText(HWND hWnd, const ListMessages* m, int i) {
  const LRESULT n = Send(hWnd, m->getTextLen, static_cast<WPARAM>(i));
  if (n < 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  Send(hWnd, m->getText, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
  s.resize(std::strlen(s.c_str()));
  return s;
}

void ScrollToTop(HWND hWnd, const ListMessages* m) {
  if (m->setTop) Send(hWnd, m->setTop, 0);
}

// Selects each item with the data (the last match stays selected); with `first`, item 0 before.
int SelectByData(HWND hWnd, LONG data, bool first) {
  const ListMessages* m = MessagesOf(hWnd);
  const UINT setCurSel = m ? m->setCurSel : 0;
  if (first) Send(hWnd, setCurSel, 0);
  if (!m) return 1;
  const int n = static_cast<int>(Send(hWnd, m->getCount));
  for (int i = 0; i < n; ++i) {
    if (static_cast<LONG>(Send(hWnd, m->getItemData, static_cast<WPARAM>(i))) == data)
      Send(hWnd, setCurSel, static_cast<WPARAM>(i));
  }
  return 1;
}

LONG MakeTableData(WORD table) {
  return static_cast<LONG>(MAKELONG(0, table));
}

// ---- Field lists ----

// The type names appended with flags 0x1000 / 0x2000.
constexpr const char* kTypeNames[] = {"Number", "Text", "Date", "Time", "Memo", "Boolean", "Picture"};

std::string FieldEntryText(const FieldNameEntry& f, const std::string& prefix, DWORD flags) {
  std::string text = prefix + static_cast<LPCSTR>(f.name);
  if (flags & (kFieldListTypeName | kFieldListTypeName2)) {
    text += '\t';
    text += f.type < std::size(kTypeNames) ? kTypeNames[f.type] : "";
    if ((f.type == 0 || f.type == 1) && f.width) {
      char w[32];
      const IntlSettings* intl = GetIntlSettings();
      const char point = intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
      if (f.type == 0)
        std::snprintf(w, sizeof w, " %u%c%u", f.width, point, f.decimals);
      else
        std::snprintf(w, sizeof w, " %u", f.width);
      text += w;
    }
  }
  return text;
}

// One pass over what FillFieldList lists: `add` is called with each text and field id, or only
// counted when hWnd is null. Answers the count, or kOutOfMemory when a field-name list cannot be built.
int WalkFieldList(DocumentData* pDoc, WORD tableId, DWORD flags, HWND hWnd, const ListMessages* m) {
  DocumentAccess& doc = GetDocumentAccess();
  std::vector<FieldNameEntry> fields;
  if (doc.MatchingFields(pDoc, tableId, flags, &fields) < 0) return kOutOfMemory;
  const bool prefix = (flags & kFieldListPrefix) || (tableId == 0 && doc.TableCount(pDoc) > 1);
  for (const FieldNameEntry& f : fields) {
    const WORD table = HIWORD(f.fieldId);
    std::string pre;
    if (prefix && table >= 1 && table <= 255) {
      LPCSTR name = doc.TableName(pDoc, table);
      pre = std::string(name ? name : "") + ".";
    }
    if (hWnd) AddText(hWnd, m, FieldEntryText(f, pre, flags).c_str(), static_cast<LONG>(f.fieldId));
  }
  return static_cast<int>(fields.size());
}

void DrawListText(const DRAWITEMSTRUCT* lpDIS, LPCSTR text, int indent, bool grayable) {
  HDC hdc = lpDIS->hDC;
  const RECT& rc = lpDIS->rcItem;
  if (grayable && (lpDIS->itemState & ODS_DISABLED)) {
    DrawGrayedText(hdc, ::GetSysColor(COLOR_WINDOW), text, 0, &rc);
    return;
  }
  const bool sel = (lpDIS->itemState & ODS_SELECTED) != 0;
  const COLORREF back = ::GetSysColor(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = ::GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF oldBack = ::SetBkColor(hdc, back);
  const COLORREF oldText = ::SetTextColor(hdc, fore);
  HBRUSH hBrush = ::CreateSolidBrush(back);
  ::FillRect(hdc, &rc, hBrush);
  ::DeleteObject(hBrush);
  ::TextOut(hdc, rc.left + indent, rc.top, text, static_cast<int>(std::strlen(text)));
  ::SetBkColor(hdc, oldBack);
  ::SetTextColor(hdc, oldText);
}

// ---- Panel list blocks ----

char g_panelCaption[256];

void PutLE32(BYTE*& p, DWORD v) {
  WriteLE32(p, v);
  p += 4;
}
void PutLE16(BYTE*& p, WORD v) {
  WriteLE16(p, v);
  p += 2;
}

// Writes the list answer of the texts and values into the request's buffer.
int AnswerPanelList(PropQuery* pQuery, const std::vector<std::string>& texts,
                    const std::vector<DWORD>& values, const DWORD* pictures = nullptr) {
  DWORD needed = kPanelListHeader;
  for (const std::string& t : texts) needed += static_cast<DWORD>(t.size()) + kPanelListPerItem;
  if (!CheckQueryTextBuffer(needed, pQuery)) return 0;
  BYTE* p = pQuery->value;
  const DWORD n = static_cast<DWORD>(texts.size());
  for (DWORD v : {0u, 0u, n, 1u, 0u, 0u}) PutLE32(p, v);
  PutLE16(p, 0);
  PutLE16(p, 0);
  PutLE32(p, n);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::memcpy(p, texts[i].c_str(), texts[i].size() + 1);
    p += texts[i].size() + 1;
    PutLE32(p, values[i]);
    PutLE32(p, pictures ? pictures[i] : 0);
    PutLE16(p, 0);
    PutLE16(p, 0);
    PutLE32(p, 0);
  }
  pQuery->status = kQueryAnswered;
  return 0;
}

void AnswerEmptyList(PropQuery* pQuery) {
  pQuery->length = 0;
  pQuery->value = nullptr;
  pQuery->status = kQueryAnswered;
}

}  // namespace

// ---- Reading and selecting ----

int GetListControlMessages(HWND hWnd, UINT* pAdd, UINT* pSetData, UINT* pReset, UINT* pSetTop) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  *pAdd = m->add;
  *pSetData = m->setData;
  *pReset = m->reset;
  if (m->setTop && pSetTop) *pSetTop = m->setTop;
  return 0;
}

LONG GetSelectedItemData(HWND hWnd) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  const LRESULT cur = Send(hWnd, m->getCurSel);
  if (cur < 0) return -1;
  return static_cast<LONG>(Send(hWnd, m->getItemData, static_cast<WPARAM>(cur)));
}

LONG GetWndSelectedItemData(CWnd* pWnd) {
  return GetSelectedItemData(pWnd->m_hWnd);
}

LONG GetControlSelectedItemData(CWnd* pWnd) {
  return GetSelectedItemData(pWnd->m_hWnd);
}

int AddResourceStringItem(HWND hWnd, UINT nStringId, UINT nAddMsg, UINT nSetDataMsg) {
  char text[256];
  if (!LoadStringChecked(nStringId, text, sizeof text)) return -1;
  const LRESULT index = Send(hWnd, nAddMsg, 0, reinterpret_cast<LPARAM>(text));
  if (index < 0) return static_cast<int>(index);
  const LRESULT r = Send(hWnd, nSetDataMsg, static_cast<WPARAM>(index), static_cast<LPARAM>(nStringId));
  return r < 0 ? static_cast<int>(r) : static_cast<int>(index);
}

int FillListFromStringIds(HWND hWnd, UINT nFirstId, UINT nLastId) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  Send(hWnd, m->reset);
  for (UINT id = nFirstId; id <= nLastId; ++id) {
    const int r = AddResourceStringItem(hWnd, id, m->add, m->setData);
    if (r < 0) return r;
  }
  ScrollToTop(hWnd, m);
  return 0;
}

int FindListItemByData(HWND hWnd, LONG data) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  const int n = static_cast<int>(Send(hWnd, m->getCount));
  LONG last = 0;
  for (int i = 0; i < n; ++i) {
    last = static_cast<LONG>(Send(hWnd, m->getItemData, static_cast<WPARAM>(i)));
    if (last == data) return i;
  }
  return n > 0 && last == -1 ? -1 : kListNoMatch;
}

int FindListItemByDataInControl(LONG data, CWnd* pWnd) {
  return FindListItemByData(pWnd->m_hWnd, data);
}

int SelectListItemByData(HWND hWnd, LONG data) {
  return SelectByData(hWnd, data, true);
}

int SelectItemsByData(HWND hWnd, LONG data) {
  return SelectByData(hWnd, data, false);
}

void SelectComboItemByData(LONG data, BOOL bKeep, CComboBox* pCombo) {
  if (data == -1 && !bKeep) {
    pCombo->SetCurSel(-1);
    return;
  }
  const int i = FindListItemByData(pCombo->m_hWnd, data);
  if (i >= 0) pCombo->SetCurSel(i);
}

void SelectListBoxItemByData(LONG data, CListBox* pList) {
  if (data == -1) {
    pList->SetCurSel(-1);
    return;
  }
  const int i = FindListItemByData(pList->m_hWnd, data);
  if (i >= 0) pList->SetCurSel(i);
}

int GetLongestItemTextLength(HWND hWnd) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  const int n = static_cast<int>(Send(hWnd, m->getCount));
  int longest = 0;
  for (int i = 0; i < n; ++i)
    longest = std::max(longest, static_cast<int>(Send(hWnd, m->getTextLen, static_cast<WPARAM>(i))));
  return longest + 1;
}

// ---- Fillers ----

int FillTableList(DocumentData* pDoc, HWND hWnd, WORD flags) {
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  Send(hWnd, m->reset);
  if (flags & kTableListAll) {
    char all[144];
    LoadStringChecked(IDS_ALL_TABLES, all, sizeof all);
    AddText(hWnd, m, all, 0);
  }
  DocumentAccess& doc = GetDocumentAccess();
  const int n = doc.TableCount(pDoc);
  for (int t = 1; t <= n; ++t) {
    LPCSTR name = doc.TableName(pDoc, static_cast<WORD>(t));
    if (!name) continue;
    std::string shown = name;
    if (flags & kTableListFirstRepeat) {
      const WORD repeat = doc.RepeatNumber(pDoc, static_cast<WORD>(t));
      if (repeat != 0 && repeat != t) continue;
      if (repeat != 0) {
        const size_t colon = shown.rfind(':');
        if (colon != std::string::npos) shown.resize(colon);
      }
    }
    AddText(hWnd, m, shown.c_str(), MakeTableData(static_cast<WORD>(t)));
  }
  ScrollToTop(hWnd, m);
  return 0;
}

int FillFieldList(DocumentData* pDoc, WORD tableId, HWND hDlg, int nCtlId, DWORD flags) {
  const HWND hWnd = ::GetDlgItem(hDlg, nCtlId);
  const ListMessages* m = MessagesOf(hWnd);
  if (!m) return kListOtherClass;
  const int count = WalkFieldList(pDoc, tableId, flags, nullptr, m);
  const bool frozen = count >= 0 && MayFreezeListRedraw(hWnd, count);
  if (frozen) Send(hWnd, WM_SETREDRAW, FALSE);
  Send(hWnd, m->reset);
  if (flags & kFieldListNone) {
    char none[144];
    LoadStringChecked(IDS_NONE, none, sizeof none);
    AddText(hWnd, m, none, -1);
  }
  if (WalkFieldList(pDoc, tableId, flags, hWnd, m) == kOutOfMemory) ShowMemoryMessage(kMemoryMessageFailed);
  if (frozen) Send(hWnd, WM_SETREDRAW, TRUE);
  ScrollToTop(hWnd, m);
  ::InvalidateRect(hWnd, nullptr, TRUE);
  return 0;
}

int FillComboWithTables(const RTableIDArray* pTables, DocumentData* pDoc, CComboBox* pCombo) {
  pCombo->ResetContent();
  if (!pDoc) pDoc = GetCurrentDocument();
  DocumentAccess& doc = GetDocumentAccess();
  const int n = static_cast<int>(pTables->GetSize());
  for (int i = 0; i < n; ++i) {
    const WORD table = pTables->GetAt(i);
    LPCSTR name = doc.TableName(pDoc, table);
    const int at = pCombo->AddString(name ? name : "");
    if (at >= 0) pCombo->SetItemData(at, static_cast<DWORD>(MakeTableData(table)));
  }
  return n;
}

void FillComboWithStrings(HWND hCombo, const CStringList* pStrings) {
  for (POSITION pos = pStrings->GetHeadPosition(); pos;) {
    const CString& s = pStrings->GetNext(pos);
    Send(hCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(s)));
  }
}

int FillListWithArrayNames(CListBox* pList, const StyleListSource* pStyles) {
  pList->ResetContent();
  const int n = pStyles ? pStyles->Count() : 0;
  for (int i = 0; i < n; ++i) {
    LPCSTR name = pStyles->Name(i);
    if (!name || !*name) continue;
    const int at = pList->AddString(name);
    if (at >= 0) pList->SetItemData(at, MAKELONG(i, pStyles->Tag()));
  }
  return pList->GetCount();
}

int FillMacroList(CListBox* pList, const MacroListSource* pMacros) {
  const int n = pMacros ? pMacros->Count() : 0;
  for (int i = 0; i < n; ++i) {
    LPCSTR name = pMacros->Name(i);
    if (!name || !*name) continue;
    std::string text = name;
    if (const WORD key = pMacros->KeyNumber(i)) {
      char keyName[32] = "";
      if (::LoadString(nullptr, IDS_KEY_F1 - 1 + key, keyName, sizeof keyName) > 0) {
        text += '\t';
        text += keyName;
      }
    }
    const int at = pList->AddString(text.c_str());
    if (at >= 0) pList->SetItemData(at, static_cast<DWORD_PTR>(i));
  }
  return pList->GetCount();
}

int FillMacroListTemporary(const MacroListSource* pMacros, HWND hList) {
  CListBox list;
  list.Attach(hList);
  const int n = FillMacroList(&list, pMacros);
  list.Detach();
  return n;
}

void SelectMacroEntry(HWND hDlg, int macroIndex) {
  const HWND hList = ::GetDlgItem(hDlg, kMacroListId);
  if (!hList) return;
  if (macroIndex == -1) {
    // The entry selected before the refill (a multiple-selection list: the caret's entry).
    const int sel = static_cast<int>(Send(hList, LB_GETCARETINDEX));
    macroIndex = sel >= 0 && Send(hList, LB_GETSEL, static_cast<WPARAM>(sel)) > 0
                     ? static_cast<int>(Send(hList, LB_GETITEMDATA, static_cast<WPARAM>(sel)))
                     : -1;
  }
  Send(hList, LB_RESETCONTENT);
  FillMacroListTemporary(GetDocumentAccess().DialogMacros(hDlg), hList);
  if (macroIndex < 0) return;
  for (int i = static_cast<int>(Send(hList, LB_GETCOUNT)) - 1; i >= 0; --i) {
    if (static_cast<int>(Send(hList, LB_GETITEMDATA, static_cast<WPARAM>(i))) != macroIndex) continue;
    Send(hList, LB_SETSEL, TRUE, i);
    Send(hList, LB_SETTOPINDEX, static_cast<WPARAM>(i));
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(kMacroListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
    return;
  }
}

// ---- Painting and measuring ----

namespace {

// The device context's font, made italic, selected for as long as the scope lives (the font as it
// was when the italic one cannot be made).
class ItalicFontScope {
 public:
  ItalicFontScope(HDC hdc, bool italic) : m_hdc(hdc) {
    LOGFONT lf{};
    if (!italic || !::GetObject(::GetCurrentObject(hdc, OBJ_FONT), sizeof lf, &lf)) return;
    lf.lfItalic = TRUE;
    m_font = ::CreateFontIndirect(&lf);
    if (m_font) m_old = ::SelectObject(hdc, m_font);
  }
  ~ItalicFontScope() {
    if (!m_font) return;
    ::SelectObject(m_hdc, m_old);
    ::DeleteObject(m_font);
  }
  ItalicFontScope(const ItalicFontScope&) = delete;
  ItalicFontScope& operator=(const ItalicFontScope&) = delete;

 private:
  HDC m_hdc;
  HFONT m_font = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The item's text in a zero-filled block of its length plus one (FreeGlobalBlock); null after the
// low-memory message, or for an item the list does not have.
LPSTR FetchItemText(const DRAWITEMSTRUCT* lpDIS) {
  const LRESULT n = Send(lpDIS->hwndItem, LB_GETTEXTLEN, lpDIS->itemID);
  if (n < 0) return nullptr;
  auto* text = static_cast<LPSTR>(AllocGlobalBlock(static_cast<DWORD>(n) + 1));
  if (!text) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  std::memset(text, 0, static_cast<size_t>(n) + 1);
  Send(lpDIS->hwndItem, LB_GETTEXT, lpDIS->itemID, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

void DrawFieldListItem(HWND, const DRAWITEMSTRUCT* lpDIS) {
  if (lpDIS->itemID == static_cast<UINT>(-1) || lpDIS->itemAction == ODA_FOCUS) return;
  LPSTR text = FetchItemText(lpDIS);
  if (!text) return;
  const WORD table = HIWORD(static_cast<DWORD>(lpDIS->itemData));
  {
    const ItalicFontScope italic(lpDIS->hDC,
                                 table == kCalcTable || table == kSecondTable || table == kVariableTable);
    DrawListText(lpDIS, text, 0, true);
  }
  FreeGlobalBlock(text);
}

void DimFieldListItem(HWND, const DRAWITEMSTRUCT* lpDIS, BOOL italic) {
  if (lpDIS->itemID == static_cast<UINT>(-1)) return;
  LPSTR text = FetchItemText(lpDIS);
  if (!text) return;
  {
    const ItalicFontScope font(lpDIS->hDC, italic != FALSE);
    const COLORREF background =
        ::GetSysColor((lpDIS->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    DrawGrayedText(lpDIS->hDC, background, text, 0, &lpDIS->rcItem);
  }
  FreeGlobalBlock(text);
}

void DrawDialogListItem(HWND hDlg, const DRAWITEMSTRUCT* lpDIS) {
  if (lpDIS->itemID == static_cast<UINT>(-1) || lpDIS->itemAction == ODA_FOCUS) return;
  const HWND hList = ::GetDlgItem(hDlg, static_cast<int>(lpDIS->CtlID));
  const LRESULT n = Send(hList, LB_GETTEXTLEN, lpDIS->itemID);
  if (n < 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  Send(hList, LB_GETTEXT, lpDIS->itemID, reinterpret_cast<LPARAM>(text.data()));
  DrawListText(lpDIS, text.c_str(), 3, false);
}

void SetListItemHeightFromFont(HWND hDlg, MEASUREITEMSTRUCT* lpMIS) {
  const HWND hItem = ::GetDlgItem(hDlg, static_cast<int>(lpMIS->CtlID));
  const HWND hDC_owner = hItem ? hItem : hDlg;
  HDC hdc = ::GetDC(hDC_owner);
  HFONT hFont = reinterpret_cast<HFONT>(Send(hDlg, WM_GETFONT));
  HGDIOBJ hOld = hFont ? ::SelectObject(hdc, hFont) : nullptr;
  TEXTMETRIC tm{};
  ::GetTextMetrics(hdc, &tm);
  if (hOld) ::SelectObject(hdc, hOld);
  ::ReleaseDC(hDC_owner, hdc);
  lpMIS->itemHeight = static_cast<UINT>(tm.tmHeight);
}

BOOL HandleFieldListDrawing(HWND hDlg, UINT msg, LPARAM lParam) {
  if (msg == WM_DRAWITEM) {
    DrawFieldListItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (msg == WM_MEASUREITEM) {
    SetListItemHeightFromFont(hDlg, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return FALSE;
}

int GetListItemHeight(HWND hList) {
  return static_cast<int>(Send(hList, LB_GETITEMHEIGHT, 0));
}

int GetVisibleItemCount(HWND hList) {
  RECT rc;
  ::GetClientRect(hList, &rc);
  const int h = GetListItemHeight(hList);
  return h > 0 ? (rc.bottom + 2) / h : 0;
}

BOOL MayFreezeListRedraw(HWND, int) {
  // Switching redraw off while a list refills is always safe on this window layer.
  return TRUE;
}

// ---- Panel answers ----

int CheckQueryTextBuffer(DWORD needed, PropQuery* pQuery) {
  if (pQuery->value && pQuery->length >= needed) return 1;
  pQuery->length = static_cast<WORD>(std::min<DWORD>(needed, 0xFFFF));
  pQuery->status = pQuery->value ? kQueryTooSmall : kQueryNoBuffer;
  return 0;
}

int AnswerPanelListFromControl(PropQuery* pQuery, HWND hWnd, BOOL bUseData) {
  const ListMessages* m = MessagesOf(hWnd, true);
  const int n = m ? static_cast<int>(Send(hWnd, m->getCount)) : 0;
  if (n <= 0) {
    AnswerEmptyList(pQuery);
    return 0;
  }
  std::vector<std::string> texts;
  std::vector<DWORD> values;
  for (int i = 0; i < n; ++i) {
    texts.push_back(ItemText(hWnd, m, i));
    values.push_back(bUseData ? static_cast<DWORD>(Send(hWnd, m->getItemData, static_cast<WPARAM>(i)))
                              : static_cast<DWORD>(i));
  }
  return AnswerPanelList(pQuery, texts, values);
}

int AnswerPanelListFromStrings(PropQuery* pQuery, int nCount, const LPCSTR* texts) {
  if (nCount <= 0) {
    AnswerEmptyList(pQuery);
    return 0;
  }
  std::vector<std::string> items;
  std::vector<DWORD> values;
  for (int i = 0; i < nCount; ++i) {
    items.emplace_back(texts[i] ? texts[i] : "");
    values.push_back(static_cast<DWORD>(i));
  }
  return AnswerPanelList(pQuery, items, values);
}

int AnswerPanelListWithPictures(PropQuery* pQuery, int nCount, const LPCSTR* texts, const DWORD* values,
                                const DWORD* pictures) {
  if (nCount <= 0) {
    AnswerEmptyList(pQuery);
    return 0;
  }
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(nCount));
  for (int i = 0; i < nCount; ++i) items.emplace_back(texts[i] ? texts[i] : "");
  return AnswerPanelList(pQuery, items, std::vector<DWORD>(values, values + nCount), pictures);
}

int AnswerPanelListFromStringIds(PropQuery* pQuery, int nCount, const UINT* ids, const WORD* values,
                                 const LONG_PTR* args) {
  std::vector<std::string> items;
  std::vector<DWORD> vals;
  for (int i = 0; i < nCount; ++i) {
    const LONG_PTR arg = args ? args[i] : 0;
    char loaded[256] = "";
    std::string text;
    if (ids[i]) {
      LoadStringChecked(ids[i], loaded, sizeof loaded);
      if (arg) {
        // The argument is a text where the format asks for one, else a number.
        char out[512];
        if (std::strstr(loaded, "%s"))
          std::snprintf(out, sizeof out, loaded, reinterpret_cast<LPCSTR>(arg));
        else
          std::snprintf(out, sizeof out, loaded, static_cast<long>(arg));
        text = out;
      } else {
        text = loaded;
      }
    } else if (arg) {
      text = reinterpret_cast<LPCSTR>(arg);
    }
    if (i == 0) {
      std::snprintf(g_panelCaption, sizeof g_panelCaption, "%.255s", text.c_str());
    }
    items.push_back(std::move(text));
    vals.push_back(values[i]);
  }
  if (items.empty()) {
    AnswerEmptyList(pQuery);
    return 0;
  }
  return AnswerPanelList(pQuery, items, vals);
}

LPCSTR GetPanelCaption() {
  return g_panelCaption;
}
