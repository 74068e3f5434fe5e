// A form holding an embedded worksheet over a table python3-dbf wrote, printed to the PDF printer:
// poppler's pdftotext finds the grid's headings and every record's amount on the first page, and
// its word boxes show the grid's cells printed at the size of the form's own texts, the headings
// spaced by the columns' widths and the first row right under them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "winmgr/grids/grid.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 12;
constexpr LongRect kPlace{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 25 / 4,
                          reporttest::kInch * 23 / 4};

std::string FirstPage(const std::string& pdf, const char* how) {
  const std::string command = std::string("/usr/bin/pdftotext -f 1 -l 1 ") + how + " '" + pdf + "' -";
  std::string text;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n = 0; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
  }
  return text;
}

// A word of the page as pdftotext -bbox places it, in points from the page's top left.
struct Word {
  double left;
  double top;
  double right;
  double bottom;
  std::string text;
  double Height() const { return bottom - top; }
};

std::vector<Word> FirstPageWords(const std::string& pdf) {
  const std::string page = FirstPage(pdf, "-bbox");
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator at(page.begin(), page.end(), word), end; at != end; ++at) {
    const std::smatch& m = *at;
    words.push_back(Word{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return words;
}

// The words of the text in page order; the nth (0 the first) of them, or null.
const Word* NthWord(const std::vector<Word>& words, const std::string& text, int nth) {
  for (const Word& w : words)
    if (w.text == text && nth-- == 0) return &w;
  return nullptr;
}

class EmbeddedGridPrint : public reporttest::ReportWindow {};

TEST_F(EmbeddedGridPrint, ThePrintedFormHoldsEveryRowOfItsGridOnOnePage) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenPeople(kRecords));
  SetCurrentView(child_);
  ASSERT_NE(PlaceEmbeddedWorksheet(GetViewPane(child_), nullptr, 0, kPlace), 0);
  InvalidateRect(GetViewPane(child_), nullptr, TRUE);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const std::string pdf = (folder_ / "grid.pdf").string();
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
  SetPrintViewOutput(pdf.c_str());
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  EXPECT_NE(PrintView(child_, 0, nullptr), 0);
  SetPrintDialogRunner(nullptr);
  SetPrintViewOutput(nullptr);
  // The form's own fields come first on the page, then the grid: its headings and its rows.
  const std::vector<Word> words = FirstPageWords(pdf);
  const std::string boxes = FirstPage(pdf, "-bbox");
  for (const char* heading : {"ID", "NAME", "AMOUNT", "GRP"})
    EXPECT_NE(NthWord(words, heading, 1), nullptr) << heading << " in\n" << boxes;
  // Every record's amount (the form's own fields show the first record's only).
  for (int i = 1; i < kRecords; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%g", ((i * 37) % 1000) / 4.0);
    // A clipped name cell's text runs on into the amount's word.
    const std::string text(amount);
    const bool found = std::any_of(words.begin(), words.end(), [&text](const Word& w) {
      return w.text.size() >= text.size() &&
             w.text.compare(w.text.size() - text.size(), text.size(), text) == 0;
    });
    EXPECT_TRUE(found) << amount << " in\n" << boxes;
  }
  const Word* formName = NthWord(words, "Person", 0);
  const Word* idHeading = NthWord(words, "ID", 1);
  const Word* nameHeading = NthWord(words, "NAME", 1);
  const Word* firstRow = NthWord(words, "Person", 1);
  const Word* secondRow = NthWord(words, "Person", 2);
  ASSERT_TRUE(formName && idHeading && nameHeading && firstRow && secondRow) << boxes;
  for (const Word* cell : {firstRow, secondRow, idHeading}) {
    EXPECT_GT(cell->Height(), formName->Height() * 0.75) << cell->text << " at " << cell->top;
    EXPECT_LT(cell->Height(), formName->Height() * 1.33) << cell->text << " at " << cell->top;
  }
  EXPECT_LT(firstRow->top - idHeading->top, 2 * idHeading->Height())
      << "the first row right under the headings";
  EXPECT_GT(secondRow->top - firstRow->top, 0.9 * firstRow->Height()) << "rows a text's height apart";
  // The ID column's width (twips) on paper, in points.
  Grid* grid = View()->gridObject;
  ASSERT_NE(grid, nullptr);
  const std::unique_ptr<VPos> first(FirstAxisPosition(grid->axisParts[0]));
  ASSERT_NE(first, nullptr);
  const ValueItem* idColumn = grid->axisParts[0]->ItemAt(*first);
  ASSERT_NE(idColumn, nullptr);
  const double columnPoints = idColumn->Size() / 20.0;
  EXPECT_NEAR(nameHeading->left - idHeading->left, columnPoints, columnPoints * 0.1);
  std::error_code ignored;
  fs::copy_file(pdf, fs::temp_directory_path() / "velq-embeddedgrid-print.pdf",
                fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
