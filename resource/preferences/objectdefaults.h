// The defaults a newly drawn view object receives (colours, pen, the data and label fonts, borders,
// label position, the field defaults and the design grid), read from the program's settings.
#pragma once

#include "wintypes.h"

struct ObjectDefaults {
  DWORD penColor;
  DWORD fillColor;
  DWORD textColor;
  DWORD shadowColor;  // kNoShadow: none
  WORD penWidth;      // view units: 320 is one point
  WORD lineStyle;
  DWORD fontSize;  // twentieths of a point
  WORD fontFace;   // index into the program font table (fonttable.h)
  WORD fontStyle;
  DWORD labelFontSize;
  WORD labelFontFace;
  WORD labelFontStyle;
  WORD borders;
  WORD labelPosition;
  WORD checkBoxType;
  WORD pictureFlags;
  WORD fieldType;
  WORD readOnly;
  WORD grid;  // kGridInches: the unit is the inch, else the centimetre; low 12 bits the divisions
};

inline constexpr DWORD kNoShadow = 0xFF000000;
inline constexpr WORD kGridInches = 0x1000;
inline constexpr WORD kGridDivisionMask = 0x0FFF;

// Fills every member but the line style from the settings, each absent key giving its default.
void LoadObjectDefaults(ObjectDefaults* defaults);
