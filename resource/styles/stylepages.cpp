/*
 * Moves the values of a style sheet into the windows of the style dialog's tabs and back again. A
 * load opens the panel's swatches and alignment picker over template placeholders on first use and
 * records their slot numbers; a save reads the same slots, so a value whose slot never opened
 * stays as the style has it. Several pages write into one sheet, and the font and border pages
 * each change only the attribute set or font they were made for. Values a style may leave open are
 * shown as a mixed check box, an empty field or a list without a choice.
 */
#include "resource/styles/stylepages.h"

#include <string>

#include "classlib/winapp.h"
#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "resource/styles/proppanelslots.h"
#include "utils/strings.h"

namespace {

// Falls back to the program's own module when the class library has no resource handle.
HINSTANCE Instance() {
  HINSTANCE instance = AfxGetResourceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

// The relief box's entries and the codes they stand for; the last entry names no code.
constexpr UINT kReliefPictures[] = {IDB_RELIEF_NONE, IDB_RELIEF_INSET, IDB_RELIEF_RAISED, IDB_RELIEF_OTHER};
// Also the number of codes in kReliefOfEntry, so it bounds every index into that table. A code
// added there needs a picture before the last one and a higher number here.
constexpr int kOtherReliefEntry = 3;
constexpr WORD kReliefOfEntry[] = {0, 2, 1};

// Code 2 gives entry 1 and code 1 gives entry 2. A code outside the table shows the last entry,
// just as a relief the style does not give.
int ReliefEntry(const RFont3D& relief) {
  if (!(relief.flags & kStyleValueGiven)) return kOtherReliefEntry;
  for (int entry = 0; entry < kOtherReliefEntry; ++entry)
    if (kReliefOfEntry[entry] == relief.code) return entry;
  return kOtherReliefEntry;
}

// The label placement of a placement entry: shown flag and, for the entries that name a place, the
// horizontal and vertical codes.
struct PlacementEntry {
  LONG entry;
  int shown;
  bool places;
  WORD horizontal, vertical;
};
// The horizontal code runs 0 left, 1 middle, 2 right, and the vertical one 0 above, 1 level, 2
// below. The save reads this table forwards; PlacementEntryOf is its inverse and has to change
// with it.
constexpr PlacementEntry kPlacements[] = {
    {IDS_LABEL_DONT_CHANGE, ThreeState::kMixed, false, 0, 0}, {IDS_LABEL_NONE, ThreeState::kOff, false, 0, 0},
    {IDS_LABEL_ABOVE, ThreeState::kOn, true, 1, 0},           {IDS_LABEL_LEFT, ThreeState::kOn, true, 0, 1},
    {IDS_LABEL_RIGHT, ThreeState::kOn, true, 2, 1},           {IDS_LABEL_BELOW, ThreeState::kOn, true, 1, 2},
};

// The shown state is tested first, because the codes mean nothing for a label that is off or
// mixed. The horizontal code goes before the vertical: (0, 2) shows as Left, and a pair no test
// matches, such as (1, 1), shows as Above.
LONG PlacementEntryOf(const RLabelPos& label) {
  if (label.state.Get() == ThreeState::kMixed) return IDS_LABEL_DONT_CHANGE;
  if (label.state.Get() == ThreeState::kOff) return IDS_LABEL_NONE;
  if (label.first == 0) return IDS_LABEL_LEFT;
  if (label.first == 2) return IDS_LABEL_RIGHT;
  if (label.first == 1 && label.second == 2) return IDS_LABEL_BELOW;
  return IDS_LABEL_ABOVE;
}

UINT CheckOf(const ThreeState& state) {
  return state.Get() == ThreeState::kMixed ? BST_INDETERMINATE
         : state.Get() == ThreeState::kOn  ? BST_CHECKED
                                           : BST_UNCHECKED;
}

// The check codes 0, 1 and 2 go unchanged into the ThreeState constructor.
ThreeState StateOfCheck(HWND page, int id) {
  return ThreeState(static_cast<int>(SendDlgItemMessage(page, id, BM_GETCHECK, 0, 0)));
}

// The buffer holds 47 characters and the closing zero; longer text is cut. A control the page
// lacks gives an empty string.
std::string ControlText(HWND page, int id) {
  char text[LF_FACESIZE + 16] = "";
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

// The control's rectangle in the page's client coordinates.
RECT ControlRect(HWND page, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(page, &corners[0]);
  ScreenToClient(page, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The frame list's entries: the first none (the width list's line), the second and third the line
// styles 2 and 1, the later ones the line style of their number.
int FrameEntryOfLineStyle(WORD lineStyle) {
  switch (lineStyle) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return lineStyle;
  }
}

// Exchanging 1 and 2 undoes itself, so the same mapping serves both directions: entry 2 gives line
// style 1, which gives entry 2 again.
WORD LineStyleOfFrameEntry(int entry) {
  return static_cast<WORD>(FrameEntryOfLineStyle(static_cast<WORD>(entry)));
}

// Hiding alone is not enough, since a hidden control that is still enabled can answer its keyboard
// mnemonic. An id the page lacks is passed over.
void HideAndDisable(HWND page, int id) {
  if (HWND control = GetDlgItem(page, id)) {
    ShowWindow(control, SW_HIDE);
    EnableWindow(control, FALSE);
  }
}

}  // namespace

// ---- Every page ----

RStylePage::~RStylePage() {
  // The alignment picker came from OpenPropPanelChoiceWindow and is handed back through the
  // extra-slot release, the swatches through the plain one. The two kinds of slot number must not
  // be mixed.
  for (int slot = 0; slot < kSlots; ++slot) {
    if (m_slots[slot] == -1) continue;
    if (slot == kAlignmentSlot)
      ReleasePropPanelExtraSlot(m_slots[slot]);
    else
      ReleasePropPanelSlot(m_slots[slot]);
  }
}

void RStylePage::ShowColour(HWND page, int placeholder, int slot, COLORREF colour) {
  HWND control = GetDlgItem(page, placeholder);
  if (control == nullptr) return;
  // Only the first load measures the placeholder and opens a swatch; later loads reuse the slot.
  // If the opening gives -1, the placeholder stays hidden and the next load tries again.
  if (m_slots[slot] == -1) {
    const RECT r = ControlRect(page, control);
    HideAndDisable(page, placeholder);
    m_slots[slot] =
        static_cast<SHORT>(OpenPropPanelWindow(page, static_cast<WORD>(placeholder), POINT{r.left, r.top},
                                               SIZE{r.right - r.left, r.bottom - r.top}));
  }
  if (m_slots[slot] == -1) return;
  // A colour without an index in the map leaves the swatch showing what it showed before.
  const LONG index = GetColorMapIndex(colour);
  if (index != kColorMapNoIndex) SetPropPanelSlotValue(m_slots[slot], index);
}

// An open swatch with a mapped colour sets the flag whether or not the user touched it. Nothing
// here clears the flag, so a colour the style already gave remains given when the function returns
// early.
void RStylePage::TakeColour(int slot, WORD flag, DWORD* colour, WORD* setFlags) const {
  if (m_slots[slot] == -1) return;
  // Without the colour map the swatch's index means no colour: the style keeps its own.
  const COLORREF taken = GetColorMapColor(GetPropPanelSlotValue(m_slots[slot]));
  if (taken == kColorMapNoColour) return;
  *colour = taken;
  *setFlags |= flag;
}

// ---- The Font dialog of a font page ----

RNMFontDialog::~RNMFontDialog() {
  // The relief box is a child of this window, so it is released from its subclassing while its
  // handle still exists; destroying the dialog takes the box with it.
  if (m_relief.m_hWnd != nullptr) m_relief.UnsubclassWindow();
  if (m_hWnd != nullptr) DestroyWindow();
}

// The window lives on after this returns, so the LOGFONT and CHOOSEFONT are members and not
// locals. The page's load and save go on using m_logFont to pass weight and italic.
BOOL RNMFontDialog::Create(UINT templateId, CWnd* parent) {
  m_choose = CHOOSEFONT{};
  m_choose.lStructSize = sizeof m_choose;
  m_choose.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
  m_choose.lpLogFont = &m_logFont;
  // CF_ENABLETEMPLATE makes hInstance and lpTemplateName count, and CF_LIMITSIZE does the same for
  // nSizeMin and nSizeMax.
  m_choose.Flags = CF_SCREENFONTS | CF_ENABLETEMPLATE | CF_EFFECTS | CF_LIMITSIZE;
  m_choose.hInstance = Instance();
  m_choose.lpTemplateName = MAKEINTRESOURCE(templateId);
  m_choose.nSizeMin = kSmallestSize;
  m_choose.nSizeMax = kLargestSize;
  HWND window = CreateFontDialog(&m_choose, m_choose.hwndOwner);
  // When subclassing fails, m_hWnd does not hold the window, so the destructor would not find it;
  // it is destroyed here by its handle.
  if (window == nullptr || !SubclassWindow(window)) {
    if (window != nullptr) ::DestroyWindow(window);
    return FALSE;
  }
  // The pictures go in by table order, because ReliefEntry and the save treat the position in the
  // list as the index into the relief tables.
  if (m_relief.SubclassDlgItem(IDC_STYLE_RELIEF, this))
    for (UINT picture : kReliefPictures) AddPictureItem(picture, "", &m_relief);
  // The load and the save identify a placement by item data that matches these string ids, not by
  // its position in the list.
  if (HWND placements = ::GetDlgItem(m_hWnd, IDC_STYLE_POSITION))
    FillListFromStringIds(placements, IDS_LABEL_DONT_CHANGE, IDS_LABEL_BELOW);
  return TRUE;
}

LONG GetDialogFontWeight(const RNMFontDialog& dialog) {
  return dialog.m_logFont.lfWeight;
}

// Any nonzero byte becomes 1, because the save passes the answer to SetFontStyleValue, where 0 and
// 1 stand for the italic state.
int GetDialogFontItalic(const RNMFontDialog& dialog) {
  return dialog.m_logFont.lfItalic != 0 ? 1 : 0;
}

LONG SetDialogFontWeight(LONG value, RNMFontDialog* dialog) {
  dialog->m_logFont.lfWeight = value;
  return value;
}

void SetDialogFontItalic(int value, RNMFontDialog* dialog) {
  dialog->m_logFont.lfItalic = static_cast<BYTE>(value & 0xFF);
}

// ---- Font and Label ----

RStyleFontPage::RStyleFontPage(RDefineStyleDialog* owner, WORD tabText)
    : RStylePage(owner), m_tabText(tabText) {
  // IsLabelTab reads m_tabText, which the initializer list has set by now. If the dialog cannot be
  // made, m_window stays null and the load and save return at once.
  if (m_dialog.Create(IsLabelTab() ? IDD_LABEL_FONT_PAGE : IDD_FONT_PAGE, owner)) m_window = &m_dialog;
}

RStyleFontPage::~RStyleFontPage() {
  // m_window points at m_dialog, which is destroyed before the base class destructor runs, so the
  // pointer is cleared first. The panel slots are released after that, when the dialog's own
  // destructor has already closed the window.
  m_window = nullptr;
}

void RStyleFontPage::LoadStyleIntoPage(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return;
  const RObjectStyle& colours = style->styles[RStyleSheet::kObjectAttributes];
  // Both tabs ask for both swatches; ShowColour does nothing for a placeholder their template
  // lacks.
  ShowColour(page, IDC_STYLE_TEXT_COLOUR, kTextColourSlot, colours.colours[3]);
  ShowColour(page, IDC_STYLE_LABEL_COLOUR, kLabelColourSlot, colours.colours[4]);
  RFont* font = &style->dataFont;
  if (IsLabelTab()) {
    SelectListItemByData(GetDlgItem(page, IDC_STYLE_POSITION), PlacementEntryOf(style->label));
    font = &style->labelFont;
  }
  SetDlgItemText(page, IDC_FONTDLG_FACE, GetStringText(font->face));
  // An unset size leaves the box empty, and the save turns a size of 0 back into kSizeNotSet.
  if (font->size != RFont::kSizeNotSet)
    SetDlgItemText(page, IDC_FONTDLG_SIZE, std::to_string(font->size).c_str());
  else
    SetDlgItemText(page, IDC_FONTDLG_SIZE, "");
  // The Font dialog takes the face in after this load, so that it sees the weight and italic set below.
  PostControlNotification(IDC_FONTDLG_FACE, CBN_EDITUPDATE, page);
  CheckDlgButton(page, IDC_FONTDLG_STRIKEOUT, CheckOf(font->strikeOut));
  CheckDlgButton(page, IDC_FONTDLG_UNDERLINE, CheckOf(font->underline));
  // The picker takes the place of the three alignment buttons and is opened once, over the
  // rectangle of their group box.
  if (m_slots[kAlignmentSlot] == -1) {
    if (HWND group = GetDlgItem(page, IDC_STYLE_ALIGN_GROUP)) {
      const RECT r = ControlRect(page, group);
      for (int id : {IDC_STYLE_ALIGN_LEFT, IDC_STYLE_ALIGN_CENTRE, IDC_STYLE_ALIGN_RIGHT}) {
        CheckDlgButton(page, id, BST_UNCHECKED);
        HideAndDisable(page, id);
      }
      HideAndDisable(page, IDC_STYLE_ALIGN_GROUP);
      m_slots[kAlignmentSlot] = static_cast<SHORT>(OpenPropPanelChoiceWindow(
          page, IDC_STYLE_ALIGN_GROUP, POINT{r.left, r.top}, SIZE{r.right - r.left, r.bottom - r.top}));
    }
  }
  if (m_slots[kAlignmentSlot] != -1) {
    // A code above 2 or one the style does not give is shown as -1, no choice.
    const bool known = (font->justify.flags & kStyleValueGiven) && font->justify.code <= 2;
    SetPropPanelExtraSlotValue(m_slots[kAlignmentSlot], known ? font->justify.code : -1);
  }
  SendDlgItemMessage(page, IDC_STYLE_RELIEF, CB_SETCURSEL, static_cast<WPARAM>(ReliefEntry(font->relief)), 0);
  if (!(font->style.flags & kStyleValueGiven)) {
    // The save finds this empty choice as CB_ERR and then marks the font style as not given.
    SendDlgItemMessage(page, IDC_FONTDLG_STYLE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // No weight keeps the Font dialog from choosing a style when it takes the face in.
    SetDialogFontWeight(FW_DONTCARE, &m_dialog);
    return;
  }
  SetDialogFontItalic((font->style.flags & RFontStyle::kItalic) ? 1 : 0, &m_dialog);
  SetDialogFontWeight(font->style.weight, &m_dialog);
}

RStyleSheet* RStyleFontPage::SavePageToStyle(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return style;
  RObjectStyle& colours = style->styles[RStyleSheet::kObjectAttributes];
  RFont* font = &style->dataFont;
  if (IsLabelTab()) {
    // The sheet's label changes only if the chosen item matches a table entry; without a match,
    // state and position stay.
    const LONG entry = GetSelectedItemData(GetDlgItem(page, IDC_STYLE_POSITION));
    for (const PlacementEntry& p : kPlacements) {
      if (p.entry != entry) continue;
      style->label.state = ThreeState(p.shown == ThreeState::kMixed ? -1 : p.shown);
      if (p.shown != ThreeState::kMixed) style->placementFlags |= RStyleSheet::kLabelGiven;
      // "None" and "don't change" name no place, so the codes of an earlier position survive them.
      if (p.places) {
        style->label.first = p.horizontal;
        style->label.second = p.vertical;
      }
    }
    // Each tab takes only its own colour, as both write to the same object attributes and would
    // otherwise overwrite each other's choice.
    TakeColour(kLabelColourSlot, RObjectStyle::kColour5, &colours.colours[4], &colours.setFlags);
    font = &style->labelFont;
  } else {
    TakeColour(kTextColourSlot, RObjectStyle::kColour4, &colours.colours[3], &colours.setFlags);
  }
  AssignStringText(font->face, ControlText(page, IDC_FONTDLG_FACE).c_str());
  const LONG size = ParseDecimalPrefix(ControlText(page, IDC_FONTDLG_SIZE).c_str());
  font->size = size == 0 ? RFont::kSizeNotSet : size;
  font->strikeOut = StateOfCheck(page, IDC_FONTDLG_STRIKEOUT);
  font->underline = StateOfCheck(page, IDC_FONTDLG_UNDERLINE);
  // Without the picker the alignment is not shown, so it stays as the style has it.
  if (m_slots[kAlignmentSlot] >= 0) {
    const LONG picked = GetPropPanelExtraSlotValue(m_slots[kAlignmentSlot]);
    font->justify.flags = kStyleValueGiven;
    font->justify.code = picked >= 0 && picked <= 2 ? static_cast<WORD>(picked) : 0;
  }
  // The last entry names no relief: the style then gives none.
  const auto entry = SendDlgItemMessage(page, IDC_STYLE_RELIEF, CB_GETCURSEL, 0, 0);
  // Entry 1 hands over code 2. CB_ERR is negative and goes the same way as the last entry.
  if (entry >= 0 && entry < kOtherReliefEntry) {
    ConstructFont3D(&kReliefOfEntry[entry], &font->relief);
  } else {
    // Only the given bit is cleared; the other flag bits stay.
    font->relief.flags &= static_cast<WORD>(~kStyleValueGiven);
    font->relief.code = 0;
  }
  if (SendDlgItemMessage(page, IDC_FONTDLG_STYLE, CB_GETCURSEL, 0, 0) == CB_ERR) {
    font->style.flags &= static_cast<WORD>(~kStyleValueGiven);
  } else {
    // A weight of 0 or 1 would be read as an italic state: the weight then stays as it was.
    SetFontStyleValue(static_cast<int>(GetDialogFontWeight(m_dialog)), &font->style);
    // Weight and italic go through the same setter one after the other: 700 and then 1 make a bold
    // italic.
    SetFontStyleValue(GetDialogFontItalic(m_dialog), &font->style);
  }
  return style;
}

// ---- Lines & Colors, Picture, Background ----

RStyleBorderPage::RStyleBorderPage(RDefineStyleDialog* owner, UINT templateId, int attributes)
    : RStylePage(owner), m_dialog(templateId), m_attributes(attributes) {
  // The attributes index chooses which set of the sheet this page edits, and so lets one class
  // serve two tabs.
  if (m_dialog.CreatePage(owner)) m_window = &m_dialog;
}

void RStyleBorderPage::LoadStyleIntoPage(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return;
  const RObjectStyle& attributes = style->styles[m_attributes];
  ShowColour(page, IDC_BORDER_COLOUR, kFillSlot, attributes.colours[0]);
  ShowColour(page, IDC_BORDER_COLOUR2, kPenSlot, attributes.colours[1]);
  ShowColour(page, IDC_BORDER_COLOUR3, kShadowSlot, attributes.colours[2]);
  // An entry of -1 clears a list, which is what both show when the style gives no border width.
  int widthEntry = -1;
  int frameEntry = -1;
  if (attributes.setFlags & RObjectStyle::kBorderWidthSet) {
    const RBorderWidth& line = attributes.borderWidth;
    frameEntry = FrameEntryOfLineStyle(line.lineStyle);
    // Only line style 0 has a width to show. Line style 1 selects frame entry 2 and leaves the
    // width list empty, as does a width that is not in kLineWidths.
    if (line.lineStyle == 0)
      for (int i = 0; i < kLineWidthCount; ++i)
        if (kLineWidths[i] == line.width) widthEntry = i;
  }
  SendDlgItemMessage(page, RBorderPage::kWidthCombo, CB_SETCURSEL, static_cast<WPARAM>(widthEntry), 0);
  SendDlgItemMessage(page, RBorderPage::kFrameCombo, CB_SETCURSEL, static_cast<WPARAM>(frameEntry), 0);
  // Bit n stands for the check box IDC_BORDER_TOP + n, so the ids must be consecutive in the order
  // of the sides. Bits of 5 check sides 0 and 2.
  const WORD bits = (attributes.setFlags & RObjectStyle::kBorderSet) ? GetBorderBits(attributes.border) : 0;
  for (int side = 0; side < RBorder::kSides; ++side)
    CheckDlgButton(page, IDC_BORDER_TOP + side, (bits & (1u << side)) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // One template may lack this box and the next one, so their presence is tested and not the kind
  // of page.
  if (GetDlgItem(page, IDC_BORDER_ENCLOSE_LABEL) != nullptr)
    CheckDlgButton(page, IDC_BORDER_ENCLOSE_LABEL, CheckOf(attributes.state));
  if (GetDlgItem(page, IDC_BORDER_READ_ONLY) != nullptr)
    CheckDlgButton(page, IDC_BORDER_READ_ONLY, CheckOf(style->flags[RStyleSheet::kReadOnly]));
}

RStyleSheet* RStyleBorderPage::SavePageToStyle(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return style;
  RObjectStyle& attributes = style->styles[m_attributes];
  // Pairs each swatch slot with its colour index and the flag that marks the colour as given; the
  // load uses the same pairs.
  static constexpr struct {
    int slot;
    int colour;
    WORD flag;
  } kWells[] = {{kFillSlot, 0, RObjectStyle::kColour1},
                {kPenSlot, 1, RObjectStyle::kColour2},
                {kShadowSlot, 2, RObjectStyle::kColour3}};
  for (const auto& well : kWells)
    TakeColour(well.slot, well.flag, &attributes.colours[well.colour], &attributes.setFlags);
  const auto widthEntry = SendDlgItemMessage(page, RBorderPage::kWidthCombo, CB_GETCURSEL, 0, 0);
  const auto frameEntry = SendDlgItemMessage(page, RBorderPage::kFrameCombo, CB_GETCURSEL, 0, 0);
  // A real frame wins over the width list. Frame entry 2 gives line style 1 at the default pen
  // width; frame entry 0 or none leaves the choice to the width list. With no choice in either,
  // the border width stays as the style has it.
  if (frameEntry > 0) {
    attributes.borderWidth =
        RBorderWidth(GetDefaultPenWidth(), LineStyleOfFrameEntry(static_cast<int>(frameEntry)));
    attributes.setFlags |= RObjectStyle::kBorderWidthSet;
  } else if (widthEntry >= 0 && widthEntry < kLineWidthCount) {
    attributes.borderWidth = RBorderWidth(static_cast<WORD>(kLineWidths[widthEntry]), 0);
    attributes.setFlags |= RObjectStyle::kBorderWidthSet;
  }
  WORD bits = 0;
  for (int side = 0; side < RBorder::kSides; ++side)
    if (IsDlgButtonChecked(page, IDC_BORDER_TOP + side) == BST_CHECKED) bits |= static_cast<WORD>(1u << side);
  attributes.border = RBorder(bits);
  // Set even when no box is checked, so that bits of 0 count as a style that gives no borders.
  attributes.setFlags |= RObjectStyle::kBorderSet;
  // Panels show no text: their attributes give no text colours.
  if (m_attributes == RStyleSheet::kPanelAttributes)
    attributes.setFlags &= static_cast<WORD>(~(RObjectStyle::kColour4 | RObjectStyle::kColour5));
  // A missing button would read as 0 and overwrite a value this page does not show, hence the test
  // here and below.
  if (GetDlgItem(page, IDC_BORDER_ENCLOSE_LABEL) != nullptr)
    attributes.state = StateOfCheck(page, IDC_BORDER_ENCLOSE_LABEL);
  if (GetDlgItem(page, IDC_BORDER_READ_ONLY) != nullptr)
    style->flags[RStyleSheet::kReadOnly] = StateOfCheck(page, IDC_BORDER_READ_ONLY);
  return style;
}

RStyleLinesPage::RStyleLinesPage(RDefineStyleDialog* owner)
    : RStyleBorderPage(owner, IDD_BORDER_PAGE2, RStyleSheet::kObjectAttributes) {}

RStylePicturePage::RStylePicturePage(RDefineStyleDialog* owner) : RStylePage(owner) {
  if (m_dialog.Create(IDD_STYLE_PICTURE_PAGE, owner)) m_window = &m_dialog;
}

// The window is closed here explicitly, before the member and the base class go, and m_window is
// cleared so that it does not point at a destroyed member.
RStylePicturePage::~RStylePicturePage() {
  if (m_dialog.m_hWnd != nullptr) m_dialog.DestroyWindow();
  m_window = nullptr;
}

void RStylePicturePage::LoadStyleIntoPage(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return;
  // Crop and shrink are two buttons for one three-state flag: off checks crop, on checks shrink,
  // and mixed leaves both clear.
  const int shrink = style->flags[RStyleSheet::kShrink].Get();
  CheckDlgButton(page, IDC_STYLE_CROP, shrink == ThreeState::kOff ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_STYLE_SHRINK, shrink == ThreeState::kOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_STYLE_STRETCH, CheckOf(style->flags[RStyleSheet::kStretch]));
  CheckDlgButton(page, IDC_STYLE_ALLOW_DRAWING, CheckOf(style->flags[RStyleSheet::kAllowDrawing]));
}

RStyleSheet* RStylePicturePage::SavePageToStyle(RStyleSheet* style) {
  HWND page = m_dialog.m_hWnd;
  if (page == nullptr || style == nullptr) return style;
  const bool crop = IsDlgButtonChecked(page, IDC_STYLE_CROP) == BST_CHECKED;
  const bool shrink = IsDlgButtonChecked(page, IDC_STYLE_SHRINK) == BST_CHECKED;
  // The reverse of the load: crop gives 0, shrink 1 and neither -1. Crop wins if both are checked.
  style->flags[RStyleSheet::kShrink] = ThreeState(crop ? 0 : shrink ? 1 : -1);
  style->flags[RStyleSheet::kStretch] = StateOfCheck(page, IDC_STYLE_STRETCH);
  style->flags[RStyleSheet::kAllowDrawing] = StateOfCheck(page, IDC_STYLE_ALLOW_DRAWING);
  return style;
}

// Works on the panel attributes, so its colours, width and borders stay apart from those of the
// lines page, which edits the object attributes of the same sheet.
RStyleBackgroundPage::RStyleBackgroundPage(RDefineStyleDialog* owner)
    : RStyleBorderPage(owner, IDD_BORDER_PAGE, RStyleSheet::kPanelAttributes) {}
