// The Font dialog: the program's template with the standard controls served here.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "commdlg/fontdlg.h"
#include "gdi.h"
#include "kernel.h"

namespace {

constexpr char kStateProperty[] = "VelqFontDialog";
constexpr LONG kRegularWeight = 400;
constexpr LONG kBoldWeight = 700;
// Weights from this one up show as bold.
constexpr LONG kBoldFrom = 600;
constexpr int kPointSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct FontDialogState {
  LPCHOOSEFONT cf;
  LOGFONT own;  // when the record brings none
  HFONT sample = nullptr;
  // While the boxes are filled their own notifications change nothing.
  bool filling = true;
  LOGFONT& Font() { return cf->lpLogFont ? *cf->lpLogFont : own; }
};

FontDialogState* StateOf(HWND dialog) {
  return static_cast<FontDialogState*>(GetProp(dialog, kStateProperty));
}

std::string ControlText(HWND dialog, int id) {
  char text[LF_FACESIZE + 16] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

int CALLBACK CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM lParam) {
  reinterpret_cast<std::set<std::string>*>(lParam)->insert(lf->lfFaceName);
  return 1;
}

void FillFaces(HWND dialog) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_FACE);
  if (!box) return;
  std::set<std::string> faces;
  HDC dc = GetDC(nullptr);
  EnumFontFamilies(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces));
  ReleaseDC(nullptr, dc);
  for (const std::string& face : faces)
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
}

void FillStyles(HWND dialog) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_STYLE);
  if (!box) return;
  const struct {
    const char* name;
    LONG weight;
    BYTE italic;
  } styles[] = {
      {"Regular", kRegularWeight, 0},
      {"Italic", kRegularWeight, 1},
      {"Bold", kBoldWeight, 0},
      {"Bold Italic", kBoldWeight, 1},
  };
  for (const auto& s : styles) {
    const auto at = SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.name));
    SendMessage(box, CB_SETITEMDATA, at, MAKELONG(static_cast<WORD>(s.weight), s.italic));
  }
}

void FillSizes(HWND dialog, const CHOOSEFONT& cf) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_SIZE);
  if (!box) return;
  const bool limited = (cf.Flags & CF_LIMITSIZE) != 0;
  for (int size : kPointSizes) {
    if (limited && (size < cf.nSizeMin || size > cf.nSizeMax)) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", size);
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

// The style entry of the record's weight and italic byte, none for a weight of FW_DONTCARE.
void SelectStyle(HWND dialog, const LOGFONT& lf) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_STYLE);
  if (!box) return;
  if (lf.lfWeight == FW_DONTCARE) {
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  const LONG weight = lf.lfWeight >= kBoldFrom ? kBoldWeight : kRegularWeight;
  const auto count = SendMessage(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto data = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, i, 0));
    if (LOWORD(data) == weight && HIWORD(data) == (lf.lfItalic ? 1u : 0u)) {
      SendMessage(box, CB_SETCURSEL, i, 0);
      return;
    }
  }
}

// a * b / c rounded to the nearest.
LONG ScaleRound(LONG a, LONG b, LONG c) {
  const long long product = static_cast<long long>(a) * b;
  return static_cast<LONG>((product + c / 2) / c);
}

LONG PixelsPerInch() {
  HDC dc = GetDC(nullptr);
  const int pixels = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return pixels > 0 ? pixels : 96;
}

void ShowSample(HWND dialog, FontDialogState* s) {
  HWND sample = GetDlgItem(dialog, IDC_FONTDLG_SAMPLE);
  if (!sample) return;
  HFONT font = CreateFontIndirect(&s->Font());
  SendMessage(sample, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (s->sample) DeleteObject(s->sample);
  s->sample = font;
  InvalidateRect(sample, nullptr, TRUE);
}

void TakeFace(HWND dialog, FontDialogState* s, bool selected) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_FACE);
  std::string face;
  const auto at = selected ? SendMessage(box, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (at != CB_ERR) {
    char text[LF_FACESIZE + 16] = "";
    SendMessage(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    face = text;
  } else {
    face = ControlText(dialog, IDC_FONTDLG_FACE);
  }
  lstrcpyn(s->Font().lfFaceName, face.c_str(), LF_FACESIZE);
  s->cf->Flags &= ~CF_NOFACESEL;
  if (s->cf->Flags & CF_NOSTYLESEL) return;
  SelectStyle(dialog, s->Font());
}

void TakeStyle(HWND dialog, FontDialogState* s) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_STYLE);
  const auto at = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  const auto data = static_cast<DWORD>(SendMessage(box, CB_GETITEMDATA, at, 0));
  s->Font().lfWeight = LOWORD(data);
  s->Font().lfItalic = static_cast<BYTE>(HIWORD(data));
  s->cf->Flags &= ~CF_NOSTYLESEL;
}

void TakeSize(HWND dialog, FontDialogState* s, bool selected) {
  HWND box = GetDlgItem(dialog, IDC_FONTDLG_SIZE);
  std::string text;
  const auto at = selected ? SendMessage(box, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (at != CB_ERR) {
    char item[16] = "";
    SendMessage(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(item));
    text = item;
  } else {
    text = ControlText(dialog, IDC_FONTDLG_SIZE);
  }
  const int points = std::atoi(text.c_str());
  if (points <= 0) return;
  s->cf->Flags &= ~CF_NOSIZESEL;
  s->cf->iPointSize = points * 10;
  s->Font().lfHeight = -ScaleRound(points, PixelsPerInch(), 72);
}

void Init(HWND dialog, FontDialogState* s) {
  FillFaces(dialog);
  FillStyles(dialog);
  FillSizes(dialog, *s->cf);
  LOGFONT& lf = s->Font();
  if (s->cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    if (!(s->cf->Flags & CF_NOFACESEL)) SetDlgItemText(dialog, IDC_FONTDLG_FACE, lf.lfFaceName);
    if (!(s->cf->Flags & CF_NOSTYLESEL)) SelectStyle(dialog, lf);
    if (lf.lfHeight != 0 && !(s->cf->Flags & CF_NOSIZESEL)) {
      const LONG points = ScaleRound(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, PixelsPerInch());
      SetDlgItemInt(dialog, IDC_FONTDLG_SIZE, static_cast<UINT>(points), FALSE);
    }
    if (s->cf->Flags & CF_EFFECTS) {
      CheckDlgButton(dialog, IDC_FONTDLG_STRIKEOUT, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, IDC_FONTDLG_UNDERLINE, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  ShowSample(dialog, s);
}

BOOL Command(HWND dialog, FontDialogState* s, int id, int code) {
  switch (id) {
    case IDC_FONTDLG_FACE:
      if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE && code != CBN_EDITUPDATE) return FALSE;
      TakeFace(dialog, s, code == CBN_SELCHANGE);
      break;
    case IDC_FONTDLG_STYLE:
      if (code != CBN_SELCHANGE) return FALSE;
      TakeStyle(dialog, s);
      break;
    case IDC_FONTDLG_SIZE:
      if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return FALSE;
      TakeSize(dialog, s, code == CBN_SELCHANGE);
      break;
    case IDC_FONTDLG_STRIKEOUT:
    case IDC_FONTDLG_UNDERLINE: {
      if (code != BN_CLICKED) return FALSE;
      // A three-state box in its grey state is neither: the record keeps what it had.
      const UINT state = IsDlgButtonChecked(dialog, id);
      if (state == BST_INDETERMINATE) return TRUE;
      (id == IDC_FONTDLG_STRIKEOUT ? s->Font().lfStrikeOut : s->Font().lfUnderline) =
          state == BST_CHECKED ? 1 : 0;
      break;
    }
    case IDOK:
      TakeSize(dialog, s, false);
      EndDialog(dialog, TRUE);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, FALSE);
      return TRUE;
    default:
      return FALSE;
  }
  ShowSample(dialog, s);
  return TRUE;
}

}  // namespace

INT_PTR CALLBACK FontDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  FontDialogState* s = StateOf(dialog);
  if (message == WM_INITDIALOG) {
    auto* cf = reinterpret_cast<LPCHOOSEFONT>(lParam);
    s = new FontDialogState{cf, {}, nullptr};
    SetProp(dialog, kStateProperty, reinterpret_cast<HANDLE>(s));
    Init(dialog, s);
    s->filling = false;
    if ((cf->Flags & CF_ENABLEHOOK) && cf->lpfnHook)
      return static_cast<INT_PTR>(cf->lpfnHook(dialog, message, wParam, lParam));
    return TRUE;
  }
  if (!s || s->filling) return FALSE;
  if ((s->cf->Flags & CF_ENABLEHOOK) && s->cf->lpfnHook && s->cf->lpfnHook(dialog, message, wParam, lParam))
    return TRUE;
  switch (message) {
    case WM_COMMAND:
      return Command(dialog, s, LOWORD(wParam), HIWORD(wParam));
    case WM_CHOOSEFONT_GETLOGFONT:
      if (lParam) *reinterpret_cast<LOGFONT*>(lParam) = s->Font();
      return TRUE;
    case WM_DESTROY:
      RemoveProp(dialog, kStateProperty);
      if (s->sample) DeleteObject(s->sample);
      delete s;
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL ChooseFont(LPCHOOSEFONT cf) {
  if (!cf || !(cf->Flags & CF_ENABLETEMPLATE) || !cf->lpTemplateName) return FALSE;
  return DialogBoxParam(cf->hInstance, cf->lpTemplateName, cf->hwndOwner, FontDialogProc,
                        reinterpret_cast<LPARAM>(cf)) == TRUE
             ? TRUE
             : FALSE;
}

HWND CreateFontDialog(LPCHOOSEFONT cf, HWND parent) {
  if (!cf || !(cf->Flags & CF_ENABLETEMPLATE) || !cf->lpTemplateName) return nullptr;
  return CreateDialogParam(cf->hInstance, cf->lpTemplateName, parent, FontDialogProc,
                           reinterpret_cast<LPARAM>(cf));
}
