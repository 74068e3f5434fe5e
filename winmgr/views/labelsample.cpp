/*
 * Carries the label layout page's typed values into its record and draws the sheet they describe.
 * Edit changes and the tractor box write to page->record, and painting reads that same record, so
 * the sample shows the values accepted so far rather than the text in the edits.
 * PaintLabelLayoutPage works out which part of the sample needs repainting and hands it to
 * PaintLabelSample, which also asks ValidateLabelLayout whether the sheet fits.
 */
#include "winmgr/views/labelsample.h"

#include "gdi.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/framework/controlrects.h"
#include "resource/macros/measurementcontrol.h"
#include "user.h"
#include "utils/measures.h"
#include "utils/message.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// The sample's scale: dialog base units over these.
constexpr int kSampleAcross = 37;
constexpr int kSampleDown = 74;
// The edits a tractor feed leaves no meaning to.
constexpr int kSheetOnlyEdits[] = {IDC_LABEL_LAYOUT_TOP_MARGIN, IDC_LABEL_LAYOUT_VERT_GAP,
                                   IDC_LABEL_LAYOUT_DOWN};

// The counts are read as unsigned numbers; a text that is none is refused as a length is.
BOOL ReadLabelCount(LabelLayoutPage* page, int id, WORD* count) {
  BOOL read = FALSE;
  const UINT n = GetDlgItemInt(page->window, id, &read, FALSE);
  // The upper limit keeps a count within a signed 16-bit value. *count is written only past this
  // test, so a refused text leaves the record as it was.
  if (!read || n > 0x7FFF) {
    ShowMessage(kInvalidMeasurementMessage, kMessageOk | kMessageIconHand);
    HWND edit = GetDlgItem(page->window, id);
    SendMessage(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return FALSE;
  }
  *count = static_cast<WORD>(n);
  return TRUE;
}

}  // namespace

BOOL OnLabelLayoutEditChange(LabelLayoutPage* page, int controlId) {
  LabelPageRecord& r = page->record;
  // A unit of 0 falls back to kUnitInch1000, as in PaintLabelSample, so lengths are read and drawn
  // in one unit.
  const WORD unit = r.unit ? r.unit : kUnitInch1000;
  switch (controlId) {
    case IDC_LABEL_LAYOUT_HEIGHT:
      return ReadMeasurementControl(page->window, controlId, unit, &r.height);
    case IDC_LABEL_LAYOUT_LEFT_MARGIN:
      return ReadMeasurementControl(page->window, controlId, unit, &r.leftMargin);
    case IDC_LABEL_LAYOUT_ACROSS: {
      WORD across = 0;
      if (!ReadLabelCount(page, controlId, &across)) return FALSE;
      r.columns = across;
      // 3 across gives columns 3 and storedColumns 2; 0 stays 0, since 0 - 1 would wrap to 65535
      // in a WORD.
      r.storedColumns = static_cast<WORD>(across ? across - 1 : 0);
      break;
    }
    case IDC_LABEL_LAYOUT_DOWN:
      if (!ReadLabelCount(page, controlId, &r.rows)) return FALSE;
      break;
    default:
      return FALSE;
  }
  RedrawMeasurementSample(page->window);
  return TRUE;
}

void OnTractorFeed(LabelLayoutPage* page) {
  const bool tractor = IsDlgButtonChecked(page->window, IDC_LABEL_LAYOUT_TRACTOR) == BST_CHECKED;
  page->record.feed = tractor ? 1 : 0;
  if (tractor)
    page->record.flags |= kLabelRecordTractor;
  else
    page->record.flags &= static_cast<WORD>(~kLabelRecordTractor);
  for (int id : kSheetOnlyEdits) EnableWindow(GetDlgItem(page->window, id), tractor ? FALSE : TRUE);
}

void PaintLabelLayoutPage(LabelLayoutPage* page) {
  RECT update{};
  // Asked before BeginPaint, which validates the window and leaves no update rectangle to read.
  // The sample is drawn after EndPaint, through a DC of its own.
  const BOOL some = GetUpdateRect(page->window, &update, FALSE);
  PAINTSTRUCT ps{};
  BeginPaint(page->window, &ps);
  EndPaint(page->window, &ps);
  if (!some) return;
  const RECT sample = ControlRectInClient(page->window, kLabelSampleControl);
  RECT clip{};
  if (IntersectRect(&clip, &sample, &update)) PaintLabelSample(sample, clip, page);
}

void PaintLabelSample(const RECT& sample, const RECT& clip, const LabelLayoutPage* page) {
  HDC dc = GetDC(page->window);
  if (!dc) return;
  const int saved = SaveDC(dc);
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  const bool fits = ValidateLabelLayout(TRUE, LabelSheetCheck(page->viewKind, page->record.devMode,
                                                              RecordSheet(page->record))) != 0;
  SelectObject(dc, fits ? GetStockObject(BLACK_PEN) : red);
  const LONG units = GetDialogBaseUnits();
  const int baseX = LOWORD(units);
  const int baseY = HIWORD(units);
  // The clip rectangle is in client pixels, so it is applied before the origin and the mapping
  // mode change.
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, sample.left, sample.top, sample.right, sample.bottom);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  SetViewportOrgEx(dc, sample.left, sample.top, nullptr);
  const LabelPageRecord& r = page->record;
  SetMapMode(dc, r.unit ? r.unit : kUnitInch1000);
  LONG y = r.topMargin;
  for (WORD row = 0; row < r.rows; ++row) {
    LONG x = r.leftMargin;
    for (WORD column = 0; column < r.columns; ++column) {
      // The metric and inch mapping modes have y pointing up, hence the negated y. With base units
      // of 8 by 16, a length of 1000 becomes 1000 * 8 / 37 = 216 across and 1000 * 16 / 74 = 216
      // down, the same scale both ways.
      Rectangle(dc, MulDivRound(x, baseX, kSampleAcross), MulDivRound(-y, baseY, kSampleDown),
                MulDivRound(x + r.width, baseX, kSampleAcross),
                MulDivRound(-(y + r.height), baseY, kSampleDown));
      x += r.width + r.horizGap;
    }
    y += r.height + r.vertGap;
  }
  // Selects the DC's first pen again, so red is in no DC when it is deleted.
  RestoreDC(dc, saved);
  DeleteObject(red);
  ReleaseDC(page->window, dc);
}
