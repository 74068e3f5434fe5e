// The printer of WIN.INI's "device=": its names at the commas, the DEVMODE a view keeps across a
// printer change, page metrics in view units from a printer with and without GETPHYSPAGESIZE, and the
// mailing-label layout check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/profile.h"
#include "utils/measures.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/printing_ids.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

// Follows a printer from its profile entry to the geometry of a view, comparing rectangles as text
// so that a mismatch shows all four edges. The PrinterSetup tests first choose a printer with Use,
// then compute its page, create view records, exchange DEVMODE blocks or check label layouts
// against it. The chosen printer is state shared by the whole program, so the fixture selects the
// PDF printer again after each test. Entry parsing and rectangle intersection need no window and
// run as plain tests.
std::string Text(const LongRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A missing driver or port empties the device name too, while the other parts keep what was found:
// "Laser,HPPCL" gives "", "HPPCL" and "". Text after a third comma is dropped.
TEST(PrinterEntry, TheNamesStandAtTheCommasAndAnEmptyPartLeavesNoPrinter) {
  const struct {
    const char* entry;
    const char* device;
    const char* driver;
    const char* port;
  } cases[] = {
      {"Velquist PDF,PDF,PDF:", "Velquist PDF", "PDF", "PDF:"},
      {"Laser,HPPCL,LPT1:,extra", "Laser", "HPPCL", "LPT1:"},
      {"Laser,,LPT1:", "", "", "LPT1:"},
      {"Laser,HPPCL", "", "HPPCL", ""},
      {"", "", "", ""},
      {"Velquist PDF,PDF,out/print.pdf", "Velquist PDF", "PDF", "out/print.pdf"},
  };
  for (const auto& c : cases) {
    PrinterNames names{};
    ParsePrinterEntry(c.entry, &names);
    EXPECT_STREQ(names.text, c.device) << c.entry;
    EXPECT_STREQ(names.driver, c.driver) << c.entry;
    EXPECT_STREQ(names.port, c.port) << c.entry;
  }
}

// A printer of the tests' that knows no GETPHYSPAGESIZE and has no "EXTDEVICEMODE".
int NoPageSize(int escape, int inCount, LPCSTR inData, LPVOID, BOOL* handled) {
  *handled = (escape == QUERYESCSUPPORT && inCount >= 2 && ReadLE16(inData) == GETPHYSPAGESIZE) ||
             escape == GETPHYSPAGESIZE;
  // With handled set, 0 is the driver's own "not supported"; escapes other than the two tested
  // above are reported as not handled.
  return 0;
}
PrinterDriverEntry NoPageSizeEntry(LPCSTR entry) {
  return std::strcmp(entry, "Control") == 0 ? reinterpret_cast<PrinterDriverEntry>(&NoPageSize) : nullptr;
}

class PrinterSetup : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    RegisterPrinterDriver("NOSIZE.DRV", &NoPageSizeEntry);
  }
  void TearDown() override {
    // Move off the test printer before its driver is unregistered, so that the default printer
    // does not name a driver that is gone.
    Use(kPdfPrinterEntry);
    RegisterPrinterDriver("NOSIZE.DRV", nullptr);
    ReportWindow::TearDown();
  }
  static void Use(LPCSTR entry) {
    WriteProfileString("windows", "device", entry);
    SetupDefaultPrinter(0, 1);
  }
  // Returns the page and fills printable, checking on the way that the extent reaches 4800 units
  // past the page's right edge. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  static LongRect Page(LongRect* printable) {
    const WORD screen[2] = {96, 96};
    WORD resolution[2] = {};
    LongRect page{};
    LongSize extent{};
    ComputePageMetrics(kViewReport, nullptr, screen, resolution, &page, &extent, printable, FALSE);
    EXPECT_EQ(extent.cx, page.right + 4800);
    return page;
  }
};

TEST_F(PrinterSetup, ThePdfPrinterPrintsLetterLessAQuarterInchAllRound) {
  Use(kPdfPrinterEntry);
  EXPECT_EQ(PrinterKind, kPrinterKindDevModes);
  LongRect printable{};
  const LongRect page = Page(&printable);
  // Letter is 8.5 × 11 inches, at 23040 units an inch 195840 × 253440. The page starts 960 units
  // from the left, so its right edge is 196800.
  EXPECT_EQ(Text(page), Text(LongRect{960, 0, 960 + 195840, 253440}));
  const LONG quarter = kInch / 4;
  EXPECT_EQ(Text(printable),
            Text(LongRect{960 + quarter, quarter, 960 + 195840 - quarter, 253440 - quarter}));
}

TEST_F(PrinterSetup, WithoutGetPhysPageSizeThePageIsLetterAndAllOfItPrints) {
  Use("No size,NOSIZE,PDF:");
  EXPECT_EQ(PrinterKind, kPrinterKindNoDevModes) << "a driver without EXTDEVICEMODE";
  LongRect printable{};
  const LongRect page = Page(&printable);
  EXPECT_EQ(Text(page), Text(LongRect{960, 0, 196800, 253440}));
  EXPECT_EQ(Text(printable), Text(page));
}

// A new view takes the current printer's page and printable area, its body inset by the larger
// unprintable margin, and a copy of the printer's settings when the driver hands them out.
TEST_F(PrinterSetup, ANewViewTakesItsPageAndSettingsFromTheCurrentPrinter) {
  ASSERT_TRUE(OpenPeople(3));
  const LONG quarter = kInch / 4;
  const LongRect letter{960, 0, 960 + 195840, 253440};
  const struct {
    LPCSTR printer;
    LongRect printable;
    bool settings;
  } cases[] = {
      {kPdfPrinterEntry, LongRect{960 + quarter, quarter, letter.right - quarter, letter.bottom - quarter},
       true},
      {"No size,NOSIZE,PDF:", letter, false},
  };
  for (const auto& c : cases) {
    // The printer has to be chosen before the record is created, since the record takes its page
    // and settings at creation.
    Use(c.printer);
    SetCurrentView(child_);
    HANDLE handle = CreateViewRecord(Document(), kViewReport, nullptr);
    ASSERT_NE(handle, nullptr) << c.printer;
    const ViewRecord* v = LockViewRecord(handle);
    EXPECT_EQ(Text(v->pageRect), Text(letter)) << c.printer;
    EXPECT_EQ(Text(v->printableRect), Text(c.printable)) << c.printer;
    // The PDF printer's margins are equal on all sides, so an inset by the larger one gives
    // exactly the printable area; without margins both are the whole page.
    EXPECT_EQ(Text(v->bodyRect), Text(c.printable)) << c.printer;
    DEVMODE mode{};
    EXPECT_EQ(ReadDevModeBlock(v->printerSetup, &mode) != FALSE, c.settings) << c.printer;
    if (c.settings) {
      EXPECT_STREQ(mode.dmDeviceName, "Velquist PDF");
    }
    UnlockViewRecord(handle);
  }
}

TEST_F(PrinterSetup, AViewKeepsItsSettingsOnItsPrinterAndOnlyItsOrientationOnAnother) {
  Use(kPdfPrinterEntry);
  DEVMODE mine{};
  std::strcpy(mine.dmDeviceName, "Velquist PDF");
  mine.dmSize = DEVMODE_STORED_SIZE;
  mine.dmFields = DM_ORIENTATION | DM_COPIES;
  mine.dmOrientation = DMORIENT_LANDSCAPE;
  mine.dmCopies = 4;
  HGLOBAL block = NewDevModeBlock(mine);
  // Null means the block was left alone. Otherwise the handle, passed by address, afterwards gives
  // the printer's settings, so the test reads the block again after each call.
  EXPECT_EQ(GetPrinterDevMode(&block), nullptr) << "the same device: nothing changes";
  DEVMODE read{};
  ASSERT_TRUE(ReadDevModeBlock(block, &read));
  EXPECT_EQ(read.dmCopies, 4);
  std::strcpy(mine.dmDeviceName, "Another printer");
  GlobalFree(block);
  block = NewDevModeBlock(mine);
  // The device name decides: "Another printer" is not the current one, so landscape is carried
  // over while the 4 copies fall back to 1.
  ASSERT_NE(GetPrinterDevMode(&block), nullptr);
  ASSERT_TRUE(ReadDevModeBlock(block, &read));
  EXPECT_STREQ(read.dmDeviceName, "Velquist PDF");
  EXPECT_EQ(read.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(read.dmCopies, 1) << "the driver's defaults";
  GlobalFree(block);
  // A block whose record claims more than it holds is replaced by the printer's.
  BYTE bytes[DEVMODE_STORED_SIZE] = {};
  WriteStoredDevMode(mine, bytes);
  // Offset 36 is dmSize in a stored ANSI DEVMODE, after the 32-byte name and two WORDs.
  WriteLE16(bytes + 36, 2000);
  block = GlobalAlloc(GMEM_MOVEABLE, sizeof bytes);
  std::memcpy(GlobalLock(block), bytes, sizeof bytes);
  GlobalUnlock(block);
  ASSERT_NE(GetPrinterDevMode(&block), nullptr);
  ASSERT_TRUE(ReadDevModeBlock(block, &read));
  EXPECT_EQ(read.dmSize, DEVMODE_STORED_SIZE);
  GlobalFree(block);
}

TEST_F(PrinterSetup, LabelLayoutsAreCheckedAgainstThePrintablePage) {
  Use(kPdfPrinterEntry);
  // Thousandths of an inch.
  const struct {
    const char* name;
    // Three labels need 3 × 2.625 + 2 × 0.125 = 8.125 inches and pass; four need 10.875, more than
    // the 8.5-inch sheet. Thirty one-inch rows likewise exceed its 11 inches.
    WORD across, down, width, height, left, top, gap;
    UINT message;
  } cases[] = {
      {"three 2.625-inch labels with 0.125-inch gaps", 3, 10, 2625, 1000, 187, 500, 125, 0},
      {"four of them do not fit", 4, 10, 2625, 1000, 187, 500, 125, IDS_LABELS_TOO_MANY_ACROSS},
      {"eleven half-inch labels across", 11, 10, 500, 500, 0, 500, 0, IDS_LABELS_ACROSS_LIMIT},
      {"a label 0.09 inch wide", 1, 1, 90, 1000, 0, 500, 0, IDS_LABEL_TOO_NARROW},
      {"a label 0.09 inch high", 1, 1, 1000, 90, 0, 500, 0, IDS_LABEL_TOO_SHORT},
      {"too many down", 1, 30, 1000, 1000, 0, 500, 0, IDS_LABELS_TOO_MANY_DOWN},
  };
  for (const auto& c : cases) {
    LabelLayoutCheck layout{kViewMailingLabels, nullptr, c.across, c.down, 0, kUnitInch1000, c.width,
                            c.height,           c.left,  c.top,    c.gap,  0};
    int first = 0;
    int second = 0;
    EXPECT_EQ(CheckLabelLayout(layout, &first, &second), c.message) << c.name;
    // Eleven half-inch labels take only 5.5 inches, so it is the count that is refused, and first
    // brings back the limit of ten.
    if (c.message == IDS_LABELS_ACROSS_LIMIT) {
      EXPECT_EQ(first, 10) << c.name;
    }
  }
}

TEST(LongRects, RectanglesThatOnlyTouchDoNotOverlap) {
  // Starts with recognizable values to show that a failed intersection leaves the output
  // untouched.
  LongRect out{1, 2, 3, 4};
  EXPECT_EQ(IntersectLongRect(&out, LongRect{0, 0, 10, 10}, LongRect{10, 0, 20, 10}), 0);
  EXPECT_EQ(Text(out), Text(LongRect{1, 2, 3, 4}));
  // The overlap takes the larger left and top and the smaller right and bottom: 5, 0, 10, 5.
  EXPECT_EQ(IntersectLongRect(&out, LongRect{0, 0, 10, 10}, LongRect{5, -5, 20, 5}), 1);
  EXPECT_EQ(Text(out), Text(LongRect{5, 0, 10, 5}));
}

}  // namespace
