// A mailing-labels view built from "3 Lines" over an address table of python3-dbf: printed to the PDF
// printer, pdftotext -bbox finds each record's three lines inside one label, equal to what
// python3-dbfread reads from the table; and in the preview of a real window (Xvfb with openbox,
// through screen_test.sh) each record shows in its label, the screen kept for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/tests/labelobjects_testing.h"

namespace {

using namespace labeltest;
using velqtest::ShellOutput;

constexpr int kRecords = 12;
// The sheet's label and its pitch in points.
constexpr double kLabelWidth = 2625 * 72.0 / 1000;
constexpr double kLabelHeight = 1000 * 72.0 / 1000;
constexpr double kPitchAcross = (2625 + 125) * 72.0 / 1000;
constexpr double kPitchDown = (1000 + 0) * 72.0 / 1000;
// The first line starts an eighth of an inch inside the label.
constexpr double kInset = 9;

struct Word {
  double left, top, right, bottom;
  std::string text;
};

std::vector<Word> WordsOfFirstPage(const std::string& pdf) {
  const std::string html = ShellOutput("/usr/bin/pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back(
        Word{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
  return words;
}

// The lines a label shows, top to bottom, its words joined by blanks and no blank before a comma.
std::vector<std::string> LinesOf(std::vector<Word> words) {
  std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return std::fabs(a.top - b.top) > 2 ? a.top < b.top : a.left < b.left;
  });
  std::vector<std::string> lines;
  double top = -100;
  for (const Word& w : words) {
    if (std::fabs(w.top - top) > 2) {
      lines.emplace_back();
      top = w.top;
    }
    std::string& line = lines.back();
    if (!line.empty() && w.text != ",") line += ' ';
    line += w.text;
  }
  return lines;
}

// Each record's three lines as python3-dbfread reads the table: names, street, city, state and zip.
std::set<std::vector<std::string>> LabelsOfDbfread(const std::string& table) {
  const std::string out = ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1]):\n"
      "  print(r['FIRST'].strip() + ' ' + r['LAST'].strip()); print(r['STREET'].strip())\n"
      "  print(r['CITY'].strip() + ', ' + r['STATE'].strip() + ' ' + r['ZIP'].strip())\" '" +
      table + "'");
  std::set<std::vector<std::string>> labels;
  std::istringstream in(out);
  std::vector<std::string> label;
  for (std::string line; std::getline(in, line);) {
    label.push_back(line);
    if (label.size() == 3) {
      labels.insert(label);
      label.clear();
    }
  }
  return labels;
}

class LabelObjectsPrint : public AddressLabels {
 protected:
  void SetUp() override {
    AddressLabels::SetUp();
    WriteProfileString("windows", "device", kPdfPrinterEntry);
    SetupDefaultPrinter(0, 1);
  }
  void TearDown() override {
    SetPrintViewOutput(nullptr);
    AddressLabels::TearDown();
  }
  // The table, its "3 Lines" label view built and shown.
  void BuildLabels() {
    ASSERT_TRUE(OpenAddresses(kRecords));
    ASSERT_TRUE(PlaceThreeLines(&reader_, kState));
    const Built built = Build(reader_, kViewMailingLabels);
    ASSERT_EQ(FieldIds(built).size(), 6U);
  }
  std::string Pdf() const { return (folder_ / "labels.pdf").string(); }
  std::string Table() const { return (folder_ / "ADDRESS.DBF").string(); }
  RAddressLayoutReader reader_;
};

TEST_F(LabelObjectsPrint, EachRecordsLinesLieInItsLabelAsDbfreadReadsThem) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  BuildLabels();
  ASSERT_TRUE(PrintToPdf(Pdf()));
  const std::vector<Word> words = WordsOfFirstPage(Pdf());
  ASSERT_FALSE(words.empty());
  // The first label's first line begins at the leftmost and topmost word; the labels follow at the
  // sheet's pitch.
  double left = words[0].left;
  double top = words[0].top;
  for (const Word& w : words) {
    left = std::min(left, w.left);
    top = std::min(top, w.top);
  }
  std::map<std::pair<int, int>, std::vector<Word>> cells;
  for (const Word& w : words) {
    const int column = static_cast<int>(std::floor((w.left - left) / kPitchAcross));
    const int row = static_cast<int>(std::floor((w.top - top) / kPitchDown));
    cells[{column, row}].push_back(w);
  }
  EXPECT_EQ(cells.size(), static_cast<size_t>(kRecords)) << "one label a record";
  std::set<std::vector<std::string>> printed;
  for (const auto& [cell, inside] : cells) {
    const double labelLeft = left - kInset + cell.first * kPitchAcross;
    double high = inside[0].top;
    double low = inside[0].bottom;
    for (const Word& w : inside) {
      EXPECT_GE(w.left, labelLeft) << w.text;
      EXPECT_LE(w.right, labelLeft + kLabelWidth) << w.text;
      high = std::min(high, w.top);
      low = std::max(low, w.bottom);
    }
    EXPECT_LT(low - high, kLabelHeight) << "the lines of one label";
    const std::vector<std::string> lines = LinesOf(inside);
    EXPECT_EQ(lines.size(), 3U) << lines.front();
    printed.insert(lines);
  }
  EXPECT_EQ(printed, LabelsOfDbfread(Table()));
}

TEST_F(LabelObjectsPrint, EachRecordInItsLabelInThePreviewOnARealDisplay) {
  const char* png = std::getenv("VELQ_LABELS_XVFB");
  if (!png || !std::getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_LABELS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  BuildLabels();
  EXPECT_EQ(PreviewAndCapture(png), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
