/*
 * Fills style sheets and object styles from ready values, from the settings or from a panel's
 * attributes. ConstructDefaultStyleSheet gathers the settings into a StyleSheetValues and passes
 * it to ConstructStyleSheetFromValues, which unpacks the style words and the label byte and then
 * fills in empty faces. ConstructPanelStyleSheet takes another way: it resets the sheet, leaves
 * most of it not given and lets ConstructObjectStyleFromPanel fill the panel half. The results go
 * into objects the caller provides.
 */
#include "datamgr/styles/stylesheets.h"

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/stylevalues.h"
#include "utils/settings.h"

namespace {

constexpr LONG kWhite = 0x00FFFFFF;
constexpr LONG kNoShadowColour = static_cast<LONG>(kNoColour);
constexpr WORD kDefaultFontStyle = 16;
constexpr WORD kDefaultFontSize = 12;
constexpr WORD kDefaultLabelFontSize = 10;
// 32 is 0x20, the shown bit with no placement bits, so by default a label is shown above its
// field.
constexpr WORD kDefaultLabelByte = 32;

ThreeState StateOfBit(WORD flags, WORD bit) {
  return ThreeState((flags & bit) ? 1 : 0);
}

// An empty face takes the settings' face, else the default face's name.
void FillInFace(UINT keyId, RFont* font) {
  // A face that came with the values wins; the settings are read just for an empty one.
  if (GetStringText(font->face)[0]) return;
  char name[kFaceNameSize + 1] = {};
  ReadIniString(keyId, "", name, sizeof name);
  AssignStringText(font->face, name[0] ? name : GetFontFaceName(GetDefaultFontIndex()));
}

}  // namespace

void InitUnsetObjectStyle(RObjectStyle* style) {
  *style = RObjectStyle{};
  // The reset leaves a width of 0, and this constructor puts in the default pen width. The width
  // is still not given, as setFlags stays 0, but it is ready for a caller that sets the flag
  // later.
  style->borderWidth = RBorderWidth(WORD{0});
}

void ConstructStyleSheetFromValues(const StyleSheetValues& v, RStyleSheet* sheet) {
  sheet->basedOn = v.basedOn;
  // Only the label's placement is marked as given; the picture keeps the codes 0, 0 without its
  // flag.
  sheet->placementFlags = RStyleSheet::kLabelGiven;
  sheet->flags[RStyleSheet::kReadOnly] = ThreeState(v.readOnly);
  sheet->flags[RStyleSheet::kShrink] = StateOfBit(v.pictureFlags, kPictureShrink);
  sheet->flags[RStyleSheet::kStretch] = StateOfBit(v.pictureFlags, kPictureStretch);
  sheet->flags[RStyleSheet::kAllowDrawing] = StateOfBit(v.pictureFlags, kPictureAllowDrawing);
  sheet->picture = RPicturePos();
  sheet->label = RLabelPos(v.labelByte);
  // A null face becomes an empty string, which FillInFace replaces below, so those calls must come
  // after both fonts are built.
  sheet->dataFont = RFont(RString(v.dataFace ? v.dataFace : ""), v.dataSize, v.dataStyle);
  sheet->labelFont = RFont(RString(v.labelFace ? v.labelFace : ""), v.labelSize, v.labelStyle);
  FillInFace(IDS_KEY_DEFAULT_FONT_NAME, &sheet->dataFont);
  FillInFace(IDS_KEY_DEFAULT_LABEL_FONT_NAME, &sheet->labelFont);
  // Both pointers must be set, as they are followed without a test. The styles are copied, so the
  // caller may pass locals.
  sheet->styles[RStyleSheet::kObjectAttributes] = *v.objectAttributes;
  sheet->styles[RStyleSheet::kPanelAttributes] = *v.panelAttributes;
  AssignStringText(sheet->name, v.name);
}

void ConstructDefaultStyleSheet(LPCSTR name, RStyleSheet* sheet) {
  RObjectStyle objects;
  InitUnsetObjectStyle(&objects);
  RObjectStyle panel;
  InitUnsetObjectStyle(&panel);
  const auto pen = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_PEN_COLOR, 0));
  // This also makes the border width count as given, with the default pen width that
  // InitUnsetObjectStyle stored. The objects' style keeps its flags at 0 and so leaves every
  // attribute alone.
  panel.setFlags = RObjectStyle::kAllGiven;
  panel.colours[RObjectStyle::kFill] = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_FILL_COLOR, kWhite));
  panel.colours[RObjectStyle::kPen] = pen;
  panel.colours[RObjectStyle::kShadow] =
      static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_SHADOW_COLOR, kNoShadowColour));
  panel.colours[RObjectStyle::kText] = pen;
  panel.colours[RObjectStyle::kLabelText] = pen;
  // The key's own default (the one new objects take), not no borders at all.
  panel.border = RBorder(ReadIniInt(IDS_KEY_DEFAULT_BORDERS, RBorder::kBottom));
  // Zeroing leaves both faces null, which is how the face names come to be taken from the
  // settings.
  StyleSheetValues v{};
  v.name = name;
  v.basedOn = kNoStyleId;
  v.objectAttributes = &objects;
  v.panelAttributes = &panel;
  v.readOnly = ReadIniInt(IDS_KEY_DEFAULT_READ_ONLY, 0);
  v.dataSize = static_cast<SHORT>(ReadIniInt(IDS_KEY_DEFAULT_FONT_SIZE, kDefaultFontSize));
  v.dataStyle = FillInFontWeight(ReadIniInt(IDS_KEY_DEFAULT_FONT_STYLE, kDefaultFontStyle));
  v.labelByte = static_cast<BYTE>(ReadIniInt(IDS_KEY_DEFAULT_LABEL_POSITION, kDefaultLabelByte));
  v.labelSize = static_cast<SHORT>(ReadIniInt(IDS_KEY_DEFAULT_LABEL_FONT_SIZE, kDefaultLabelFontSize));
  v.labelStyle = FillInFontWeight(ReadIniInt(IDS_KEY_DEFAULT_LABEL_FONT_STYLE, kDefaultFontStyle));
  v.pictureFlags = ReadIniInt(IDS_KEY_DEFAULT_PICTURE_FLAGS, 0);
  ConstructStyleSheetFromValues(v, sheet);
}

void ConstructObjectStyleFromPanel(const PanelAttributes& panel, WORD borderSides, RObjectStyle* style) {
  *style = RObjectStyle{};
  // The text and label text colours are left out, so their zeros don't stand for black, and the
  // label-outside state stays mixed.
  style->setFlags = RObjectStyle::kColour1 | RObjectStyle::kColour2 | RObjectStyle::kColour3 |
                    RObjectStyle::kBorderWidthSet | RObjectStyle::kBorderSet;
  style->borderWidth = RBorderWidth(panel.lineWidth, panel.lineStyle);
  // Only bits 0 to 4 are kept: 0x2F becomes 0x0F, the four sides without the baseline.
  style->border = RBorder(borderSides);
  style->colours[RObjectStyle::kFill] = panel.fillColour;
  style->colours[RObjectStyle::kPen] = panel.lineColour;
  style->colours[RObjectStyle::kShadow] = panel.shadowColour;
}

// The reset also clears the name, the parent and the placement flags, so the label position set
// below is held but not marked as given.
void ConstructPanelStyleSheet(const PanelAttributes& panel, WORD borderSides, RStyleSheet* sheet) {
  *sheet = RStyleSheet();
  for (ThreeState& flag : sheet->flags) flag = ThreeState(0);
  sheet->label = RLabelPos(RLabelPos::kShown);
  // Both fonts stay without a face or a size, since FillInFace is not called here. Style word 0
  // still sets strikeout and underline to off, not to mixed.
  sheet->dataFont = RFont(RString(), RFont::kSizeNotSet, 0);
  sheet->labelFont = RFont(RString(), RFont::kSizeNotSet, 0);
  InitUnsetObjectStyle(&sheet->styles[RStyleSheet::kObjectAttributes]);
  // The panel half is filled from the attributes, while the object half above gives nothing.
  ConstructObjectStyleFromPanel(panel, borderSides, &sheet->styles[RStyleSheet::kPanelAttributes]);
}
