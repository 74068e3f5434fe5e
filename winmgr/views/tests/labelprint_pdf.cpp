// A label view of the 3 by 10 sheet printed to the PDF printer: pdftotext -bbox finds its labels in
// three columns and ten rows at the sheet's pitch, each record once and in the table's order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "winmgr/objects/objecthandlers.h"
#include "winmgr/views/labelsheets.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using namespace reporttest;
using velqtest::ShellOutput;

// The 3 by 10 sheet in 1/1000 inch and its pitch in points.
constexpr LabelDefinition kSheet{0, 2, 10, 0, kUnitInch1000, 2575, 990, 190, 510, 157, 11};
constexpr double kPitchAcross = (2575 + 157) * 72.0 / 1000;
constexpr double kPitchDown = (990 + 11) * 72.0 / 1000;

struct Word {
  double x, y;
  int id;
};

// Each "Label n" of the PDF's first page: where its word begins and n.
std::vector<Word> LabelsOnFirstPage(const std::string& pdf) {
  const std::string html = ShellOutput("/usr/bin/pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  std::vector<std::pair<std::pair<double, double>, std::string>> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back({{std::stod((*it)[1]), std::stod((*it)[2])}, (*it)[3]});
  std::vector<Word> labels;
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i].second == "Label")
      labels.push_back(
          Word{words[i].first.first, words[i].first.second, std::atoi(words[i + 1].second.c_str())});
  return labels;
}

class LabelPrint : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    WriteProfileString("windows", "device", kPdfPrinterEntry);
    SetupDefaultPrinter(0, 1);
  }
  void TearDown() override {
    SetPrintViewOutput(nullptr);
    ReportWindow::TearDown();
  }
  HANDLE AddLabelView() {
    HANDLE view = AddView(kViewMailingLabels, 11 * kInch, kInch);
    ViewRecord* v = LockViewRecord(view);
    PageOf(v, 8 * kInch + kInch / 2, 11 * kInch);
    ApplyLabelSheet(v, kSheet, nullptr);
    const LongRect label = v->mainLayout->rect;
    UnlockViewRecord(view);
    TestObject* name = AddObject(
        view, kPlacementRepeatedBody,
        LongRect{label.left + kInch / 8, label.top + kInch / 8, label.right, label.top + kInch / 2});
    name->answer = [](ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) -> LRESULT {
      if (message != kObjectPaint) return 0;
      auto* context = reinterpret_cast<WalkContext*>(parameter);
      const DWORD id = context && context->record ? IdOf(context->record) : 0;
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      HFONT font = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
      HGDIOBJ old = SelectObject(DrawingDC, font);
      const std::string text = "Label " + std::to_string(id);
      TextOut(DrawingDC, r.left, r.top, text.c_str(), static_cast<int>(text.size()));
      SelectObject(DrawingDC, old);
      DeleteObject(font);
      return 1;
    };
    return view;
  }
  std::string Pdf() const { return (folder_ / "labels.pdf").string(); }
};

TEST_F(LabelPrint, TheLabelsLieInThreeColumnsAndTenRowsAtTheSheetsPitch) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenPeople(45));
  Show(AddLabelView());
  ASSERT_TRUE(PrintToPdf(Pdf()));
  const std::vector<Word> labels = LabelsOnFirstPage(Pdf());
  std::string seen;
  for (const Word& w : labels)
    seen += " " + std::to_string(w.id) + "@" + std::to_string(w.x) + "," + std::to_string(w.y);
  ASSERT_EQ(labels.size(), 30U) << "a sheet holds thirty labels:" << seen;
  const double left =
      std::min_element(labels.begin(), labels.end(), [](auto& a, auto& b) { return a.x < b.x; })->x;
  const double top =
      std::min_element(labels.begin(), labels.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
  std::set<std::pair<long, long>> cells;
  std::set<int> ids;
  for (const Word& w : labels) {
    const double column = (w.x - left) / kPitchAcross;
    const double row = (w.y - top) / kPitchDown;
    EXPECT_NEAR(column, std::round(column), 0.02) << "label " << w.id << " at x " << w.x;
    EXPECT_NEAR(row, std::round(row), 0.02) << "label " << w.id << " at y " << w.y;
    cells.insert({std::lround(column), std::lround(row)});
    ids.insert(w.id);
  }
  EXPECT_EQ(cells.size(), 30U) << "one label a cell";
  EXPECT_EQ(*cells.rbegin(), (std::pair<long, long>{2, 9}));
  EXPECT_EQ(ids.size(), 30U);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 30);
  // The first three records fill the first row or the first column, as the view orders its labels.
  std::map<int, Word> byId;
  for (const Word& w : labels) byId[w.id] = w;
  const bool across = std::fabs(byId[1].y - byId[2].y) < 1;
  if (across) {
    EXPECT_NEAR(byId[2].x - byId[1].x, kPitchAcross, 1);
    EXPECT_NEAR(byId[3].x - byId[2].x, kPitchAcross, 1);
  } else {
    EXPECT_NEAR(byId[2].y - byId[1].y, kPitchDown, 1);
  }
  // The sheet's first label begins its margins in from the page's corner (less the printer's own
  // unprintable edge, which pdftotext cannot see).
  EXPECT_LT(left, 72.0) << left;
}

}  // namespace
