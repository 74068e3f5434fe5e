// A label view of the 3 by 10 sheet in the preview of a real window (Xvfb with openbox, through
// labelview_xvfb.sh): the screen is kept for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using namespace reporttest;

class LabelPreview : public ReportWindow {};

TEST_F(LabelPreview, ShownOnARealDisplay) {
  // The picture's path comes from the variable itself; without it or without a display the test is
  // skipped rather than failed.
  const char* png = std::getenv("VELQ_LABEL_XVFB");
  if (!png || !std::getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_LABEL_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  // The device entry is written before the printer setup is called, so that it is already in place
  // when the setup runs.
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  ASSERT_TRUE(OpenPeople(45));
  HANDLE view = AddView(kViewMailingLabels, 11 * kInch, kInch);
  ViewRecord* v = LockViewRecord(view);
  // The page gets its 8.5 by 11 inches before the sheet is applied, and the label's rectangle is
  // read only after both.
  PageOf(v, 8 * kInch + kInch / 2, 11 * kInch);
  ApplyLabelSheet(v, LabelDefinition{0, 2, 10, 0, kUnitInch1000, 2575, 990, 190, 510, 157, 11}, nullptr);
  // A copy, because the object is placed from it after the record is unlocked.
  const LongRect label = v->mainLayout->rect;
  UnlockViewRecord(view);
  TestObject* name =
      AddObject(view, kPlacementRepeatedBody,
                LongRect{label.left + kInch / 8, label.top + kInch / 8, label.right, label.top + kInch / 2});
  // Only painting is answered, with 1; every other message gets 0. A missing context or record
  // prints as "Label 0".
  name->answer = [](ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) -> LRESULT {
    if (message != kObjectPaint) return 0;
    auto* context = reinterpret_cast<WalkContext*>(parameter);
    const DWORD id = context && context->record ? IdOf(context->record) : 0;
    const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
    const std::string text = "Label " + std::to_string(id);
    TextOut(DrawingDC, r.left, r.top, text.c_str(), static_cast<int>(text.size()));
    return 1;
  };
  Show(view);
  // The capture must come while the backend is still set; it is taken away on the next line.
  EXPECT_EQ(PreviewAndCapture(png), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
