// The "Text Style" font dialog and its hook.
#include "resource/styles/textstyledialog.h"

#include "commdlg/fontdlg.h"
#include "commdlg/ids.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/framework/pointerprops.h"
#include "resource/styles/stylepages_ids.h"
#include "resource/styles/textstyledialog_ids.h"
#include "user.h"
#include "utils/propatoms.h"

namespace {

// Both limits are in whole points and reach the dialog through CF_LIMITSIZE.
constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 400;
constexpr DWORD kTwentieths = 20;
// Marks an absent size; LogFontOf then leaves the height 0, as it leaves the name empty for
// kNoFace.
constexpr DWORD kNoSize = 0xFFFFFFFF;
constexpr WORD kNoFace = 0xFFFF;
constexpr WORD kStyleBits = kStyleWordWeightBits | kStyleWordItalic;
constexpr LONG kNormalWeight = 400;
constexpr LONG kPointsPerInch = 72;
constexpr LONG kStaticAlignBits = 0x3;

// What the hook shares with the dialog's caller: how the record started and, after OK, what the
// user left in the dialog's own controls.
struct TextStyleChoices {
  BOOL strikeGiven;     // the strike-out box is not grey
  BOOL underlineGiven;  // the underline box is not grey
  WORD alignment;       // one of the left, centre and right bits, or 0 for none
  WORD relief;          // 1 flat, 2 raised, 3 lowered, 0 none
};

// Pairs a button with the style bit it stands for, so that one table serves to check the button,
// to read it back and to recognise the bit in a specification.
struct ButtonBit {
  int id;
  WORD bit;
};
constexpr ButtonBit kAlignmentButtons[] = {
    {IDC_STYLE_ALIGN_LEFT, kStyleWordLeft},
    {IDC_STYLE_ALIGN_CENTRE, kStyleWordCentre},
    {IDC_STYLE_ALIGN_RIGHT, kStyleWordRight},
};
constexpr int kReliefButtons[] = {IDC_TEXTSTYLE_FLAT, IDC_TEXTSTYLE_RAISED, IDC_TEXTSTYLE_LOWERED};

// The record's address lies in two window properties that InitChoices sets and WM_DESTROY removes;
// the hook tests the answer for null.
TextStyleChoices* ChoicesOf(HWND dialog) {
  return static_cast<TextStyleChoices*>(
      GetPointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom)));
}

// Only a box whose objects differ gets the grey state; one object's box stays two-state.
void MakeThreeState(HWND dialog, int id, BOOL given) {
  HWND box = GetDlgItem(dialog, id);
  if (box == nullptr || given) return;
  // The style must change first, since a two-state box has no indeterminate state to take.
  SendMessage(box, BM_SETSTYLE, BS_AUTO3STATE, FALSE);
  SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
}

void InitChoices(HWND dialog, TextStyleChoices* choices) {
  SetPointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom), choices);
  MakeThreeState(dialog, IDC_FONTDLG_STRIKEOUT, choices->strikeGiven);
  MakeThreeState(dialog, IDC_FONTDLG_UNDERLINE, choices->underlineGiven);
  for (const ButtonBit& button : kAlignmentButtons) {
    if (!(choices->alignment & button.bit)) continue;
    CheckDlgButton(dialog, button.id, BST_CHECKED);
    // CheckDlgButton sends no click, so one is posted. It arrives once the initialisation is over
    // and lets the hook align the sample as if the user had pressed the button.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(button.id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, button.id)));
    break;
  }
  // Relief counts from one here, so 2 checks kReliefButtons[1], the raised one; 0 leaves the three
  // buttons unchecked.
  if (choices->relief >= 1 && choices->relief <= 3)
    CheckDlgButton(dialog, kReliefButtons[choices->relief - 1], BST_CHECKED);
  // CF_EFFECTS brings the colour controls along with strikeout and underline. WriteBack takes no
  // colour from the dialog, so they are disabled and hidden.
  for (int id : {IDC_FONTDLG_COLOUR, IDC_FONTDLG_COLOUR_LABEL}) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) continue;
    EnableWindow(control, FALSE);
    ShowWindow(control, SW_HIDE);
  }
}

// The sample follows the alignment chosen: the low two style bits of a static.
void AlignSample(HWND dialog, int button) {
  HWND sample = GetDlgItem(dialog, IDC_FONTDLG_SAMPLE);
  if (sample == nullptr) return;
  const auto align = static_cast<LONG>(button == IDC_STYLE_ALIGN_CENTRE  ? SS_CENTER
                                       : button == IDC_STYLE_ALIGN_RIGHT ? SS_RIGHT
                                                                         : SS_LEFT);
  const LONG style = GetWindowLong(sample, GWL_STYLE);
  SetWindowLong(sample, GWL_STYLE, (style & ~kStaticAlignBits) | align);
  InvalidateRect(sample, nullptr, TRUE);
}

// Runs while the dialog still exists, because its buttons are gone once ChooseFont returns. If the
// dialog refuses the OK, for instance over a size out of range, the next OK fills the whole record
// again.
void TakeChoices(HWND dialog, TextStyleChoices* choices) {
  // A box still grey gives FALSE, and WriteBack then leaves the objects' own bits alone.
  choices->strikeGiven = IsDlgButtonChecked(dialog, IDC_FONTDLG_STRIKEOUT) != BST_INDETERMINATE;
  choices->underlineGiven = IsDlgButtonChecked(dialog, IDC_FONTDLG_UNDERLINE) != BST_INDETERMINATE;
  choices->alignment = 0;
  for (const ButtonBit& button : kAlignmentButtons)
    if (IsDlgButtonChecked(dialog, button.id) == BST_CHECKED) choices->alignment = button.bit;
  choices->relief = 0;
  for (WORD i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(dialog, kReliefButtons[i]) == BST_CHECKED)
      choices->relief = static_cast<WORD>(i + 1);
}

UINT_PTR CALLBACK TextStyleHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // For this message lParam is the CHOOSEFONT passed to ChooseFont, and its lCustData points
      // to the record on RunFontDialog's stack.
      InitChoices(dialog,
                  reinterpret_cast<TextStyleChoices*>(reinterpret_cast<LPCHOOSEFONT>(lParam)->lCustData));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) return 0;
      if (id == IDC_STYLE_ALIGN_LEFT || id == IDC_STYLE_ALIGN_CENTRE || id == IDC_STYLE_ALIGN_RIGHT)
        AlignSample(dialog, id);
      if (id == IDOK)
        if (TextStyleChoices* choices = ChoicesOf(dialog)) TakeChoices(dialog, choices);
      // Zero passes the click on to the Font dialog, which still has to do its own work for OK.
      return 0;
    }
    case WM_DESTROY:
      RemovePointerProps(dialog, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
      return 0;
    default:
      return 0;
  }
}

LONG ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  const int pixels = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return pixels > 0 ? pixels : 96;
}

LOGFONT LogFontOf(const FontSpec& spec, const FontSpec& agreement) {
  LOGFONT lf{};
  if (agreement.face && spec.face != kNoFace)
    lstrcpyn(lf.lfFaceName, GetFontFaceName(spec.face), LF_FACESIZE);
  if (agreement.size && spec.size != kNoSize) {
    // Rounds to the nearest whole point: 210 twentieths (10.5 points) give (210 + 10) / 20 = 11.
    const LONG points = static_cast<LONG>((spec.size + kTwentieths / 2) / kTwentieths);
    // A negative height asks for the character height, not the cell height. 12 points at 96 pixels
    // per inch give (1152 + 36) / 72 = 16, so lfHeight is -16.
    lf.lfHeight = -((points * ScreenPixelsPerInch() + kPointsPerInch / 2) / kPointsPerInch);
  }
  const WORD weight = StyleWordWeight(FillInFontWeight(spec.flags));
  lf.lfWeight = weight != 0 ? weight : kNormalWeight;
  lf.lfItalic = (spec.flags & kStyleWordItalic) ? 1 : 0;
  lf.lfUnderline = (spec.flags & kStyleWordUnderline) ? 1 : 0;
  lf.lfStrikeOut = (spec.flags & kStyleWordStrikeOut) ? 1 : 0;
  return lf;
}

WORD WithBit(WORD flags, WORD bit, bool on) {
  return static_cast<WORD>(on ? flags | bit : flags & ~bit);
}

void WriteBack(const CHOOSEFONT& cf, const LOGFONT& lf, const TextStyleChoices& choices, FontSpec* spec,
               FontSpec* agreement) {
  // The CF_NO...SEL flags are read again after the dialog: one that is set means the box has no
  // choice, and the face or style then stays as it was.
  if (!(cf.Flags & CF_NOFACESEL)) {
    spec->face = lf.lfFaceName[0] != '\0' ? FindFontTableIndex(lf.lfFaceName) : kNoFace;
    agreement->face = spec->face != kNoFace ? 1 : 0;
  }
  if (!(cf.Flags & CF_NOSIZESEL) && cf.iPointSize > 0) {
    // iPointSize is in tenths of a point, so 12 points arrive as 120 and are kept as 240.
    spec->size = static_cast<DWORD>(cf.iPointSize) * 2;
    agreement->size = 1;
  } else {
    spec->size = kNoSize;
  }
  WORD flags = spec->flags;
  WORD agreed = agreement->flags;
  if (!(cf.Flags & CF_NOSTYLESEL)) {
    // A weight of 700 becomes 7 in the weight bits. The separate bold bit is cleared, so that it
    // cannot contradict them.
    const auto weight = static_cast<WORD>((lf.lfWeight / 100) << kStyleWordWeightShift);
    flags = static_cast<WORD>((flags & ~kStyleBits & ~kStyleWordBold) | (weight & kStyleWordWeightBits));
    flags = WithBit(flags, kStyleWordItalic, lf.lfItalic != 0);
    agreed |= kStyleBits;
  }
  if (choices.underlineGiven) {
    flags = WithBit(flags, kStyleWordUnderline, lf.lfUnderline != 0);
    agreed |= kStyleWordUnderline;
  }
  if (choices.strikeGiven) {
    flags = WithBit(flags, kStyleWordStrikeOut, lf.lfStrikeOut != 0);
    agreed |= kStyleWordStrikeOut;
  }
  if (choices.alignment != 0) {
    // The old justify bits go first, since the new alignment would otherwise be added to the
    // previous one.
    flags = static_cast<WORD>((flags & ~kStyleWordJustifyBits) | choices.alignment);
    agreed |= kStyleWordJustifyBits;
  }
  if (choices.relief != 0) {
    flags =
        static_cast<WORD>((flags & ~kStyleWordReliefBits) | ((choices.relief - 1) << kStyleWordReliefShift));
    agreed |= kStyleWordReliefBits;
  }
  spec->flags = flags;
  agreement->flags = agreed;
}

}  // namespace

int RunFontDialog(FontSpec* spec, FontSpec* agreement) {
  if (spec == nullptr) return FALSE;
  // Stands in for a null agreement, so the code below needs no second path; what WriteBack notes
  // in it is dropped on return.
  FontSpec allAgree{1, 1, 0xFFFF};
  FontSpec* agreed = agreement != nullptr ? agreement : &allAgree;
  const WORD sameBits = agreed->flags;
  TextStyleChoices choices{};
  choices.strikeGiven = (sameBits & kStyleWordStrikeOut) ? TRUE : FALSE;
  choices.underlineGiven = (sameBits & kStyleWordUnderline) ? TRUE : FALSE;
  if ((sameBits & kStyleWordJustifyBits) == kStyleWordJustifyBits) {
    for (const ButtonBit& button : kAlignmentButtons)
      if (spec->flags & button.bit) choices.alignment = button.bit;
    // No justify bit at all reads as left. A justify bit that none of the three buttons stands for
    // leaves 0, so no button is checked and the alignment survives OK unless the user picks one.
    if (choices.alignment == 0 && !(spec->flags & kStyleWordJustifyBits)) choices.alignment = kStyleWordLeft;
  }
  if ((sameBits & kStyleWordReliefBits) == kStyleWordReliefBits) {
    const WORD relief = (spec->flags & kStyleWordReliefBits) >> kStyleWordReliefShift;
    // The style word counts the relief from 0 and the record from 1; a value above 2 has no button
    // and becomes 0.
    choices.relief = relief <= 2 ? static_cast<WORD>(relief + 1) : WORD{0};
  }

  LOGFONT lf = LogFontOf(*spec, *agreed);
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = GetActiveWindow();
  cf.lpLogFont = &lf;
  cf.Flags = CF_BOTH | CF_EFFECTS | CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_INITTOLOGFONTSTRUCT |
             CF_LIMITSIZE | CF_SCALABLEONLY;
  if (!agreed->face) cf.Flags |= CF_NOFACESEL;
  if (!agreed->size) cf.Flags |= CF_NOSIZESEL;
  if ((sameBits & kStyleBits) != kStyleBits) cf.Flags |= CF_NOSTYLESEL;
  cf.lCustData = reinterpret_cast<LPARAM>(&choices);
  cf.lpfnHook = TextStyleHook;
  cf.lpTemplateName = MAKEINTRESOURCE(IDD_TEXT_STYLE);
  cf.hInstance = GetModuleHandle(nullptr);
  cf.nSizeMin = kSmallestSize;
  cf.nSizeMax = kLargestSize;
  // Cancel and failure both end here, before spec or agreement has been touched.
  if (!ChooseFont(&cf)) return FALSE;
  WriteBack(cf, lf, choices, spec, agreed);
  return TRUE;
}
