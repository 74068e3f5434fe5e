// Named styles made from values: from the values a template or a dialog gives, from the settings (the
// "Normal" style every document starts with, and a new style of the Named Styles dialog), and from
// the drawing attributes and border sides of a panel.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// Nothing given, label-outside mixed, line style 0 of the settings' width, no borders.
void InitUnsetObjectStyle(RObjectStyle* style);

// The values a named style is made from. Fonts come as face, size in points and a packed font style
// word; picture flags as the drawing attributes keep them (bit 0 allow drawing, bit 2 shrink, bit 3
// stretch).
struct StyleSheetValues {
  LPCSTR name;
  LONG basedOn;
  const RObjectStyle* objectAttributes;
  const RObjectStyle* panelAttributes;
  int readOnly;
  LPCSTR dataFace;
  SHORT dataSize;
  WORD dataStyle;
  BYTE labelByte;
  LPCSTR labelFace;
  SHORT labelSize;
  WORD labelStyle;
  WORD pictureFlags;
};
// The label placement is given, the picture placement (0, 0) not; an empty data face takes
// "sDefaultFontName", and when that is empty too the default face's name; the label face likewise
// from "sDefaultLabelFontName".
void ConstructStyleSheetFromValues(const StyleSheetValues& values, RStyleSheet* sheet);

// From the settings of new objects: based on nothing, object attributes not given, the panel
// attributes' colours (the pen colour also as text and label text), width with line style 0 and
// borders, read-only, the two fonts, the label byte and the picture flags.
void ConstructDefaultStyleSheet(LPCSTR name, RStyleSheet* sheet);

// A panel's colours (fill, pen, shadow), line and border sides; text colours not given, label-outside
// mixed.
void ConstructObjectStyleFromPanel(const PanelAttributes& panel, WORD borderSides, RObjectStyle* style);
// A style of a panel alone: its states off, placements (0, 0) and a shown label above, both fonts
// empty, object attributes not given and panel attributes from the panel.
void ConstructPanelStyleSheet(const PanelAttributes& panel, WORD borderSides, RStyleSheet* sheet);

// Picture flags of the drawing attributes.
inline constexpr WORD kPictureAllowDrawing = 0x0001;
inline constexpr WORD kPictureShrink = 0x0004;
inline constexpr WORD kPictureStretch = 0x0008;
