// The "EDIT" class: single- and multi-line text fields with selection, undo and the clipboard.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "platform/user/control_private.h"

namespace user {
namespace {

// Runs an edit field on one flat byte string, with two offsets for the selection and a table of
// display lines that point into the string. EditProc receives the messages; typing, pasting and
// deleting meet in Replace, which snapshots the text for undo, changes it and calls Refresh.
// Refresh rebuilds the line table, scrolls to the caret, repaints and places the caret. LineOf,
// PosOfChar, CharFromPoint and Paint read that table, so a change to the text, font, tab stops or
// formatting rectangle has to be followed by BuildLines before they are used.
struct Line {
  int start;
  int len;   // without the line break
  int next;  // where the next line starts
};

// State of one control, kept from WM_NCCREATE to WM_NCDESTROY. All text positions are byte offsets
// into text, and fmt and xOffset are in pixels.
struct Edit {
  std::string text;
  // The anchor stays put while the caret end moves, so either may be the larger; use SelMin and
  // SelMax for an ordered range. Both must lie within 0 and text.size().
  int anchor = 0, caret = 0;
  int limit = 30000;
  bool modified = false;
  char password = 0;
  // A copy of the whole text, paired with the selection that belongs to it. One level is kept, and
  // Undo swaps it with the current state.
  std::string undoText;
  int undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  RECT fmt{};
  // Set once a program supplies its own rectangle; resizing and font changes then leave fmt alone.
  bool fmtSet = false;
  int firstLine = 0;
  int xOffset = 0;  // pixels scrolled horizontally
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  // Empty means the default stops of the tabbed text functions.
  std::vector<int> tabs;  // pixels
  std::vector<Line> lines;
  bool vscroll = false, hscroll = false;  // created with the bars (their style bits come and go)
};

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
// Asked afresh from the window style on each call rather than cached in Edit.
bool Multi(HWND hwnd) {
  return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}

int SelMin(const Edit* e) {
  return std::min(e->anchor, e->caret);
}
int SelMax(const Edit* e) {
  return std::max(e->anchor, e->caret);
}

// A screen context with the control's font, for measuring.
struct MeasureDC {
  // The order of these two members matters: hdc is initialised first, and the initialiser of old
  // already uses it.
  HDC hdc;
  HGDIOBJ old;
  explicit MeasureDC(const Edit* e) : hdc(GetDC(nullptr)), old(SelectObject(hdc, FontOrSystem(e->font))) {}
  ~MeasureDC() {
    // The former font goes back in before the release, so the control's font is not left selected
    // in a DC that has been given up.
    SelectObject(hdc, old);
    ReleaseDC(nullptr, hdc);
  }
  // A copy would release the same DC twice.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
};

// Measuring and painting both get their characters here, so a masked field is laid out by the
// width of its mask character, not by the hidden text.
std::string Shown(const Edit* e, int start, int len) {
  if (e->password) return std::string(static_cast<size_t>(len), e->password);
  return e->text.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

// Tab stops count from the start of the measured piece. Callers therefore measure from the start
// of a display line up to a position, and take differences when they need a part in the middle.
int Extent(HDC hdc, const Edit* e, int start, int len) {
  if (len <= 0) return 0;
  std::string s = Shown(e, start, len);
  DWORD ext = GetTabbedTextExtent(hdc, s.c_str(), len, static_cast<int>(e->tabs.size()),
                                  e->tabs.empty() ? nullptr : e->tabs.data());
  // The low word is the width; the high word holds the height.
  return LOWORD(ext);
}

// At least 1, because VisibleLines and CharFromPoint divide by it.
int LineHeight(const Edit* e) {
  return std::max<int>(1, FontCharSize(e->font).cy);
}

// Insets the client area by one pixel for a border or a multi-line field, and a single line by one
// more at each side. A bordered single line of 100 by 20 with a line height of 16 gets left 2,
// right 98, top 2 and bottom 18.
void DefaultRect(HWND hwnd, Edit* e) {
  GetClientRect(hwnd, &e->fmt);
  bool multi = Multi(hwnd);
  int inset = (StyleOf(hwnd) & WS_BORDER) || multi ? 1 : 0;
  InflateRect(&e->fmt, -inset - (multi ? 0 : 1), -inset);
  if (!multi) {
    // One line, centred in the control.
    int h = LineHeight(e);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // When the line is taller than the control, it starts at the top edge rather than above it.
    int top = std::max<int>(0, (rc.bottom - rc.top - h) / 2);
    e->fmt.top = top;
    e->fmt.bottom = top + h;
  }
}

// Splits the text into display lines: at each "\r\n" (a lone "\n" too) and, for a multi-line field
// without horizontal scrolling, wrapped at word boundaries to the formatting rectangle.
void BuildLines(HWND hwnd, Edit* e) {
  e->lines.clear();
  DWORD style = StyleOf(hwnd);
  // A single-line field is one display line whatever the text holds, even if WM_SETTEXT brought
  // line breaks with it.
  if (!(style & ES_MULTILINE)) {
    e->lines.push_back({0, static_cast<int>(e->text.size()), static_cast<int>(e->text.size())});
    return;
  }
  bool wrap = !(style & ES_AUTOHSCROLL);
  // Wrapping needs a current fmt, so DefaultRect has to run before this when the rectangle depends
  // on the size or font.
  int width = e->fmt.right - e->fmt.left;
  MeasureDC dc(e);
  int n = static_cast<int>(e->text.size());
  int pos = 0;
  while (true) {
    int end = pos;
    while (end < n && e->text[static_cast<size_t>(end)] != '\n' && e->text[static_cast<size_t>(end)] != '\r')
      ++end;
    // brk ends up past the break while end stays before it: for "a\r\nb" end is 1 and brk is 3. A
    // lone "\r" also ends a line.
    int brk = end;
    if (end < n && e->text[static_cast<size_t>(end)] == '\r') ++brk;
    if (brk < n && e->text[static_cast<size_t>(brk)] == '\n') ++brk;
    if (brk == end && end < n) ++brk;
    int start = pos;
    // Each pass takes one display line off the front of the paragraph. With "hello world" and room
    // for 8 characters, fit is 8 and cut steps back to 6, giving "hello " and then "world".
    while (wrap && width > 0 && start < end && Extent(dc.hdc, e, start, end - start) > width) {
      int fit = start;
      while (fit < end && Extent(dc.hdc, e, start, fit + 1 - start) <= width) ++fit;
      int cut = fit;
      while (cut > start && e->text[static_cast<size_t>(cut)] != ' ' &&
             e->text[static_cast<size_t>(cut - 1)] != ' ')
        --cut;
      // No word boundary was found, so a word wider than the line is split where it stops fitting.
      // Taking at least one character keeps the loop moving even when the rectangle is narrower
      // than that character.
      if (cut == start) cut = std::max(fit, start + 1);
      e->lines.push_back({start, cut - start, cut});
      start = cut;
    }
    // The rest of the paragraph, possibly empty. Since this runs for an empty text too, the table
    // has at least one line, which the lookups rely on.
    e->lines.push_back({start, end - start, brk});
    if (end >= n) break;
    pos = brk;
    // Text that ends in a break gets an empty last line, so the caret has somewhere to stand after
    // it: "a\r\n" gives a line at 0 and another at 3.
    if (pos >= n) {
      e->lines.push_back({n, 0, n});
      break;
    }
  }
}

// Finds the last line that starts at or before the index. Offsets inside a line break count to the
// line before it, while the offset where a wrapped line was cut counts to the later one. An index
// past the end gives the last line.
int LineOf(const Edit* e, int index) {
  for (size_t i = 0; i + 1 < e->lines.size(); ++i) {
    if (index < e->lines[i + 1].start) return static_cast<int>(i);
  }
  return static_cast<int>(e->lines.size()) - 1;
}

// Counts whole lines: 50 pixels at a height of 16 give 3. The minimum of 1 keeps page steps from
// becoming zero.
int VisibleLines(const Edit* e) {
  return std::max(1, static_cast<int>((e->fmt.bottom - e->fmt.top) / LineHeight(e)));
}

// Pixels to add before a right-aligned or centred line. A line wider than the rectangle gets 0, so
// its beginning stays at the left edge.
int AlignOffset(HWND hwnd, const Edit* e, HDC hdc, const Line& l) {
  DWORD style = StyleOf(hwnd);
  int width = e->fmt.right - e->fmt.left;
  int ext = Extent(hdc, e, l.start, l.len);
  if (style & ES_RIGHT) return std::max(0, width - ext);
  if (style & ES_CENTER) return std::max(0, (width - ext) / 2);
  return 0;
}

// Gives the client position of the character's top left corner. The result is not clipped to the
// rectangle; ScrollToCaret depends on positions outside it to see how far to scroll.
POINT PosOfChar(HWND hwnd, const Edit* e, int index) {
  MeasureDC dc(e);
  int li = LineOf(e, index);
  const Line& l = e->lines[static_cast<size_t>(li)];
  int x = e->fmt.left + AlignOffset(hwnd, e, dc.hdc, l) +
          Extent(dc.hdc, e, l.start, std::min(index, l.start + l.len) - l.start) - e->xOffset;
  int y = e->fmt.top + (li - e->firstLine) * LineHeight(e);
  return {x, y};
}

int CharFromPoint(HWND hwnd, const Edit* e, POINT pt) {
  int li = e->firstLine + (pt.y - e->fmt.top) / LineHeight(e);
  // Integer division rounds toward zero, so a point just above the rectangle would still count as
  // the first visible line. Choosing the line before lets a drag upward scroll the text.
  if (pt.y < e->fmt.top) li = e->firstLine - 1;
  li = std::clamp(li, 0, static_cast<int>(e->lines.size()) - 1);
  const Line& l = e->lines[static_cast<size_t>(li)];
  MeasureDC dc(e);
  int x = pt.x - e->fmt.left + e->xOffset - AlignOffset(hwnd, e, dc.hdc, l);
  int best = l.start;
  for (int i = 1; i <= l.len; ++i) {
    int left = Extent(dc.hdc, e, l.start, i - 1), right = Extent(dc.hdc, e, l.start, i);
    // The border between two positions is the middle of a character. With characters 10 pixels
    // wide, x = 14 gives offset 1 and x = 15 gives offset 2.
    if (x >= (left + right) / 2) best = l.start + i;
  }
  return best;
}

void UpdateScrollBars(HWND hwnd, Edit* e) {
  if (e->vscroll) {
    int maxLine = std::max(0, static_cast<int>(e->lines.size()) - 1);
    SetScrollRange(hwnd, SB_VERT, 0, maxLine, FALSE);
    SetScrollPos(hwnd, SB_VERT, e->firstLine, TRUE);
  }
  if (e->hscroll) {
    SetScrollRange(hwnd, SB_HORZ, 0, 100, FALSE);
    // The horizontal position is shown in average character widths and capped at the range's end:
    // 80 pixels at a width of 8 show as 10.
    SetScrollPos(hwnd, SB_HORZ, std::min(100, e->xOffset / std::max(1, FontCharSize(e->font).cx)), TRUE);
  }
}

void PlaceCaret(HWND hwnd, Edit* e) {
  // The system caret is shared between windows, so moving it without the focus would disturb the
  // window that has it.
  if (!e->focus) return;
  POINT p = PosOfChar(hwnd, e, e->caret);
  SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret shows; answers whether it scrolled.
bool ScrollToCaret(HWND hwnd, Edit* e) {
  bool moved = false;
  int li = LineOf(e, e->caret);
  int vis = VisibleLines(e);
  if (Multi(hwnd)) {
    if (li < e->firstLine) {
      e->firstLine = li;
      moved = true;
    } else if (li >= e->firstLine + vis) {
      e->firstLine = li - vis + 1;
      moved = true;
    }
  }
  DWORD style = StyleOf(hwnd);
  if (style & ES_AUTOHSCROLL) {
    POINT p = PosOfChar(hwnd, e, e->caret);
    int width = e->fmt.right - e->fmt.left;
    int cx = p.x - e->fmt.left;
    if (cx < 0) {
      // Goes a third of the width further than needed, so that continued movement does not scroll
      // at each character.
      e->xOffset = std::max(0, e->xOffset + cx - width / 3);
      moved = true;
    } else if (cx >= width) {
      // With a width of 90 and the caret at 95, the offset grows by 36 and the caret lands at 59.
      e->xOffset += cx - width + 1 + width / 3;
      moved = true;
    }
  }
  if (moved) {
    if (Multi(hwnd)) NotifyParent(hwnd, EN_VSCROLL);
    UpdateScrollBars(hwnd, e);
  }
  return moved;
}

// The order matters: the line table comes first, then firstLine is brought back into it in case
// the text shrank, and only then can the caret's position be worked out.
void Refresh(HWND hwnd, Edit* e) {
  BuildLines(hwnd, e);
  e->firstLine = std::clamp(e->firstLine, 0, std::max(0, static_cast<int>(e->lines.size()) - 1));
  ScrollToCaret(hwnd, e);
  UpdateScrollBars(hwnd, e);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, e);
}

// Accepts offsets in either order and clamps them to the text. It does not rebuild the lines, so
// they must already match the text.
void SetSel(HWND hwnd, Edit* e, int anchor, int caret) {
  int n = static_cast<int>(e->text.size());
  e->anchor = std::clamp(anchor, 0, n);
  e->caret = std::clamp(caret, 0, n);
  ScrollToCaret(hwnd, e);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, e);
}

// Has to run before the text or the selection is changed. It replaces the earlier snapshot.
void SaveUndo(Edit* e) {
  e->undoText = e->text;
  e->undoAnchor = e->anchor;
  e->undoCaret = e->caret;
  e->canUndo = true;
}

// Replaces the selection as typing would: case styles, the limit, a single line's first line only.
// Answers false (after EN_MAXTEXT) when nothing of the text fits.
bool Replace(HWND hwnd, Edit* e, std::string insert, bool undoable, bool notify) {
  DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    // Pasting "one\r\ntwo" into a single line keeps "one".
    size_t cut = insert.find_first_of("\r\n");
    if (cut != std::string::npos) insert.resize(cut);
  }
  for (char& c : insert) {
    // The cast to unsigned char is required: toupper and tolower are undefined for negative values
    // other than EOF.
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if ((style & ES_OEMCONVERT) && !insert.empty()) {
    // Only characters the OEM code page has survive, as file names typed for DOS must.
    std::string oem(insert.size(), '\0');
    AnsiToOemBuff(insert.data(), oem.data(), static_cast<UINT>(insert.size()));
    OemToAnsiBuff(oem.data(), insert.data(), static_cast<UINT>(insert.size()));
  }
  int a = SelMin(e), b = SelMax(e);
  // The selection is about to go, so its length counts as free. With a limit of 10, 8 characters
  // and 3 of them selected, room is 5. It is negative when the text already exceeds the limit,
  // hence the floor of 0 below.
  int room = e->limit - (static_cast<int>(e->text.size()) - (b - a));
  bool truncated = false;
  if (static_cast<int>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(std::max(0, room)));
    truncated = true;
  }
  if (!(style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL) && !insert.empty()) {
    // Without scrolling, a single line holds only what fits in its rectangle.
    std::string next =
        e->text.substr(0, static_cast<size_t>(a)) + insert + e->text.substr(static_cast<size_t>(b));
    MeasureDC dc(e);
    Edit probe;
    probe.text = next;
    probe.password = e->password;
    // Measures the whole text as it would become and drops characters from the end of the
    // insertion until it fits. The existing text is left alone, so the insertion may shrink to
    // nothing.
    while (!insert.empty() &&
           Extent(dc.hdc, &probe, 0, static_cast<int>(probe.text.size())) > e->fmt.right - e->fmt.left) {
      insert.pop_back();
      probe.text =
          e->text.substr(0, static_cast<size_t>(a)) + insert + e->text.substr(static_cast<size_t>(b));
      truncated = true;
    }
  }
  if (truncated) NotifyParent(hwnd, EN_MAXTEXT);
  // With no selection there is nothing to change, and the answer tells an empty request from a
  // refused one. With a selection the code goes on even for an empty insertion, which is how
  // Delete, Backspace and WM_CLEAR remove text.
  if (insert.empty() && a == b) return !truncated;
  if (undoable) SaveUndo(e);
  e->text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), insert);
  // The caret ends up behind the inserted text with nothing selected.
  e->anchor = e->caret = a + static_cast<int>(insert.size());
  e->modified = true;
  // EN_UPDATE goes out before the display is refreshed and EN_CHANGE after it.
  if (notify) NotifyParent(hwnd, EN_UPDATE);
  Refresh(hwnd, e);
  if (notify) NotifyParent(hwnd, EN_CHANGE);
  return true;
}

// Words are divided by blanks, tabs and line breaks alone; punctuation belongs to the word, so
// "a,b" is one.
bool IsWordChar(char c) {
  return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// Skips separators first and then the word before them. In "one two", offset 6 goes to 4, and
// offset 4 goes to 0.
int WordLeft(const Edit* e, int i) {
  while (i > 0 && !IsWordChar(e->text[static_cast<size_t>(i - 1)])) --i;
  while (i > 0 && IsWordChar(e->text[static_cast<size_t>(i - 1)])) --i;
  return i;
}

// Skips the rest of the word and then the separators, stopping at the start of the next word: in
// "one two", offset 0 goes to 4. In the last word it runs to the end of the text.
int WordRight(const Edit* e, int i) {
  int n = static_cast<int>(e->text.size());
  while (i < n && IsWordChar(e->text[static_cast<size_t>(i)])) ++i;
  while (i < n && !IsWordChar(e->text[static_cast<size_t>(i)])) ++i;
  return i;
}

void Copy(HWND hwnd, Edit* e) {
  int a = SelMin(e), b = SelMax(e);
  // A masked field gives nothing to the clipboard, and an empty selection leaves the clipboard's
  // contents as they were.
  if (a == b || e->password) return;
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  // One byte more than the selection, for the terminating zero that CF_TEXT requires.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(b - a + 1));
  if (mem) {
    char* p = static_cast<char*>(GlobalLock(mem));
    std::memcpy(p, e->text.data() + a, static_cast<size_t>(b - a));
    p[b - a] = 0;
    GlobalUnlock(mem);
    // The block is unlocked before it is handed over. Once the call succeeds the system owns it,
    // so it is not freed here.
    SetClipboardData(CF_TEXT, mem);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, Edit* e) {
  if (!OpenClipboard(hwnd)) return;
  HGLOBAL mem = GetClipboardData(CF_TEXT);
  std::string s;
  if (mem) {
    const char* p = static_cast<const char*>(GlobalLock(mem));
    // The length is bounded by the block's size in case the data has no terminating zero.
    if (p) s.assign(p, strnlen(p, GlobalSize(mem)));
    GlobalUnlock(mem);
  }
  // The text has been copied out by now. Closing before Replace matters because Replace notifies
  // the parent, which may want the clipboard itself.
  CloseClipboard();
  // Without this test, a clipboard that holds no text would delete the selection.
  if (!s.empty()) Replace(hwnd, e, s, true, true);
}

// Swaps the current state with the snapshot, so a second undo brings the change back, and canUndo
// stays set. Text and selection offsets are swapped together because the offsets fit only their
// own text.
void Undo(HWND hwnd, Edit* e) {
  if (!e->canUndo) return;
  std::swap(e->text, e->undoText);
  std::swap(e->anchor, e->undoAnchor);
  std::swap(e->caret, e->undoCaret);
  e->modified = true;
  NotifyParent(hwnd, EN_UPDATE);
  Refresh(hwnd, e);
  NotifyParent(hwnd, EN_CHANGE);
}

bool ReadOnly(HWND hwnd) {
  return (StyleOf(hwnd) & ES_READONLY) != 0;
}

// Keys that move the caret; with Shift the selection's far end moves instead.
bool MoveKey(HWND hwnd, Edit* e, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int n = static_cast<int>(e->text.size());
  int c = e->caret;
  int li = LineOf(e, c);
  const Line& l = e->lines[static_cast<size_t>(li)];
  switch (vk) {
    case VK_LEFT:
      // Plain Left with a selection drops it and goes to its left edge instead of moving one
      // character; Right does the same at the right edge.
      if (!shift && e->anchor != e->caret && !ctrl) {
        c = SelMin(e);
      } else if (ctrl) {
        c = WordLeft(e, c);
      } else if (c > 0) {
        --c;
        // A "\r\n" pair is passed in one step, so the caret does not stop between its two
        // characters.
        if (c > 0 && e->text[static_cast<size_t>(c)] == '\n' && e->text[static_cast<size_t>(c - 1)] == '\r')
          --c;
      }
      break;
    case VK_RIGHT:
      if (!shift && e->anchor != e->caret && !ctrl) {
        c = SelMax(e);
      } else if (ctrl) {
        c = WordRight(e, c);
      } else if (c < n) {
        if (e->text[static_cast<size_t>(c)] == '\r' && c + 1 < n &&
            e->text[static_cast<size_t>(c) + 1] == '\n')
          ++c;
        ++c;
      }
      break;
    case VK_HOME:
      c = ctrl ? 0 : l.start;
      break;
    case VK_END:
      c = ctrl ? n : l.start + l.len;
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multi(hwnd)) return false;
      int step = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -VisibleLines(e) : VisibleLines(e);
      int target = std::clamp(li + step, 0, static_cast<int>(e->lines.size()) - 1);
      // The column is taken as pixels from the present caret position, not remembered from earlier
      // moves. Going through a short line therefore loses the former column.
      POINT p = PosOfChar(hwnd, e, c);
      p.y += (target - li) * LineHeight(e);
      if (vk == VK_PRIOR || vk == VK_NEXT) {
        e->firstLine = std::clamp(e->firstLine + step, 0,
                                  std::max(0, static_cast<int>(e->lines.size()) - VisibleLines(e)));
        p.y -= step * LineHeight(e);
      }
      // The target line as it is laid out, found by its position.
      int saved = e->firstLine;
      c = CharFromPoint(hwnd, e, p);
      e->firstLine = saved;
      break;
    }
    default:
      // Tells WM_KEYDOWN that the key is not a movement, so that it can look for Delete and
      // Insert.
      return false;
  }
  // With Shift the anchor stays and the selection grows or shrinks; otherwise both ends go to the
  // new position.
  SetSel(hwnd, e, shift ? e->anchor : c, c);
  return true;
}

void Paint(HWND hwnd, HDC hdc, Edit* e) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bg = ControlBrush(hwnd, hdc, WM_CTLCOLOREDIT);
  if (bg) FillRect(hdc, &rc, bg);
  HGDIOBJ old = SelectObject(hdc, FontOrSystem(e->font));
  // Read after the WM_CTLCOLOREDIT step, in which a parent may set the DC's text colour. A
  // disabled field ignores that colour.
  COLORREF textColor = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(hdc, TRANSPARENT);
  // Keeps scrolled text and partly visible lines out of the margin around the formatting
  // rectangle.
  IntersectClipRect(hdc, e->fmt.left, e->fmt.top, e->fmt.right, e->fmt.bottom);
  bool showSel = e->focus || (StyleOf(hwnd) & ES_NOHIDESEL);
  int a = SelMin(e), b = SelMax(e);
  int h = LineHeight(e);
  const INT* tabs = e->tabs.empty() ? nullptr : e->tabs.data();
  int ntabs = static_cast<int>(e->tabs.size());
  for (int li = e->firstLine; li < static_cast<int>(e->lines.size()); ++li) {
    int y = e->fmt.top + (li - e->firstLine) * h;
    if (y >= e->fmt.bottom) break;
    const Line& l = e->lines[static_cast<size_t>(li)];
    int x0 = e->fmt.left + AlignOffset(hwnd, e, hdc, l) - e->xOffset;
    std::string s = Shown(e, l.start, l.len);
    // Set again for each line, because a line with a selection leaves the highlight colour in the
    // DC.
    SetTextColor(hdc, textColor);
    // The tab origin is the start of the line, matching how Extent measures. Otherwise the caret
    // and highlight would drift from the drawn text after a tab.
    TabbedTextOut(hdc, x0, y, s.c_str(), l.len, ntabs, tabs, x0);
    // The part of the selection on this line, without its break. Selection 3 to 12 on a line from
    // 10 to 15 gives 10 to 12.
    int sa = std::max(a, l.start), sb = std::min(b, l.start + l.len);
    if (showSel && sa < sb) {
      int xa = x0 + Extent(hdc, e, l.start, sa - l.start), xb = x0 + Extent(hdc, e, l.start, sb - l.start);
      RECT hl = {xa, y, xb, y + h};
      FillSys(hdc, hl, COLOR_HIGHLIGHT);
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      // The whole line is drawn a second time, clipped to the highlighted band, so characters and
      // tabs keep their exact places. RestoreDC then removes that narrower clip.
      SaveDC(hdc);
      IntersectClipRect(hdc, xa, y, xb, y + h);
      TabbedTextOut(hdc, x0, y, s.c_str(), l.len, ntabs, tabs, x0);
      RestoreDC(hdc, -1);
    }
  }
  SelectObject(hdc, old);
}

// Scrolls the view by lines and average character widths without moving the caret, which may leave
// the visible area. The last line can be scrolled up to the top. Callers send the scroll
// notifications.
void ScrollLines(HWND hwnd, Edit* e, int dy, int dxChars) {
  int maxFirst = std::max(0, static_cast<int>(e->lines.size()) - 1);
  e->firstLine = std::clamp(e->firstLine + dy, 0, maxFirst);
  e->xOffset = std::max(0, e->xOffset + dxChars * FontCharSize(e->font).cx);
  UpdateScrollBars(hwnd, e);
  InvalidateRect(hwnd, nullptr, TRUE);
  PlaceCaret(hwnd, e);
}

}  // namespace

// Creates the state at WM_NCCREATE and gives it up at WM_NCDESTROY. Messages that are not handled
// here go to DefWindowProc.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = StateOf<Edit>(hwnd);
  if (msg == WM_NCCREATE) {
    e = AttachState<Edit>(hwnd);
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs->lpszName) e->text = cs->lpszName;
    if (cs->style & ES_PASSWORD) e->password = '*';
    e->vscroll = (cs->style & WS_VSCROLL) != 0;
    e->hscroll = (cs->style & WS_HSCROLL) != 0;
    if (cs->style & ES_MULTILINE) e->limit = 0x7FFFFFFE;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
  // state yet.
  if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
    case WM_SIZE:
      // This is where the line table is first built. The rectangle comes before Refresh because
      // wrapping uses its width.
      if (!e->fmtSet) DefaultRect(hwnd, e);
      Refresh(hwnd, e);
      return 0;
    case WM_NCDESTROY:
      // The state is gone after this call, so e must not be used again in this case.
      DetachState<Edit>(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* m = reinterpret_cast<MSG*>(lParam);
      // With ES_WANTRETURN, Enter goes to the field instead of pressing the dialog's default
      // button. lParam is null when the dialog asks in general rather than about one message.
      if (Multi(hwnd) && (StyleOf(hwnd) & ES_WANTRETURN) && m && m->message == WM_KEYDOWN &&
          m->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETTEXT: {
      e->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      if (static_cast<int>(e->text.size()) > e->limit) e->text.resize(static_cast<size_t>(e->limit));
      // Passes on the shortened text instead of lParam, so that the default procedure sees the
      // same text as the control.
      DefWindowProc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(e->text.c_str()));
      // Old offsets may lie beyond the new text, so they are reset before Refresh uses them.
      e->anchor = e->caret = 0;
      e->xOffset = 0;
      e->firstLine = 0;
      e->modified = false;
      e->canUndo = false;
      NotifyParent(hwnd, EN_UPDATE);
      Refresh(hwnd, e);
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      // wParam counts the terminating zero: a buffer of 5 receives "hell" from "hello", and the
      // result is 4.
      size_t n = std::min(e->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), e->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e->text.size());
    case WM_ERASEBKGND:
      // Reports the background as done, since Paint fills the client area itself.
      return 1;
    case WM_PAINT:
      return PaintControl(hwnd, e, Paint);
    case WM_SETFOCUS:
      // Must be set before PlaceCaret, which does nothing while the field lacks the focus.
      e->focus = true;
      CreateCaret(hwnd, nullptr, 1, LineHeight(e));
      PlaceCaret(hwnd, e);
      ShowCaret(hwnd);
      // The selection is normally highlighted just while the field has the focus, so gaining or
      // losing it needs a repaint.
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_SETFOCUS);
      DlgFocusMoved(hwnd);
      return 0;
    case WM_KILLFOCUS:
      e->focus = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // SetFocus runs the WM_SETFOCUS case before it returns, so the caret exists by the time
      // SetSel places it.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int c = CharFromPoint(hwnd, e, pt);
      if (msg == WM_LBUTTONDBLCLK) {
        int a = c;
        while (a > 0 && IsWordChar(e->text[static_cast<size_t>(a - 1)])) --a;
        int b = c;
        while (b < static_cast<int>(e->text.size()) && IsWordChar(e->text[static_cast<size_t>(b)])) ++b;
        // The word around the click is selected and no capture is taken, so a double click does
        // not start a drag.
        SetSel(hwnd, e, a, b);
        return 0;
      }
      SetSel(hwnd, e, (wParam & MK_SHIFT) ? e->anchor : c, c);
      // Capture keeps mouse moves coming when the pointer leaves the window during a drag.
      SetCapture(hwnd);
      e->tracking = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->tracking && GetCapture() == hwnd) {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetSel(hwnd, e, e->anchor, CharFromPoint(hwnd, e, pt));
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        // Cleared before the release, since ReleaseCapture itself sends WM_CAPTURECHANGED.
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e->tracking = false;
      return 0;
    case WM_KEYDOWN: {
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      if (MoveKey(hwnd, e, static_cast<UINT>(wParam))) return 0;
      if (wParam == VK_DELETE) {
        if (ReadOnly(hwnd)) return 0;
        if (shift) {
          SendMessage(hwnd, WM_CUT, 0, 0);
        } else {
          if (e->anchor == e->caret) {
            int n = static_cast<int>(e->text.size());
            if (e->caret >= n) return 0;
            int next = e->caret + 1;
            if (e->text[static_cast<size_t>(e->caret)] == '\r' && next < n &&
                e->text[static_cast<size_t>(next)] == '\n')
              ++next;
            // Selects the character after the caret, or a whole "\r\n", and lets Replace delete
            // it. The undo snapshot holds this selection, so undoing shows the restored character
            // selected.
            e->caret = next;
          }
          Replace(hwnd, e, "", true, true);
        }
        return 0;
      }
      if (wParam == VK_INSERT) {
        if (ctrl) SendMessage(hwnd, WM_COPY, 0, 0);
        if (shift && !ReadOnly(hwnd)) SendMessage(hwnd, WM_PASTE, 0, 0);
        return 0;
      }
      return 0;
    }
    case WM_CHAR: {
      // As an unsigned byte, characters from 0x80 up are not mistaken for control codes in the
      // comparisons below.
      BYTE ch = static_cast<BYTE>(wParam);
      switch (ch) {
        case 3:  // Ctrl+C
          SendMessage(hwnd, WM_COPY, 0, 0);
          return 0;
        case 0x16:  // Ctrl+V
          if (!ReadOnly(hwnd)) SendMessage(hwnd, WM_PASTE, 0, 0);
          return 0;
        case 0x18:  // Ctrl+X
          if (!ReadOnly(hwnd)) SendMessage(hwnd, WM_CUT, 0, 0);
          return 0;
        case 0x1A:  // Ctrl+Z
          if (!ReadOnly(hwnd)) Undo(hwnd, e);
          return 0;
        default:
          break;
      }
      // Tested after the control codes, so that Ctrl+C still works in a read-only field.
      if (ReadOnly(hwnd)) return 0;
      if (ch == VK_BACK) {
        if (e->anchor == e->caret) {
          if (e->caret == 0) return 0;
          int prev = e->caret - 1;
          if (prev > 0 && e->text[static_cast<size_t>(prev)] == '\n' &&
              e->text[static_cast<size_t>(prev - 1)] == '\r')
            --prev;
          // As with Delete, the character or "\r\n" pair before the caret is selected first and
          // then replaced by nothing.
          e->anchor = prev;
        }
        Replace(hwnd, e, "", true, true);
        return 0;
      }
      if (ch == '\r' || ch == '\n') {
        if (Multi(hwnd)) Replace(hwnd, e, "\r\n", true, true);
        return 0;
      }
      if (ch == '\t' && !Multi(hwnd)) return 0;
      if (ch < 0x20 && ch != '\t') return 0;
      // Beeps when nothing could be inserted, as when the limit is reached without a selection.
      if (!Replace(hwnd, e, std::string(1, static_cast<char>(ch)), true, true)) MessageBeep(0);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      int code = LOWORD(wParam);
      int page = msg == WM_VSCROLL ? VisibleLines(e) : 8;
      int d = code == SB_LINEUP     ? -1
              : code == SB_LINEDOWN ? 1
              : code == SB_PAGEUP   ? -page
              : code == SB_PAGEDOWN ? page
                                    : 0;
      if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
        // The thumb reports an absolute line, while ScrollLines expects a distance from the
        // present one.
        if (msg == WM_VSCROLL) d = static_cast<int>(HIWORD(wParam)) - e->firstLine;
      }
      // A distance larger than needed; for vertical scrolling ScrollLines clamps it to the first
      // or last line.
      if (code == SB_TOP) d = -1000000;
      if (code == SB_BOTTOM) d = 1000000;
      if (msg == WM_VSCROLL) {
        ScrollLines(hwnd, e, d, 0);
        NotifyParent(hwnd, EN_VSCROLL);
      } else {
        ScrollLines(hwnd, e, 0, d);
        NotifyParent(hwnd, EN_HSCROLL);
      }
      return 0;
    }
    case WM_SETFONT:
      // The handle is borrowed: the control selects it for measuring and drawing but does not
      // delete it.
      e->font = reinterpret_cast<HFONT>(wParam);
      if (!e->fmtSet) DefaultRect(hwnd, e);
      if (e->focus) {
        // The caret's height was fixed when it was created, so a new font needs a new caret.
        CreateCaret(hwnd, nullptr, 1, LineHeight(e));
        ShowCaret(hwnd);
      }
      Refresh(hwnd, e);
      // The caller asked for no redraw, so the invalidation made by Refresh is taken back.
      if (!LOWORD(lParam)) ValidateRect(hwnd, nullptr);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_COPY:
      Copy(hwnd, e);
      return 0;
    case WM_CUT:
      if (ReadOnly(hwnd)) return 0;
      Copy(hwnd, e);
      // The deletion is shared with WM_CLEAR, so both take the same path through Replace and can
      // be undone.
      [[fallthrough]];
    case WM_CLEAR:
      if (ReadOnly(hwnd)) return 0;
      Replace(hwnd, e, "", true, true);
      return 0;
    case WM_PASTE:
      if (!ReadOnly(hwnd)) Paste(hwnd, e);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      Undo(hwnd, e);
      return e->canUndo;
    case EM_CANUNDO:
      return e->canUndo;
    case EM_EMPTYUNDOBUFFER:
      e->canUndo = false;
      return 0;
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelMin(e));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelMax(e));
      // The packed result has 16 bits for each end; callers with longer texts need the two
      // pointers.
      return MAKELONG(SelMin(e), SelMax(e));
    case EM_SETSEL: {
      int a = static_cast<int>(static_cast<INT_PTR>(wParam)), b = static_cast<int>(lParam);
      int n = static_cast<int>(e->text.size());
      // A start of -1 removes the selection and leaves the caret where it is.
      if (a == -1) {
        SetSel(hwnd, e, e->caret, e->caret);
        return 0;
      }
      // A negative end means the end of the text, so 0 and -1 select everything.
      if (b < 0 || b > n) b = n;
      if (a > n) a = n;
      SetSel(hwnd, e, std::min(a, b), std::max(a, b));
      return 0;
    }
    case EM_REPLACESEL:
      // A null pointer counts as an empty string and deletes the selection. wParam decides whether
      // the change can be undone, and ES_READONLY is not consulted here.
      Replace(hwnd, e, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", wParam != 0, true);
      return 0;
    case EM_LIMITTEXT:
      // Zero selects the largest limit for the kind of field. Text already present is not
      // shortened; the limit applies to later insertions and WM_SETTEXT.
      e->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE))
                        : (Multi(hwnd) ? 0x7FFFFFFE : 0x7FFE);
      return 0;
    case EM_GETLIMITTEXT:
      return e->limit;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(e->lines.size());
    case EM_LINEINDEX: {
      int li = static_cast<int>(static_cast<INT_PTR>(wParam));
      // -1 asks for the line with the caret.
      if (li == -1) li = LineOf(e, e->caret);
      if (li < 0 || li >= static_cast<int>(e->lines.size())) return -1;
      return e->lines[static_cast<size_t>(li)].start;
    }
    case EM_LINEFROMCHAR: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      return LineOf(e, i < 0 ? SelMin(e) : std::min(i, static_cast<int>(e->text.size())));
    }
    case EM_LINELENGTH: {
      int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0) {
        // The characters on the selected lines that are not selected.
        const Line& first = e->lines[static_cast<size_t>(LineOf(e, SelMin(e)))];
        const Line& last = e->lines[static_cast<size_t>(LineOf(e, SelMax(e)))];
        // With "ell" selected in the line "hello" this gives 1 + 1 = 2.
        return (SelMin(e) - first.start) + (last.start + last.len - SelMax(e));
      }
      // The parameter is a character offset, not a line number.
      return e->lines[static_cast<size_t>(LineOf(e, std::min(i, static_cast<int>(e->text.size()))))].len;
    }
    case EM_GETLINE: {
      int li = Multi(hwnd) ? static_cast<int>(wParam) : 0;
      if (li < 0 || li >= static_cast<int>(e->lines.size()) || !lParam) return 0;
      auto* buf = reinterpret_cast<BYTE*>(lParam);
      // The caller puts the buffer's size in its first two bytes. It has to be read before the
      // copy overwrites it.
      int room = ReadLE16(buf);
      const Line& l = e->lines[static_cast<size_t>(li)];
      int n = std::min(room, l.len);
      std::memcpy(buf, e->text.data() + l.start, static_cast<size_t>(n));
      // A line that fills the buffer gets no terminating zero, so callers must go by the returned
      // length.
      if (n < room) buf[n] = 0;
      return n;
    }
    case EM_LINESCROLL:
      if (!Multi(hwnd)) return FALSE;
      // lParam counts lines and wParam counts characters.
      ScrollLines(hwnd, e, static_cast<int>(lParam), static_cast<int>(static_cast<INT_PTR>(wParam)));
      return TRUE;
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, e);
      InvalidateRect(hwnd, nullptr, TRUE);
      PlaceCaret(hwnd, e);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE:
      return Multi(hwnd) ? e->firstLine : 0;
    case EM_GETMODIFY:
      return e->modified;
    case EM_SETMODIFY:
      e->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      if (Multi(hwnd)) return 0;
      // Zero turns masking off. The mask changes the width of the text, so the layout is
      // refreshed.
      e->password = static_cast<char>(wParam);
      Refresh(hwnd, e);
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<BYTE>(e->password);
    case EM_SETREADONLY: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      // The window style is the single record of this setting; ReadOnly looks it up for each key
      // or message.
      SetWindowLong(hwnd, GWL_STYLE,
                    static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = e->fmt;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lParam) {
        e->fmt = *reinterpret_cast<const RECT*>(lParam);
        e->fmtSet = true;
      } else {
        e->fmtSet = false;
        DefaultRect(hwnd, e);
      }
      // A new width changes where lines wrap. The view is not scrolled to the caret, and
      // EM_SETRECTNP differs in leaving out the repaint.
      BuildLines(hwnd, e);
      if (msg == EM_SETRECT) InvalidateRect(hwnd, nullptr, TRUE);
      PlaceCaret(hwnd, e);
      return 0;
    case EM_SETTABSTOPS: {
      // Stops come in dialog units (a quarter of the average character width).
      int cx = FontCharSize(e->font).cx;
      e->tabs.clear();
      const INT* stops = reinterpret_cast<const INT*>(lParam);
      // A single stop is repeated at equal distances by the tabbed text functions. A value of 32
      // with characters 8 pixels wide becomes 64 pixels.
      if (wParam == 1 && stops) e->tabs.push_back(stops[0] * cx / 4);
      if (wParam > 1 && stops) {
        for (WPARAM i = 0; i < wParam; ++i) e->tabs.push_back(stops[i] * cx / 4);
      }
      // No stops given means one every 32 dialog units.
      if (wParam == 0) e->tabs.push_back(32 * cx / 4);
      Refresh(hwnd, e);
      return TRUE;
    }
    case EM_FMTLINES:
      return wParam != 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace user
