// A form holding an embedded worksheet over a table python3-dbf wrote, printed to the PDF printer:
// poppler's pdftotext finds the grid's headings and every record's amount on the first page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "winmgr/grids/grid.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 12;
constexpr LongRect kPlace{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 25 / 4,
                          reporttest::kInch * 23 / 4};

std::string FirstPageText(const std::string& pdf) {
  const std::string command = "/usr/bin/pdftotext -f 1 -l 1 -layout '" + pdf + "' -";
  std::string text;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n = 0; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
  }
  return text;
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
  const std::string page = FirstPageText(pdf);
  for (const char* heading : {"ID", "NAME", "AMOUNT", "GRP"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  // Every record's amount (the form's own fields show the first record's only).
  for (int i = 1; i < kRecords; ++i) {
    char amount[32];
    std::snprintf(amount, sizeof amount, " %g", ((i * 37) % 1000) / 4.0);
    EXPECT_NE(page.find(amount), std::string::npos) << amount << " in\n" << page;
  }
  std::error_code ignored;
  fs::copy_file(pdf, fs::temp_directory_path() / "velq-embeddedgrid-print.pdf",
                fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
