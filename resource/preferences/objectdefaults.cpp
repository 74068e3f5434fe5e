#include "resource/preferences/objectdefaults.h"

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"
#include "resource/preferences/objectdefaults_ids.h"
#include "utils/intl.h"
#include "utils/settings.h"

namespace {

// Points from the settings, kept in range; twentieths of a point.
DWORD FontSize(UINT keyId, WORD fallback) {
  WORD points = ReadIniInt(keyId, fallback);
  if (points < 1 || points > 400) {
    points = fallback;
    WriteIniInt(keyId, static_cast<SHORT>(points));
  }
  return DWORD{points} * 20;
}

// The installed face of that name; a name not installed (or none) takes the default face, which the
// swiss substitutes give.
WORD Face(UINT keyId) {
  char name[kFaceNameSize + 1] = {};
  ReadIniString(keyId, "", name, sizeof name);
  return FindFontFaceIndex(name, kDefaultFontFlags);
}

}  // namespace

void LoadObjectDefaults(ObjectDefaults* d) {
  d->fillColor = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_FILL_COLOR, 0x00FFFFFF));
  d->penColor = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_PEN_COLOR, 0));
  d->textColor = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_TEXT_COLOR, static_cast<LONG>(d->penColor)));
  d->shadowColor =
      static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_SHADOW_COLOR, static_cast<LONG>(kNoShadow)));
  d->penWidth = GetDefaultPenWidth();
  d->fontFace = Face(IDS_KEY_DEFAULT_FONT_NAME);
  d->fontStyle = FillInFontWeight(ReadIniInt(IDS_KEY_DEFAULT_FONT_STYLE, 16));
  d->fontSize = FontSize(IDS_KEY_DEFAULT_FONT_SIZE, 12);
  d->labelFontFace = Face(IDS_KEY_DEFAULT_LABEL_FONT_NAME);
  d->labelFontStyle = FillInFontWeight(ReadIniInt(IDS_KEY_DEFAULT_LABEL_FONT_STYLE, 16));
  d->labelFontSize = FontSize(IDS_KEY_DEFAULT_LABEL_FONT_SIZE, 10);
  d->borders = ReadIniInt(IDS_KEY_DEFAULT_BORDERS, 2);
  d->labelPosition = ReadIniInt(IDS_KEY_DEFAULT_LABEL_POSITION, 32);
  d->checkBoxType = ReadIniInt(IDS_KEY_DEFAULT_CHECKBOX_TYPE, 0);
  d->pictureFlags = ReadIniInt(IDS_KEY_DEFAULT_PICTURE_FLAGS, 0);
  d->fieldType = ReadIniInt(IDS_KEY_DEFAULT_FIELD_TYPE, 0);
  d->readOnly = ReadIniInt(IDS_KEY_DEFAULT_READ_ONLY, 0);
  d->grid = ReadIniInt(IDS_KEY_DEFAULT_GRID, 0);
  if (d->grid == 0) {
    const IntlSettings* intl = GetIntlSettings();
    d->grid = (intl && intl->measure != 0) ? static_cast<WORD>(kGridInches | 12) : WORD{10};
  }
}
