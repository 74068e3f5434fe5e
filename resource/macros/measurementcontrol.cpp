/*
 * Reads a typed length from a page's edit, converts it to the page's unit and has the sample
 * redrawn.
 */
#include "resource/macros/measurementcontrol.h"

#include "resource/framework/controlrects.h"
#include "user.h"
#include "utils/measures.h"
#include "utils/message.h"

namespace {

// The text of a length is read this long at most.
constexpr int kMeasurementRoom = 41;

}  // namespace

void RedrawMeasurementSample(HWND page) {
  if (!GetDlgItem(page, kMeasurementSampleControl)) return;
  const RECT client = ControlRectInClient(page, kMeasurementSampleControl);
  InvalidateRect(page, &client, TRUE);
}

BOOL ReadMeasurementControl(HWND page, int controlId, WORD unit, SHORT* value) {
  HWND edit = GetDlgItem(page, controlId);
  char text[kMeasurementRoom] = "";
  if (edit) GetWindowText(edit, text, sizeof text);
  Measure m = 0;
  // A missing edit is refused like a bad text, with the message but without selection or focus.
  if (!edit || !ParseMeasure(text, &m)) {
    ShowMessage(kInvalidMeasurementMessage, kMessageOk | kMessageIconHand);
    if (edit) {
      SendMessage(edit, EM_SETSEL, 0, -1);
      SetFocus(edit);
    }
    return FALSE;
  }
  // A Measure carries its own unit, so the typed unit may differ from the page's. With a null
  // value the call only checks the text.
  if (value) *value = MeasureValue(ConvertMeasure(MeasureUnit(m), MeasureValue(m), unit));
  RedrawMeasurementSample(page);
  return TRUE;
}
