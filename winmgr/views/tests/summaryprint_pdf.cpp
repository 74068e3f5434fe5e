// A report of ORDERS grouped by customer (GRP) with a trailing summary band that shows the sum of
// AMOUNT, printed to the PDF printer: pdftotext gives each group's total as python3-dbfread sums the
// table, and the band's value is computed once a group (a second look-up answers the same cell).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/fields/autocalcfields.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/summaryview.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using namespace reporttest;
using velqtest::ShellOutput;

// Builds a report whose trailing band holds one object, prints it and compares the totals read
// back from the PDF with sums taken from the table itself. AddGroupedReport lays out the band and
// gives its object a handler that answers two messages: the fields query binds the sum to the
// band, and each paint looks the sum up twice, tallies the result and draws it as text. The
// fixture's members carry the band's identity, the binding and the tallies between the handler and
// the test. The view must be shown before printing, because the binding is checked in between.
constexpr DWORD kGroupField = MakeFieldId(kPeople, 4);
constexpr WORD kSumKind = 2;
constexpr LONG kLine = kInch / 4;

// Filled by the paint handler: lookups goes up once a paint, though each paint calls
// GetPanelSummaryValue twice.
struct Looked {
  int lookups = 0;
  int sameCell = 0;  // second look-ups answering the first one's cell
  int uncomputed = 0;
};

class SummaryPrint : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    WriteProfileString("windows", "device", kPdfPrinterEntry);
    SetupDefaultPrinter(0, 1);
  }
  void TearDown() override {
    // Clears the output path here, so it is also dropped when a failed assertion ends the test
    // early.
    SetPrintViewOutput(nullptr);
    ReportWindow::TearDown();
  }
  // The report: a line a record, and after each customer's records a band showing their sum.
  HANDLE AddGroupedReport(DWORD sumField) {
    // The content ends an inch above the paper's foot, inside what the printer prints.
    HANDLE view = AddView(kViewReport, 10 * kInch, kLine);
    ViewRecord* v = LockViewRecord(view);
    BandEntry band{};
    band.size = kLine;
    band.summaryFlags = kBandBreaksOnField | kBandTrailing | kBandBelow;
    band.groupValue = kGroupField;
    band.namedStyle = -1;
    PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
    EXPECT_EQ(InsertLayoutBand(&placement, &band), 1);
    // InsertLayoutBand gets the repeated body as the place to insert at and hands back the new
    // band's id in the same field.
    bandId_ = placement.kind;
    layout_ = v->mainLayout;
    UnlockViewRecord(view);
    RebuildPanelTable(view);
    const LONG left = 960 + kInch / 2;
    TestObject* total = AddObject(view, bandId_, LongRect{left, kLine, 96000, 2 * kLine});
    {
      ViewRecord* locked = LockViewRecord(view);
      // The object just added is the last entry of page 0, hence count - 1; its placement is
      // pointed at the band here.
      locked->pages[0].entries[locked->pages[0].count - 1].placement =
          ObjectPlacement{bandId_, 1, locked->mainLayout};
      UnlockViewRecord(view);
    }
    total->answer = [this, sumField](ViewObjectEntry* object, WORD message, DWORD,
                                     LPARAM parameter) -> LRESULT {
      if (message == kObjectFieldsUsed) {
        // The break and the context are members because their addresses are handed on and the test
        // reads context_.ok after this call has returned.
        break_ = SummaryObjectBreak{kObjectBreakBand, layout_, FindLayoutBand(layout_, bandId_), 0, kPeople};
        context_ = SummaryKeyContext{};
        context_.objectBreak = &break_;
        reinterpret_cast<SummaryKeyRequest*>(parameter)->add(sumField, nullptr, 0, &context_);
        return 0;
      }
      if (message != kObjectPaint) return 0;
      auto* context = reinterpret_cast<WalkContext*>(parameter);
      if (!context || !context->record) return 0;
      BYTE* first = GetPanelSummaryValue(sumField, context->record);
      BYTE* again = GetPanelSummaryValue(sumField, context->record);
      ++looked_.lookups;
      if (first && first == again) ++looked_.sameCell;
      if (first && !(first[0] & 0x01)) ++looked_.uncomputed;
      double sum = 0;
      // The cell is a flag byte followed by a double at offset 1, so it is copied out rather than
      // read through a misaligned pointer. With bit 0x80 set, the sum stays 0 and prints as 0.00.
      if (first && !(first[0] & 0x80)) std::memcpy(&sum, first + 1, sizeof sum);
      const BYTE* slice = GetCurrentRecordSlice(context->record, kPeople);
      char text[64];
      std::snprintf(text, sizeof text, "Total %d %.2f", static_cast<int>(ReadLE32(slice + 1)), sum);
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      HFONT font = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
      HGDIOBJ old = SelectObject(DrawingDC, font);
      TextOut(DrawingDC, r.left, r.top, text, static_cast<int>(std::strlen(text)));
      // The font must be out of the device context before it is deleted.
      SelectObject(DrawingDC, old);
      DeleteObject(font);
      return 1;
    };
    return view;
  }
  std::string Pdf() const { return (folder_ / "totals.pdf").string(); }

  WORD bandId_ = 0;
  BandLayout* layout_ = nullptr;
  SummaryObjectBreak break_{};
  SummaryKeyContext context_{};
  Looked looked_;
};

TEST_F(SummaryPrint, EachCustomersTotalIsTheSumOfItsOrders) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  ASSERT_TRUE(OpenPeopleAs("ORDERS.DBF", 120));
  // The field id has the table in the high word and field 3 in the low word.
  const DWORD sum = GetAutoCalcField(Document(), static_cast<WORD>(kSummaryCommandFirst + kSumKind),
                                     (DWORD{kPeople} << 16) | 3);
  ASSERT_NE(sum, 0U);
  Show(AddGroupedReport(sum));
  ASSERT_EQ(context_.ok, 1) << "the band binds the sum";
  SetPrintViewOutput(Pdf().c_str());
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  ASSERT_TRUE(PrintView(child_, 0, nullptr));
  SetPrintDialogRunner(nullptr);

  // The totals as python3-dbfread sums them, in the customers' order.
  const std::string expected = ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys,collections\n"
      "s=collections.OrderedDict()\n"
      "for r in dbfread.DBF(sys.argv[1]): s[r['GRP']]=s.get(r['GRP'],0)+float(r['AMOUNT'])\n"
      "print(' '.join('%.2f' % v for v in s.values()))\" " +
      (folder_ / "ORDERS.DBF").string());
  std::vector<std::string> want;
  std::istringstream in(expected);
  for (std::string v; in >> v;) want.push_back(v);
  // Keeps a failed script, which gives no totals, from matching a report that printed none.
  ASSERT_GT(want.size(), 10U);

  const std::string text = ShellOutput("/usr/bin/pdftotext -layout '" + Pdf() + "' - 2>/dev/null");
  std::vector<std::string> got;
  for (size_t at = text.find("Total "); at != std::string::npos; at = text.find("Total ", at + 1)) {
    // Skips the six characters of "Total ", so "Total 7 12.50" gives id 7 and value 12.50; only
    // the value is kept.
    std::istringstream line(text.substr(at + 6, 40));
    std::string id;
    std::string value;
    line >> id >> value;
    got.push_back(value);
  }
  EXPECT_EQ(got, want) << text;
  // pdftotext ends each page with a form feed, so one page makes both searches find the same
  // position and two pages make them differ.
  EXPECT_NE(text.find('\f'), text.rfind('\f')) << "the groups run over more than one page";
  EXPECT_GT(looked_.lookups, 0);
  // A null cell is counted in lookups but not in sameCell, so it fails here too.
  EXPECT_EQ(looked_.sameCell, looked_.lookups) << "a second look-up answers the same cell";
  EXPECT_EQ(looked_.uncomputed, 0);
}

}  // namespace
