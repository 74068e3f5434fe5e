#include "resource/preferences/objectdefaults.h"

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"
#include "resource/preferences/objectdefaults_ids.h"
#include "utils/errreport.h"
#include "utils/intl.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

constexpr SHORT kFewestPoints = 1;
constexpr SHORT kMostPoints = 400;

// Points from the settings, kept in range; twentieths of a point. A size out of range is put right in
// the settings too, and the user told (the message names the range and the size it became).
DWORD FontSize(UINT keyId, SHORT fallback, UINT resetMessage) {
  SHORT points = static_cast<SHORT>(ReadIniInt(keyId, fallback));
  if (points < kFewestPoints || points > kMostPoints) {
    points = fallback;
    WriteIniInt(keyId, points);
    ErrorInfo info{};
    info.code = static_cast<int16_t>(resetMessage);
    info.messageId = static_cast<uint16_t>(resetMessage);
    info.detailWord = static_cast<uint16_t>(fallback);
    ReportError(&info);
  }
  return static_cast<DWORD>(points) * 20;
}

// The installed face of that name; none, or a name not installed, takes the default face.
WORD Face(UINT keyId) {
  char name[kFaceNameSize + 1] = {};
  ReadIniString(keyId, "", name, sizeof name);
  return name[0] ? FindFontFaceIndex(name, kDefaultFontFlags) : GetDefaultFontIndex();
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
  d->fontSize = FontSize(IDS_KEY_DEFAULT_FONT_SIZE, 12, IDS_NOTE_1_TO_400_FIRST);
  d->labelFontFace = Face(IDS_KEY_DEFAULT_LABEL_FONT_NAME);
  d->labelFontStyle = FillInFontWeight(ReadIniInt(IDS_KEY_DEFAULT_LABEL_FONT_STYLE, 16));
  d->labelFontSize = FontSize(IDS_KEY_DEFAULT_LABEL_FONT_SIZE, 10, IDS_NOTE_1_TO_400_SECOND);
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
