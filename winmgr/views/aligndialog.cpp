// The dialog keeps a choice it has no button for (the sixth horizontal or vertical value) as it came:
// OK gives it back unless the user picked another.
#include "winmgr/views/aligndialog.h"

#include <array>

#include "gdi.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/optionbutton.h"
#include "utils/message.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/aligndialog_ids.h"

namespace {

// The alignment word: bit 0 marks it set, bits 1 and 2 are the targets, bits 3 to 7 hold the
// horizontal choice and bits 8 to 12 the vertical one. For example, 0x0213 is set, to each other,
// centred across (0x10) and centred down (0x200).
constexpr WORD kWordSet = 0x0001;
constexpr WORD kEachOther = 0x0002;
constexpr WORD kToGrid = 0x0004;
constexpr WORD kHorizontalBits = 0x00F8;
constexpr WORD kVerticalBits = 0x1F00;
constexpr WORD kFirstUse = kWordSet | kEachOther;

struct Choice {
  int button;
  WORD bits;
};
constexpr std::array<Choice, 5> kHorizontal{{{IDC_ALIGN_H_NONE, 0},
                                             {IDC_ALIGN_H_LEFT, 0x08},
                                             {IDC_ALIGN_H_CENTRE, 0x10},
                                             {IDC_ALIGN_H_RIGHT, 0x20},
                                             {IDC_ALIGN_H_DISTRIBUTE, 0x40}}};
constexpr std::array<Choice, 5> kVertical{{{IDC_ALIGN_V_NONE, 0},
                                           {IDC_ALIGN_V_TOP, 0x100},
                                           {IDC_ALIGN_V_CENTRE, 0x200},
                                           {IDC_ALIGN_V_BOTTOM, 0x400},
                                           {IDC_ALIGN_V_DISTRIBUTE, 0x800}}};
// The sixth choices, with no button: kept as they came.
constexpr WORD kSixthHorizontal = 0x80;
constexpr WORD kSixthVertical = 0x1000;
// The property the dialog keeps the word it came with under.
constexpr char kWordProperty[] = "VelqAlignWord";
constexpr char kSampleProcedure[] = "VelqAlignSample";

// The button of the word's part; -1 for the sixth choice, which has none; 0 for any other value.
int ButtonOf(const std::array<Choice, 5>& choices, WORD part, WORD sixth) {
  // Tested first because the table has no row for the sixth value; -1 tells it apart from a part
  // that is no choice, such as 0x18 with its two bits, which ends as 0.
  if (part == sixth) return -1;
  for (const Choice& c : choices)
    if (part == c.bits) return c.button;
  return 0;
}

bool IsOn(HWND dialog, int button) {
  return SendDlgItemMessage(dialog, button, kOptionButtonGetState, 0, 0) == BST_CHECKED;
}

void SetOption(HWND dialog, int button, bool on) {
  SendDlgItemMessage(dialog, button, kOptionButtonSetState, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The first button found on decides. With none on, as CheckChoice leaves the group for the sixth
// choice, the part the dialog came with is returned: 0x80 survives OK unless the user picks, say,
// left and gets 0x08.
WORD PartFromButtons(HWND dialog, const std::array<Choice, 5>& choices, WORD kept) {
  for (const Choice& c : choices)
    if (IsOn(dialog, c.button)) return c.bits;
  return kept;
}

// Sets each button of the group, so the former choice goes off; -1 equals no button id and clears
// them all.
void CheckChoice(HWND dialog, const std::array<Choice, 5>& choices, int button) {
  for (const Choice& c : choices) SetOption(dialog, c.button, c.button == button);
}

// Where a shape of the sample goes along one axis: its start, for the choice (0 none, 1 first edge,
// 2 centre, 3 far edge) and its place on the diagonal.
int SampleStart(int extent, int size, int place, int choice) {
  // With an extent of 1000 and a size of 200 the edge choices give 50 and 750, the centre 400.
  // Without a choice, places 0, 1 and 2 start at 50, 350 and 650; the third shape, a third of the
  // extent, then ends at 983, still inside.
  switch (choice) {
    case 1:
      return extent / 20;
    case 2:
      return extent / 2 - size / 2;
    case 3:
      return extent - extent / 20 - size;
    default:
      return extent / 20 + place * extent * 3 / 10;
  }
}

// Distribute and the sixth choice give 0, so the sample shows them on the diagonal, like no
// choice.
int AxisChoice(WORD part, WORD first, WORD centre, WORD far) {
  return part == first ? 1 : part == centre ? 2 : part == far ? 3 : 0;
}

// The sample is drawn in tenths of a millimetre from its bottom-left corner, so its shapes keep their
// proportions on any screen.
LRESULT CALLBACK SampleProc(HWND sample, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetProp(sample, kSampleProcedure));
  if (message != WM_PAINT) return previous ? CallWindowProc(previous, sample, message, wParam, lParam) : 0;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(sample, &ps);
  RECT r{};
  GetClientRect(sample, &r);
  // Filled before the mapping mode changes, since r is in pixels.
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  const int savedMode = SetMapMode(dc, MM_LOMETRIC);
  POINT savedOrigin{};
  SetViewportOrgEx(dc, r.left, r.bottom, &savedOrigin);
  // With the origin at the bottom-left, the top-right corner converts to the sample's width and
  // height in tenths of a millimetre, both positive because y grows upwards in MM_LOMETRIC.
  POINT extent{r.right, r.top};
  DPtoLP(dc, &extent, 1);
  // Read from the buttons at each paint: the sample keeps no copy of the choice, so a repaint is
  // enough to update it.
  const WORD word = AlignWordFromButtons(GetParent(sample));
  const bool together = (word & kEachOther) != 0;
  const int h = together ? AxisChoice(word & kHorizontalBits, 0x08, 0x10, 0x20) : 0;
  const int v = together ? AxisChoice(word & kVerticalBits, 0x100, 0x200, 0x400) : 0;
  const int w = extent.x;
  const int t = extent.y;
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int divisors[3] = {5, 4, 3};
  for (int i = 0; i < 3; ++i) {
    const int sw = w / divisors[i];
    const int sh = t / divisors[i];
    const int x = SampleStart(w, sw, i, h);
    // Placed from the top, drawn with y growing upwards.
    const int top = t - SampleStart(t, sh, i, v);
    if (i == 0)
      Rectangle(dc, x, top, x + sw, top - sh);
    else if (i == 1)
      RoundRect(dc, x, top, x + sw, top - sh, sh / 2, sh / 2);
    else
      Ellipse(dc, x, top, x + sw, top - sh);
  }
  SelectObject(dc, brush);
  SelectObject(dc, pen);
  SetViewportOrgEx(dc, savedOrigin.x, savedOrigin.y, nullptr);
  SetMapMode(dc, savedMode);
  EndPaint(sample, &ps);
  return 0;
}

void RepaintSample(HWND dialog) {
  if (HWND sample = GetDlgItem(dialog, IDC_ALIGN_SAMPLE)) InvalidateRect(sample, nullptr, TRUE);
}

}  // namespace

// Both parts are checked before the first button is touched, so a refused word changes nothing:
// 0x0019 has the horizontal part 0x18, which is no choice, and answers FALSE.
BOOL SetAlignButtons(HWND dialog, WORD options) {
  const int across = ButtonOf(kHorizontal, static_cast<WORD>(options & kHorizontalBits), kSixthHorizontal);
  const int down = ButtonOf(kVertical, static_cast<WORD>(options & kVerticalBits), kSixthVertical);
  if (across == 0 || down == 0) return FALSE;
  SetOption(dialog, IDC_ALIGN_EACH_OTHER, (options & kEachOther) != 0);
  SetOption(dialog, IDC_ALIGN_GRID, (options & kToGrid) != 0);
  CheckChoice(dialog, kHorizontal, across);
  CheckChoice(dialog, kVertical, down);
  return TRUE;
}

WORD AlignWordFromButtons(HWND dialog) {
  const auto came = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(dialog, kWordProperty)));
  WORD word = kWordSet;
  if (IsOn(dialog, IDC_ALIGN_EACH_OTHER)) word |= kEachOther;
  if (IsOn(dialog, IDC_ALIGN_GRID)) word |= kToGrid;
  word |= PartFromButtons(dialog, kHorizontal, static_cast<WORD>(came & kHorizontalBits));
  word |= PartFromButtons(dialog, kVertical, static_cast<WORD>(came & kVerticalBits));
  return word;
}

INT_PTR CALLBACK AlignDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The pointer may be null: the dialog then starts from the first-use word, and OK stores
      // nothing.
      auto* options = reinterpret_cast<WORD*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
      const WORD word = options ? *options : kFirstUse;
      SetProp(dialog, kWordProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(word)));
      // A word without the set bit leaves the buttons alone and brings no message. After a refused
      // word the dialog still opens.
      if ((word & kWordSet) && !SetAlignButtons(dialog, word))
        ShowMessage(IDS_BAD_ALIGNMENT_WORD, kMessageOk | kMessageIconExclamation,
                    static_cast<unsigned>(word));
      if (HWND sample = GetDlgItem(dialog, IDC_ALIGN_SAMPLE)) {
        const LONG_PTR previous =
            SetWindowLongPtr(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SampleProc));
        SetProp(sample, kSampleProcedure, reinterpret_cast<HANDLE>(previous));
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (auto* options = reinterpret_cast<WORD*>(GetWindowLongPtr(dialog, DWLP_USER)))
            *options = AlignWordFromButtons(dialog);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          // Any command but OK and Cancel may mean a changed choice, so the sample is drawn again
          // from the buttons.
          RepaintSample(dialog);
          return FALSE;
      }
    case WM_DESTROY:
      // A dialog gets WM_DESTROY before its children are destroyed, so the sample is still there
      // to take its former procedure back. That comes before the property goes, as SampleProc
      // needs it to pass messages on.
      if (HWND sample = GetDlgItem(dialog, IDC_ALIGN_SAMPLE)) {
        SetWindowLongPtr(sample, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetProp(sample, kSampleProcedure)));
        RemoveProp(sample, kSampleProcedure);
      }
      RemoveProp(dialog, kWordProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL RunAlignDialog(WORD* options) {
  if (!options) return FALSE;
  // 0 lacks the set bit, so left as it is it would open the dialog without setting the buttons.
  if (*options == 0) *options = kFirstUse;
  // The dialog cannot be created while the class of its option buttons is unknown, so this comes
  // first.
  if (!RegisterOptionButtonClass(ProgramInstance)) return FALSE;
  const INT_PTR answer = RunModalDialog(ProgramInstance, MAKEINTRESOURCE(IDD_ALIGN), GetActiveWindow(),
                                        &AlignDialogProc, reinterpret_cast<LPARAM>(options));
  return answer == IDOK ? TRUE : FALSE;
}
