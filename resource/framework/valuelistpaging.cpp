// Paged reading of value lists: one page of values is in the list at a time, replaced as the user
// scrolls, steps or types.
#include "resource/framework/valuelistpaging.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel.h"

namespace {

ValueSource* g_source = nullptr;

struct ReadingContext {
  bool open = false;
  bool atEnd = false;
  DWORD source[6] = {};
};
ReadingContext g_context;

LRESULT CallList(HWND hList, const ValueListBlock* s, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return s->savedListProc ? ::CallWindowProc(s->savedListProc, hList, msg, wParam, lParam)
                          : ::SendMessage(hList, msg, wParam, lParam);
}

std::string ItemText(HWND hList, const ValueListBlock* s, int i) {
  const LRESULT n = CallList(hList, s, LB_GETTEXTLEN, static_cast<WPARAM>(i));
  if (n < 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  CallList(hList, s, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

bool Paged(const ValueListBlock* s) {
  return !(s->flags & (kValueListWhole | kValueListAllRead));
}

void SetCurrentText(ValueListBlock* s, const std::string& text) {
  std::snprintf(s->text, sizeof s->text, "%s", text.c_str());
}

void SelectIndex(HWND hList, ValueListBlock* s, int i) {
  CallList(hList, s, LB_SETCURSEL, static_cast<WPARAM>(i));
  if (i < 0) return;
  // Keep the selection in view.
  const int top = static_cast<int>(CallList(hList, s, LB_GETTOPINDEX));
  const int page = std::max<int>(1, s->pageSize);
  if (i < top)
    CallList(hList, s, LB_SETTOPINDEX, static_cast<WPARAM>(i));
  else if (const int first = i - page + 1; i >= top + page)
    CallList(hList, s, LB_SETTOPINDEX, static_cast<WPARAM>(first));
}

// Copies the selected value into the edit field or the combo box's field.
void CopySelection(HWND hList, ValueListBlock* s, bool copy) {
  const int cur = static_cast<int>(CallList(hList, s, LB_GETCURSEL));
  if (cur < 0) return;
  SetCurrentText(s, ItemText(hList, s, cur));
  if (!copy) return;
  if (s->edit) {
    ::SetWindowText(s->edit, s->text);
    ::SendMessage(s->edit, EM_SETSEL, 0, -1);
  } else if (s->combo) {
    ::InvalidateRect(s->combo, nullptr, TRUE);
  }
}

}  // namespace

void UpdateValueListScrollBar(HWND hList, const ValueListBlock* s) {
  if (!s->ownScrollBar) return;
  const DWORD total = g_source ? g_source->EstimateCount(s->source) : 0;
  // A list whose values all fit its rows has no position to show (and nothing to divide by).
  const DWORD position = total > s->pageSize ? s->firstPosition * 100 / (total - s->pageSize) : 0;
  ::SetScrollRange(hList, SB_VERT, 0, 100, FALSE);
  ::SetScrollPos(hList, SB_VERT, static_cast<int>(std::min<DWORD>(100, position)), TRUE);
}

ValueSource* SetValueSource(ValueSource* pSource) {
  ValueSource* old = g_source;
  g_source = pSource;
  return old;
}

HGLOBAL GetFieldValueList(const DWORD source[6], WORD* pCount, int direction, LPCSTR startText,
                          DWORD startPosition, DWORD* pNewPosition) {
  std::vector<std::string> values;
  DWORD position = startPosition;
  if (g_source && startText) position = g_source->Seek(source, startText);
  const int asked = *pCount;
  if (!g_source) {
    *pCount = 0;
  } else if (!g_source->Read(source, position, direction, asked, &values, &position)) {
    *pCount = 0xFFFF;
    return nullptr;
  }
  HGLOBAL hBlock = ::GlobalAlloc(GHND, kValueBlockSize);
  if (!hBlock) {
    *pCount = 0xFFFF;
    return nullptr;
  }
  auto* p = static_cast<char*>(::GlobalLock(hBlock));
  size_t used = 0;
  WORD count = 0;
  for (const std::string& v : values) {
    // Each text with its zero, leaving room for the closing empty text.
    if (used + v.size() + 2 > kValueBlockSize) break;
    std::memcpy(p + used, v.c_str(), v.size() + 1);
    used += v.size() + 1;
    ++count;
  }
  ::GlobalUnlock(hBlock);
  if (g_source && count < values.size()) {
    // What did not fit is read again next time.
    position = direction >= 0 ? position - static_cast<DWORD>(values.size() - count) : position;
  }
  *pCount = g_source ? count : 0;
  if (pNewPosition) *pNewPosition = position;
  if (g_context.open && direction >= 0 && count < asked) g_context.atEnd = true;
  return hBlock;
}

BOOL OpenValueListContext(const DWORD source[6]) {
  g_context = ReadingContext{};
  g_context.open = true;
  std::copy(source, source + 6, g_context.source);
  return TRUE;
}

void CloseValueListContext() {
  if (g_context.open && g_source) g_source->Close(g_context.source);
  g_context = ReadingContext{};
}

BOOL IsValueListContextOpen() {
  return g_context.open;
}

BOOL ValueListContextAtEnd() {
  return g_context.atEnd;
}

void AddValueListBlockItems(HWND hList, ValueListBlock* pBlock) {
  if (pBlock->readyList) {
    const auto* p = static_cast<const BYTE*>(::GlobalLock(pBlock->readyList));
    const DWORD size = ::GlobalSize(pBlock->readyList);
    if (p && size >= 4) {
      const WORD count = ReadLE16(p);
      const WORD entry = ReadLE16(p + 2);
      for (DWORD i = 0; entry && i < count && 4 + (i + 1) * entry <= size; ++i) {
        const char* text = reinterpret_cast<const char*>(p + 4 + static_cast<std::size_t>(i) * entry);
        const std::string value(text, strnlen(text, entry));
        // Sent to the window, so that the item passes the list's own procedure.
        const LRESULT added = ::SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.c_str()));
        if (added == LB_ERR || added == LB_ERRSPACE) break;
      }
    }
    if (p) ::GlobalUnlock(pBlock->readyList);
  }
  pBlock->flags |= kValueListSetUp | kValueListAllRead;
}

void LoadValuePage(HWND hList, DWORD position) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s) return;
  const int page = std::max<int>(1, s->pageSize);
  std::vector<std::string> values;
  DWORD next = position;
  if (g_source && !g_source->Read(s->source, position, 1, page, &values, &next)) return;
  if (static_cast<int>(values.size()) < page) {
    g_context.atEnd = true;
    // At the end: show the last full page instead.
    if (position > 0 && g_source) {
      const DWORD end = next;
      const DWORD first = end > static_cast<DWORD>(page) ? end - static_cast<DWORD>(page) : 0;
      if (first != position) {
        values.clear();
        if (!g_source->Read(s->source, first, 1, page, &values, &next)) return;
        position = first;
      }
    }
  }
  CallList(hList, s, WM_SETREDRAW, FALSE);
  CallList(hList, s, LB_RESETCONTENT);
  for (const std::string& v : values) {
    if (!v.empty()) CallList(hList, s, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.c_str()));
  }
  CallList(hList, s, WM_SETREDRAW, TRUE);
  ::InvalidateRect(hList, nullptr, TRUE);
  s->firstPosition = position;
  s->itemCount = static_cast<WORD>(CallList(hList, s, LB_GETCOUNT));
  UpdateValueListScrollBar(hList, s);
}

BOOL ScrollValueList(HWND hList, int code, int position) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || !Paged(s) || !s->ownScrollBar) return FALSE;
  const DWORD first = s->firstPosition;
  const DWORD page = std::max<WORD>(1, s->pageSize);
  const DWORD total = g_source ? g_source->EstimateCount(s->source) : 0;
  DWORD to = first;
  switch (code) {
    case SB_LINEUP:
      if (FetchTwoEarlierValues(hList) == 0) CallList(hList, s, WM_VSCROLL, SB_LINEUP);
      return TRUE;
    case SB_LINEDOWN:
      to = first + 1;
      break;
    case SB_PAGEUP:
      to = first > page ? first - page : 0;
      break;
    case SB_PAGEDOWN:
    case SB_TOP:
      break;
    case SB_THUMBPOSITION:
      // The thumb's percentage of the values that can stand at the top, rounded.
      to = total > page
               ? static_cast<DWORD>(std::lround((total - page) * std::clamp(position, 0, 100) * 0.01))
               : 0;
      break;
    case SB_THUMBTRACK:
    case SB_ENDSCROLL:
      return TRUE;
    case SB_BOTTOM:
      to = total > page ? total - page : 0;
      break;
    default:
      return TRUE;
  }
  // The selected value keeps its selection while it stays in the list.
  const int cur = static_cast<int>(CallList(hList, s, LB_GETCURSEL));
  const LONG selPos = cur >= 0 ? static_cast<LONG>(first) + cur : -1;
  if (code == SB_PAGEDOWN)
    PageDownValueList(hList, s);
  else if (code == SB_TOP)
    ReloadValueListFromStart(hList, s);
  else if (to != first)
    LoadValuePage(hList, to);
  const LONG at = selPos - static_cast<LONG>(s->firstPosition);
  CallList(hList, s, LB_SETCURSEL,
           static_cast<WPARAM>(selPos >= 0 && at >= 0 && at < s->itemCount ? at : -1));
  return TRUE;
}

int FindInValueList(HWND hList, LPCSTR text, BOOL select, BOOL exact) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || !text) return -1;
  const UINT find = exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
  auto look = [&] {
    return static_cast<int>(
        CallList(hList, s, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
  };
  int found = look();
  if (found < 0 && Paged(s) && g_source) {
    LoadValuePage(hList, g_source->Seek(s->source, text));
    found = look();
  }
  if (found >= 0 && select) {
    SelectIndex(hList, s, found);
    SetCurrentText(s, ItemText(hList, s, found));
  } else {
    CallList(hList, s, LB_SETCURSEL, static_cast<WPARAM>(-1));
  }
  return found;
}

void MoveValueListSelection(HWND hList, UINT vk, BOOL copy) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || (vk != VK_UP && vk != VK_DOWN)) return;
  const int n = static_cast<int>(CallList(hList, s, LB_GETCOUNT));
  const int cur = static_cast<int>(CallList(hList, s, LB_GETCURSEL));
  int to = cur < 0 ? (vk == VK_DOWN ? 0 : -1) : (vk == VK_DOWN ? cur + 1 : cur - 1);
  if (to >= 0 && to < n) {
    SelectIndex(hList, s, to);
  } else if (Paged(s) && s->ownScrollBar) {
    // Leaving the loaded page: fetch the next or previous one, keeping the step.
    const LONG target = static_cast<LONG>(s->firstPosition) + to;
    if (target < 0) return;
    const DWORD page = std::max<WORD>(1, s->pageSize);
    const DWORD first = vk == VK_DOWN ? (static_cast<DWORD>(target) + 1 > page ? target + 1 - page : 0)
                                      : static_cast<DWORD>(target);
    LoadValuePage(hList, first);
    LONG at = target - static_cast<LONG>(s->firstPosition);
    if (at >= s->itemCount) at = s->itemCount - 1;  // no value beyond the last
    if (at < 0) return;
    SelectIndex(hList, s, static_cast<int>(at));
  } else {
    return;
  }
  CopySelection(hList, s, copy != FALSE);
}

int FetchEarlierValues(HWND hList, int count) {
  ValueListBlock* s = GetValueListState(hList);
  // At the start of the values nothing comes before the first loaded one.
  if (!s || s->firstPosition == 0 || count <= 0 || !g_source) return 0;
  std::vector<std::string> values;
  DWORD first = s->firstPosition;
  if (!g_source->Read(s->source, s->firstPosition, -1, count, &values, &first)) return 0;
  const int cur = static_cast<int>(CallList(hList, s, LB_GETCURSEL));
  CallList(hList, s, WM_SETREDRAW, FALSE);
  int inserted = 0;
  // The values come in list order: the nearest one, inserted first, ends up lowest.
  for (auto v = values.rbegin(); v != values.rend(); ++v) {
    if (v->empty()) continue;
    if (CallList(hList, s, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(v->c_str())) < 0) break;
    ++inserted;
  }
  for (int i = 0; i < inserted; ++i) {
    const LRESULT n = CallList(hList, s, LB_GETCOUNT);
    if (n > 0) CallList(hList, s, LB_DELETESTRING, static_cast<WPARAM>(n - 1));
  }
  s->firstPosition = s->firstPosition > static_cast<DWORD>(inserted) ? s->firstPosition - inserted : 0;
  CallList(hList, s, WM_SETREDRAW, TRUE);
  ::InvalidateRect(hList, nullptr, TRUE);
  const LONG at = cur >= 0 ? cur + inserted : -1;
  CallList(hList, s, LB_SETCURSEL, static_cast<WPARAM>(at >= 0 && at < s->itemCount ? at : -1));
  UpdateValueListScrollBar(hList, s);
  return inserted;
}

int FetchTwoEarlierValues(HWND hList) {
  return FetchEarlierValues(hList, 2);
}

void ReloadValueListFromStart(HWND hList, ValueListBlock* pState) {
  if (pState && pState->firstPosition != 0) LoadValuePage(hList, 0);
}

void PageDownValueList(HWND hList, ValueListBlock* pState) {
  if (pState) LoadValuePage(hList, pState->firstPosition + std::max<WORD>(1, pState->pageSize));
}

int FindValueListItem(HWND hList, LPCSTR text) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || !text) return -1;
  const int n = static_cast<int>(CallList(hList, s, LB_GETCOUNT));
  for (int i = 0; i < n; ++i)
    if (ItemText(hList, s, i) == text) return i;
  return -1;
}

void SelectRememberedValue(HWND hList) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || s->text[0] == '\0') return;
  CallList(hList, s, LB_SETCURSEL, static_cast<WPARAM>(FindValueListItem(hList, s->text)));
}

int ExtendValueList(HWND hList, int wanted) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || g_context.atEnd || wanted <= 0) return 0;
  const int n = static_cast<int>(CallList(hList, s, LB_GETCOUNT));
  if (n <= 0) return 0;
  const std::string last = ItemText(hList, s, n - 1);
  // The reading starts at the last value itself, so one more than wanted comes back.
  auto count = static_cast<WORD>(std::min(wanted + 1, 0xFFFE));
  const WORD asked = count;
  HGLOBAL block = GetFieldValueList(s->source, &count, 1, last.c_str(), 0, nullptr);
  if (!block || count == 0 || count == 0xFFFF) {
    if (block) ::GlobalFree(block);
    return 0;
  }
  if (count < asked) g_context.atEnd = true;
  const auto* texts = static_cast<const char*>(::GlobalLock(block));
  CallList(hList, s, WM_SETREDRAW, FALSE);
  const int arrived = count - 1;
  for (int i = 0; i < arrived && CallList(hList, s, LB_GETCOUNT) > 0; ++i)
    CallList(hList, s, LB_DELETESTRING, 0);
  s->firstPosition += static_cast<DWORD>(arrived);
  int added = 0;
  const char* text = texts ? texts + std::strlen(texts) + 1 : nullptr;
  for (int i = 0; text && i < arrived; ++i, text += std::strlen(text) + 1) {
    if (text[0] == '\0') continue;
    if (CallList(hList, s, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)) < 0) break;
    ++added;
  }
  ::GlobalUnlock(block);
  ::GlobalFree(block);
  s->itemCount = static_cast<WORD>(CallList(hList, s, LB_GETCOUNT));
  CallList(hList, s, WM_SETREDRAW, TRUE);
  ::InvalidateRect(hList, nullptr, TRUE);
  UpdateValueListScrollBar(hList, s);
  SelectRememberedValue(hList);
  return added;
}

int ExtendValueListByLine(HWND hList) {
  return ExtendValueList(hList, 2);
}

int ExtendValueListByPage(HWND hList) {
  ValueListBlock* s = GetValueListState(hList);
  return s ? FetchEarlierValues(hList, std::max<int>(1, s->pageSize) + 1) : 0;
}

void FillValueListFromEnd(HWND hList) {
  ValueListBlock* s = GetValueListState(hList);
  if (!s || g_context.atEnd || !g_source) return;
  const DWORD total = g_source->EstimateCount(s->source);
  std::vector<std::string> values;
  DWORD first = total;
  // Read backwards from past the last value: a short batch then means the start was reached.
  if (!g_source->Read(s->source, total, -1, std::max<int>(1, s->pageSize), &values, &first)) return;
  CallList(hList, s, WM_SETREDRAW, FALSE);
  CallList(hList, s, LB_RESETCONTENT);
  for (auto v = values.rbegin(); v != values.rend(); ++v)
    if (!v->empty()) CallList(hList, s, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(v->c_str()));
  CallList(hList, s, WM_SETREDRAW, TRUE);
  ::InvalidateRect(hList, nullptr, TRUE);
  s->firstPosition = first;
  s->itemCount = static_cast<WORD>(CallList(hList, s, LB_GETCOUNT));
  g_context.atEnd = true;
  UpdateValueListScrollBar(hList, s);
  SelectRememberedValue(hList);
}
