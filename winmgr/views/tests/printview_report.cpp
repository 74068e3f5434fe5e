// Printing a report of the tests' objects to the PDF printer: the pages the page rows predict with
// each page's records in order as python3-dbfread reads the table, headers naming the page's first
// record and footers the next page's, the job's title, copies and collation
// (granted by the printer or made by the program), page ranges, a cancel that keeps an older file, and a
// printer that cannot start a job.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "commdlg/ids.h"
#include "datamgr/records/summaryview.h"
#include "display.h"
#include "kernel/profile.h"
#include "resource/framework/progress.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "user/testing.h"
#include "utils/message.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printing_ids.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

using namespace reporttest;
using velqtest::ShellOutput;

constexpr LONG kPageBottom = 11 * kInch;
constexpr LONG kLine = kInch / 4;
constexpr LONG kBand = kInch / 2;

// Each page's text (pdftotext -layout), split at the form feeds.
std::vector<std::string> PagesOf(const std::string& pdf) {
  const std::string text = ShellOutput("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
  std::vector<std::string> pages;
  std::string page;
  for (char c : text) {
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  return pages;
}

// The numbers that follow each occurrence of the word on a page, in order.
std::vector<int> NumbersAfter(const std::string& page, const std::string& word) {
  std::vector<int> numbers;
  for (size_t at = page.find(word); at != std::string::npos; at = page.find(word, at + 1))
    numbers.push_back(std::atoi(page.c_str() + at + word.size()));
  return numbers;
}

// The test printer that grants three copies at most and has no "EXTDEVICEMODE"; the one that
// cannot start a job.
int FewerCopies(int escape, int inCount, LPCSTR inData, LPVOID outData, BOOL* handled) {
  *handled = escape == SETCOPYCOUNT;
  if (!*handled) return 0;
  const int asked = inCount >= 2 ? static_cast<SHORT>(ReadLE16(inData)) : 1;
  if (outData) *static_cast<int*>(outData) = asked < 3 ? asked : 3;
  return 1;
}
int RefusesJobs(int escape, int, LPCSTR, LPVOID, BOOL* handled) {
  *handled = escape == STARTDOC;
  return *handled ? SP_ERROR : 0;
}
PrinterDriverEntry FewerEntry(LPCSTR entry) {
  return std::string(entry) == "Control" ? reinterpret_cast<PrinterDriverEntry>(&FewerCopies) : nullptr;
}
PrinterDriverEntry RefusingEntry(LPCSTR entry) {
  return std::string(entry) == "Control" ? reinterpret_cast<PrinterDriverEntry>(&RefusesJobs) : nullptr;
}
// The test printer whose driver takes DEVMODEs (the PDF printer's "EXTDEVICEMODE") but can set no
// paper size, length or width.
DWORD NoPaperCapabilities(LPCSTR, LPCSTR, WORD capability, LPSTR, const DEVMODE*) {
  return capability == DC_FIELDS ? DWORD{DM_ORIENTATION | DM_COPIES} : capability == DC_COPIES ? 1 : 0;
}
PrinterDriverEntry NoPaperEntry(LPCSTR entry) {
  if (std::string(entry) == "DeviceCapabilities")
    return reinterpret_cast<PrinterDriverEntry>(&NoPaperCapabilities);
  if (std::string(entry) != "EXTDEVICEMODE") return nullptr;
  HMODULE pdf = LoadPrinterDriver("PDF.drv");
  PrinterDriverEntry modes = GetPrinterDriverEntry(pdf, "EXTDEVICEMODE");
  FreePrinterDriver(pdf);
  return modes;
}

struct Answer {
  WORD copies;
  DWORD flags;
  WORD from, to;
};
Answer g_answer{};

class PrintReport : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    RegisterPrinterDriver("FEWER.DRV", &FewerEntry);
    RegisterPrinterDriver("REFUSE.DRV", &RefusingEntry);
    RegisterPrinterDriver("NOPAPER.DRV", &NoPaperEntry);
    UsePrinter(kPdfPrinterEntry);
  }
  void TearDown() override {
    SetPrintViewOutput(nullptr);
    UsePrinter(kPdfPrinterEntry);
    RegisterPrinterDriver("FEWER.DRV", nullptr);
    RegisterPrinterDriver("REFUSE.DRV", nullptr);
    RegisterPrinterDriver("NOPAPER.DRV", nullptr);
    ReportWindow::TearDown();
  }
  static void UsePrinter(LPCSTR entry) {
    WriteProfileString("windows", "device", entry);
    SetupDefaultPrinter(0, 1);
  }

  // The ORDERS table of python3-dbf opened into its window.
  bool OpenOrders(int records) {
    const fs::path path = folder_ / "ORDERS.DBF";
    if (!MakePeopleTable(path, records, false)) return false;
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, path.string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }

  // A report: a header and a footer band with objects of their own, and a line a record whose object
  // writes its record's id.
  HANDLE AddReport() {
    HANDLE view = AddView(kViewReport, kPageBottom, kLine, [](ViewRecord* v) {
      v->pageAreas[0] = LongRect{960, 0, 196800, kBand};
      v->pageAreas[1] = LongRect{960, kPageBottom - kBand, 196800, kPageBottom};
    });
    // Inside what the printer prints: half an inch in, the header's text below the page's top
    // quarter inch.
    const LONG left = 960 + kInch / 2;
    Writes(AddObject(view, kPlacementRepeatedBody, LongRect{left, 0, 96000, kLine}), "Record");
    TestObject* header = AddObject(view, kPlacementPageHeader, LongRect{left, kInch / 4, 96000, kBand});
    TestObject* footer = AddObject(view, kPlacementPageFooter, LongRect{left, 0, 96000, kInch / 4});
    ViewRecord* v = LockViewRecord(view);
    v->pages[0].entries[1].placement = ObjectPlacement{kPlacementPageHeader, 0, nullptr};
    v->pages[0].entries[2].placement = ObjectPlacement{kPlacementPageFooter, 0, nullptr};
    UnlockViewRecord(view);
    Writes(header, "Header");
    Writes(footer, "Next");
    return view;
  }
  // The object writes its word and its record's id where it lies.
  void Writes(TestObject* o, const std::string& word) {
    o->answer = [this, word](ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) -> LRESULT {
      if (message != kObjectPaint) return 0;
      auto* context = reinterpret_cast<WalkContext*>(parameter);
      const DWORD id = context && context->record ? IdOf(context->record) : 0;
      if (onPaint_) onPaint_(id);
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      HFONT font = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
      HGDIOBJ old = SelectObject(DrawingDC, font);
      const std::string text = word + " " + std::to_string(id);
      TextOut(DrawingDC, r.left, r.top, text.c_str(), static_cast<int>(text.size()));
      SelectObject(DrawingDC, old);
      DeleteObject(font);
      return 1;
    };
  }
  // The pages the paged layout lays out.
  int PredictedPages() {
    SetCurrentView(child_);
    EXPECT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
    int pages = 0;
    while (BuildPageRows(static_cast<WORD>(pages + 1), FALSE, FALSE)) ++pages;
    EXPECT_EQ(SetPagedLayout(child_, 0), 1);
    return pages;
  }
  std::string Pdf() const { return (folder_ / "print.pdf").string(); }
  // Prints through the Print dialog, answered as a person would: copies, collation, a range.
  BOOL Print(WORD copies = 1, DWORD flags = 0, WORD from = 0, WORD to = 0) {
    SetPrintViewOutput(Pdf().c_str());
    g_answer = Answer{copies, flags, from, to};
    SetPrintDialogRunner([](PRINTDLG* pd) -> BOOL {
      pd->nCopies = g_answer.copies;
      pd->Flags = (pd->Flags & ~(PD_COLLATE | PD_PAGENUMS)) | g_answer.flags;
      if (g_answer.flags & PD_PAGENUMS) {
        pd->nFromPage = g_answer.from;
        pd->nToPage = g_answer.to;
      }
      return TRUE;
    });
    const BOOL printed = PrintView(child_, 0, nullptr);
    SetPrintDialogRunner(nullptr);
    return printed;
  }
  // The first record of each printed page.
  std::vector<int> FirstRecords() {
    std::vector<int> firsts;
    for (const std::string& page : PagesOf(Pdf())) {
      const std::vector<int> records = NumbersAfter(page, "Record ");
      firsts.push_back(records.empty() ? 0 : records.front());
    }
    return firsts;
  }

  std::function<void(DWORD)> onPaint_;
};

TEST_F(PrintReport, TheReportPrintsThePredictedPagesWithTheTablesRecordsInOrder) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  VELQ_REQUIRE_TOOL(access("/usr/bin/qpdf", X_OK) == 0, "qpdf");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  ASSERT_TRUE(OpenOrders(250));
  Show(AddReport());
  const int predicted = PredictedPages();
  ASSERT_GT(predicted, 1);
  const WORD scale = State()->scaleWord;
  ASSERT_TRUE(Print());
  EXPECT_EQ(State()->scaleWord, scale);
  EXPECT_FALSE(State()->displayFlags & kViewFixedCopy) << "the print leaves the preview it passed through";
  const std::string info = ShellOutput("/usr/bin/pdfinfo '" + Pdf() + "'");
  EXPECT_EQ(NumbersAfter(info, "Pages:"), std::vector<int>{predicted}) << info;
  // The program's title, "/" and the document's name.
  EXPECT_NE(info.find("Velquist/ORDERS.VLQ\n"), std::string::npos) << info;
  EXPECT_EQ(std::system(("/usr/bin/qpdf --check '" + Pdf() + "' >/dev/null").c_str()), 0);
  const std::string ids = ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): "
      "print(int(r['ID']))\" '" +
      (folder_ / "ORDERS.DBF").string() + "'");
  std::vector<int> expected;
  std::istringstream in(ids);
  for (int id = 0; in >> id;) expected.push_back(id);
  ASSERT_EQ(expected.size(), 250u);
  const std::vector<std::string> pages = PagesOf(Pdf());
  ASSERT_EQ(static_cast<int>(pages.size()), predicted);
  std::vector<int> printed;
  for (size_t p = 0; p < pages.size(); ++p) {
    const std::vector<int> records = NumbersAfter(pages[p], "Record ");
    ASSERT_FALSE(records.empty()) << p;
    EXPECT_EQ(NumbersAfter(pages[p], "Header "), std::vector<int>{records.front()}) << pages[p];
    if (p + 1 < pages.size()) {
      EXPECT_EQ(NumbersAfter(pages[p], "Next "),
                std::vector<int>{NumbersAfter(pages[p + 1], "Record ").front()})
          << pages[p];
    }
    printed.insert(printed.end(), records.begin(), records.end());
  }
  EXPECT_EQ(printed, expected);
}

// Page 1 as poppler draws it at 72 dpi against its committed reference: the header, forty lines and
// the footer where the report puts them, inside the printer's margin. VELQ_REMAKE_REFERENCES remakes
// the reference (look at it first).
TEST_F(PrintReport, ThePrintedFirstPageLooksAsItsReference) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftoppm", X_OK) == 0, "pdftoppm (poppler-utils)");
  ASSERT_TRUE(OpenOrders(100));
  Show(AddReport());
  ASSERT_TRUE(Print());
  const fs::path made = picturetest::PictureOutputDir("velq-print") / "page1";
  ASSERT_EQ(std::system(
                ("/usr/bin/pdftoppm -r 72 -f 1 -l 1 -png -singlefile '" + Pdf() + "' '" + made.string() + "'")
                    .c_str()),
            0);
  picturetest::ExpectSamePixels(made.string() + ".png",
                                picturetest::ReferenceDir("winmgr/views/tests/data", "print"), "page1.png");
}

// Non-printing objects: drawn in browse, left off paper, and in the preview drawn only with "Show in
// preview". Each object asks the base object's flags, as the objects' painting does.
TEST_F(PrintReport, NonPrintingObjectsShowInBrowseAndOnlyWithShowInPreviewInThePreview) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(5));
  HANDLE view = AddReport();
  std::map<std::string, int> painted;
  const struct {
    const char* word;
    WORD flagWord;
    DWORD flagLong;
  } kinds[] = {{"Plain", 0, 0},
               {"Hidden", kObjectNonPrintingBit, 0},
               {"Previewed", kObjectNonPrintingBit, kObjectShowInPreviewBit}};
  for (size_t k = 0; k < std::size(kinds); ++k) {
    const LONG left = 960 + (2 + static_cast<LONG>(k)) * kInch;
    TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{left, 0, left + kInch, kLine});
    Writes(o, kinds[k].word);
    const std::string word = kinds[k].word;
    o->answer = [word, &painted, writes = o->answer](ViewObjectEntry* object, WORD message, DWORD flags,
                                                     LPARAM parameter) -> LRESULT {
      if (message == kObjectNonPrinting) return BaseObjectHandler(object, message, flags, parameter);
      if (message == kObjectPaint && (flags & kObjectPaintSkipHidden) &&
          BaseObjectHandler(object, kObjectNonPrinting, kObjectQueryFlag, 0))
        return 0;
      if (message == kObjectPaint) ++painted[word];
      return writes(object, message, flags, parameter);
    };
    ViewRecord* v = LockViewRecord(view);
    ViewObjectEntry& entry = v->pages[0].entries[v->pages[0].count - 1];
    entry.flagWord = kinds[k].flagWord;
    entry.flagLong = kinds[k].flagLong;
    UnlockViewRecord(view);
  }
  Show(view);
  const auto repaint = [&] {
    painted.clear();
    RedrawWindow(child_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UserPumpUntilIdle();
  };
  repaint();
  EXPECT_GT(painted["Plain"], 0);
  EXPECT_GT(painted["Hidden"], 0) << "browse draws a Non-printing object";
  EXPECT_GT(painted["Previewed"], 0);
  ASSERT_EQ(SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0), 1);
  repaint();
  EXPECT_GT(painted["Plain"], 0);
  EXPECT_EQ(painted["Hidden"], 0) << "the preview leaves it out";
  EXPECT_GT(painted["Previewed"], 0) << "\"Show in preview\" draws it in the preview";
  ASSERT_TRUE(Print());
  const std::string text = ShellOutput("/usr/bin/pdftotext -layout '" + Pdf() + "' - 2>/dev/null");
  EXPECT_NE(text.find("Plain 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
  EXPECT_EQ(text.find("Previewed"), std::string::npos) << "never on paper:\n" << text;
}

// The program's own Print dialog (template 32706) runs as the common Print dialog, its selection
// choice naming the current form.
std::string g_selectionCaption;
UINT_PTR CALLBACK ReadSelectionAndAccept(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  char caption[64] = "";
  GetDlgItemText(dialog, IDC_PRINTDLG_SELECTION, caption, sizeof caption);
  g_selectionCaption = caption;
  PostMessage(dialog, WM_COMMAND, IDOK, 0);
  return 1;
}

TEST_F(PrintReport, TheProgramsPrintDialogRunsFromItsOwnTemplate) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = MainFrameWindow;
  pd.hInstance = ProgramInstance;
  pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK | PD_SELECTION;
  pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_PRINT_VIEW);
  pd.lpfnPrintHook = &ReadSelectionAndAccept;
  pd.nCopies = 1;
  pd.nMinPage = 1;
  pd.nMaxPage = 32767;
  g_selectionCaption.clear();
  ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
  EXPECT_EQ(g_selectionCaption, "Current &form");
  EXPECT_TRUE(pd.Flags & PD_SELECTION);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
}

// The page fields show the numbers the program gives, and nothing for 0xFFFF; a field left empty keeps
// its number when OK is taken.
std::string g_pageFields;
UINT_PTR CALLBACK ReadPageFieldsAndAccept(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  char from[16] = "?";
  char to[16] = "?";
  GetDlgItemText(dialog, IDC_PRINTDLG_FROM, from, sizeof from);
  GetDlgItemText(dialog, IDC_PRINTDLG_TO, to, sizeof to);
  g_pageFields = std::string(from) + "-" + to;
  PostMessage(dialog, WM_COMMAND, IDOK, 0);
  return 1;
}

TEST_F(PrintReport, ThePageFieldsShowTheirNumbersAndNothingForNone) {
  const struct {
    WORD from, to;
    const char* shown;
  } cases[] = {{0xFFFF, 0xFFFF, "-"}, {3, 7, "3-7"}, {1, 0xFFFF, "1-"}};
  for (const auto& c : cases) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = MainFrameWindow;
    pd.hInstance = ProgramInstance;
    pd.Flags = PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK;
    pd.lpPrintTemplateName = MAKEINTRESOURCE(IDD_PRINT_VIEW);
    pd.lpfnPrintHook = &ReadPageFieldsAndAccept;
    pd.nCopies = 1;
    pd.nMinPage = 1;
    pd.nMaxPage = 32767;
    pd.nFromPage = c.from;
    pd.nToPage = c.to;
    g_pageFields.clear();
    ASSERT_TRUE(PrintDlg(&pd)) << CommDlgExtendedError();
    EXPECT_EQ(g_pageFields, c.shown);
    EXPECT_EQ(pd.nFromPage, c.from) << c.shown;
    EXPECT_EQ(pd.nToPage, c.to) << c.shown;
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
  }
}

struct CopiesCase {
  const char* name;
  LPCSTR printer;
  WORD copies;
  DWORD flags;
  WORD from, to;
  std::vector<int> firsts;  // of the printed pages, for pages starting at records 1, 41 and 81
};

TEST_F(PrintReport, CopiesCollationAndRangesPrintThePagesAsAsked) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(100));
  Show(AddReport());
  ASSERT_EQ(PredictedPages(), 3);
  const std::vector<CopiesCase> cases = {
      {"one copy", kPdfPrinterEntry, 1, 0, 0, 0, {1, 41, 81}},
      {"five copies the printer grants",
       kPdfPrinterEntry,
       5,
       0,
       0,
       0,
       {1, 1, 1, 1, 1, 41, 41, 41, 41, 41, 81, 81, 81, 81, 81}},
      {"five copies of a printer granting three: the program prints them",
       "Fewer copies,FEWER,PDF:",
       5,
       0,
       0,
       0,
       {1, 1, 1, 1, 1, 41, 41, 41, 41, 41, 81, 81, 81, 81, 81}},
      {"three collated copies repeat the run",
       kPdfPrinterEntry,
       3,
       PD_COLLATE,
       0,
       0,
       {1, 41, 81, 1, 41, 81, 1, 41, 81}},
      {"a range from 3 to 2 prints pages 2 and 3", kPdfPrinterEntry, 1, PD_PAGENUMS, 3, 2, {41, 81}},
  };
  for (const CopiesCase& c : cases) {
    UsePrinter(c.printer);
    std::remove(Pdf().c_str());
    ASSERT_TRUE(Print(c.copies, c.flags, c.from, c.to)) << c.name;
    EXPECT_EQ(FirstRecords(), c.firsts) << c.name;
  }
}

// A report one page wider than its paper: each page prints on two sheets, the second showing what
// lies a page width along.
TEST_F(PrintReport, AViewOnePageWiderThanItsPaperPrintsEachPageOnTwoSheets) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(100));
  HANDLE view = AddReport();
  const LONG pitch = 196800 + kPageGap;
  Writes(AddObject(view, kPlacementRepeatedBody, LongRect{960 + kInch / 2 + pitch, 0, 96000 + pitch, kLine}),
         "Across");
  LockViewRecord(view)->extraPagesAcross = 1;
  UnlockViewRecord(view);
  Show(view);
  ASSERT_EQ(PredictedPages(), 3);
  ASSERT_TRUE(Print());
  const std::vector<std::string> sheets = PagesOf(Pdf());
  ASSERT_EQ(sheets.size(), 6u);
  for (size_t p = 0; p < 3; ++p) {
    const std::string& first = sheets[2 * p];
    const std::string& second = sheets[2 * p + 1];
    EXPECT_FALSE(NumbersAfter(first, "Record ").empty()) << first;
    EXPECT_EQ(NumbersAfter(second, "Across "), NumbersAfter(first, "Record ")) << second;
    EXPECT_TRUE(NumbersAfter(first, "Across ").empty()) << first;
    EXPECT_TRUE(NumbersAfter(second, "Record ").empty()) << second;
  }
  // The preview shows the two sheets of each page side by side, each framed; with
  // VELQ_KEEP_PICTURES the picture is kept there to be looked at.
  ASSERT_EQ(SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0), 1);
  UserPumpUntilIdle();
  const std::string png = (folder_ / "across.png").string();
  EXPECT_TRUE(UserSaveWindowPNG(GetParent(child_), png.c_str()));
  if (const char* keep = std::getenv("VELQ_KEEP_PICTURES"))
    fs::copy_file(png, fs::path(keep) / "across.png", fs::copy_options::overwrite_existing);
}

// Label copies fill consecutive labels in the one job: each record twice, one after the other, the
// copies running on over the page break.
TEST_F(PrintReport, LabelCopiesFillConsecutiveLabelsInOneJob) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(6));
  HANDLE view = AddView(kViewMailingLabels, 5 * kInch, kInch);
  Writes(AddObject(view, kPlacementRepeatedBody, LongRect{960 + kInch / 2, kInch / 4, 96000, kInch / 2}),
         "Record");
  Show(view);
  ASSERT_TRUE(Print(2));
  const std::vector<std::string> sheets = PagesOf(Pdf());
  std::vector<int> printed;
  for (const std::string& sheet : sheets) {
    const std::vector<int> labels = NumbersAfter(sheet, "Record ");
    printed.insert(printed.end(), labels.begin(), labels.end());
  }
  EXPECT_EQ(printed, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
  EXPECT_GT(sheets.size(), 1u) << "the copies run on over the page break";
  EXPECT_EQ(State()->labelCopies, 1) << "the copies of each label are set back after the job";
}

// Continuous-feed labels take paper of their own length from a driver that can set it; a driver
// that takes DEVMODEs but sets no paper size says so (55643), one without "EXTDEVICEMODE" or the
// paper-metrics escape says it cannot (55640), and the job prints on the paper it has.
TEST_F(PrintReport, ContinuousLabelsOnADriverThatCannotSetThePaperSaySoAndStillPrint) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(3));
  HANDLE view = AddView(kViewMailingLabels | kViewContinuousLabels, 5 * kInch, kInch);
  Writes(AddObject(view, kPlacementRepeatedBody, LongRect{960 + kInch / 2, kInch / 4, 96000, kInch / 2}),
         "Record");
  Show(view);
  const struct {
    LPCSTR printer;
    std::vector<UINT> shown;
  } cases[] = {{kPdfPrinterEntry, {}},
               {"No paper sizes,NOPAPER,PDF:", {IDS_CONTINUOUS_LABELS_DRIVER}},
               {"Fewer copies,FEWER,PDF:", {IDS_CONTINUOUS_LABELS_WINDOWS}}};
  for (const auto& c : cases) {
    UsePrinter(c.printer);
    ResetShownMessages();
    std::remove(Pdf().c_str());
    ASSERT_TRUE(Print()) << c.printer;
    std::vector<UINT> shown(static_cast<size_t>(GetShownMessageCount()));
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = GetShownMessageId(static_cast<int>(i));
    EXPECT_EQ(shown, c.shown) << c.printer;
    EXPECT_EQ(
        NumbersAfter(ShellOutput("/usr/bin/pdftotext -layout '" + Pdf() + "' - 2>/dev/null"), "Record "),
        (std::vector<int>{1, 2, 3}))
        << c.printer;
  }
}

TEST_F(PrintReport, CancelMidJobLeavesTheOlderFileAndTheViewAsTheyWere) {
  ASSERT_TRUE(OpenOrders(250));
  Show(AddReport());
  std::ofstream(Pdf()) << "older";
  const WORD scale = State()->scaleWord;
  const LONG originY = State()->scrollOriginY;
  onPaint_ = [](DWORD id) {
    if (id == 200) SetCancelFlag(1);
  };
  EXPECT_FALSE(Print());
  onPaint_ = nullptr;
  std::ifstream in(Pdf());
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "older");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().filename().string().rfind(".velq-print-", 0) == 0) ++files;
  EXPECT_EQ(files, 0) << "no partial file is left";
  EXPECT_EQ(State()->scaleWord, scale);
  EXPECT_EQ(State()->scrollOriginY, originY);
  EXPECT_EQ(GetCancelFlag(), 0);
}

// Ctrl+F4 pressed while a job runs reaches no accelerator: the window stays, the job prints every
// page. The same keys pumped through the MDI client's accelerators close it, so they are a real
// Ctrl+F4.
TEST_F(PrintReport, CtrlF4MidJobNeitherClosesTheWindowNorCutsTheJobShort) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  ASSERT_TRUE(OpenOrders(120));
  Show(AddReport());
  const int pages = PredictedPages();
  ASSERT_GT(pages, 2);
  auto pressCtrlF4 = [] {
    UserInjectKey(VK_CONTROL, true);
    UserInjectKey(VK_F4, true);
    UserInjectKey(VK_F4, false);
    UserInjectKey(VK_CONTROL, false);
  };
  bool pressed = false;
  onPaint_ = [&pressed, &pressCtrlF4](DWORD id) {
    if (id == 60 && !pressed) {
      pressed = true;
      pressCtrlF4();
    }
  };
  EXPECT_TRUE(Print());
  onPaint_ = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(IsWindow(child_)) << "the window outlives the job";
  EXPECT_EQ(static_cast<int>(FirstRecords().size()), pages) << "every page printed";
  UserPumpUntilIdle();
  EXPECT_TRUE(IsWindow(child_)) << "the keys were not kept for after the job";
  GetViewWindowDocument(child_)->modified = 0;
  pressCtrlF4();
  MSG msg;
  for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (TranslateMDISysAccel(GetParent(child_), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UserPumpUntilIdle();
  EXPECT_FALSE(IsWindow(child_)) << "outside a job the keys close the window";
  child_ = nullptr;
}

// A question the summaries ask mid-job (whether to sort the groups together) hides the status
// dialog while it is up; the answer shows it again, and the job goes on.
TEST_F(PrintReport, AQuestionMidJobHidesTheStatusDialogUntilItIsAnswered) {
  ASSERT_TRUE(OpenOrders(60));
  Show(AddReport());
  std::vector<int> seen;
  onPaint_ = [&seen](DWORD id) {
    if (id != 30 || !seen.empty()) return;
    HWND dialog = GetPrintStatusDialog();
    seen.push_back(dialog && IsWindowVisible(dialog));
    ShowSummaryStatusWindow(FALSE);
    seen.push_back(dialog && IsWindowVisible(dialog));
    ShowSummaryStatusWindow(TRUE);
    seen.push_back(dialog && IsWindowVisible(dialog));
  };
  EXPECT_TRUE(Print());
  onPaint_ = nullptr;
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1})) << "shown, hidden for the question, shown again";
  EXPECT_EQ(GetPrintStatusDialog(), nullptr) << "closed with the job";
}

TEST_F(PrintReport, APrinterThatCannotStartTheJobSaysSoAndWritesNothing) {
  ASSERT_TRUE(OpenOrders(20));
  Show(AddReport());
  UsePrinter("Refusing,REFUSE,PDF:");
  ResetShownMessages();
  EXPECT_FALSE(Print());
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), 33107u);
  EXPECT_NE(std::string(GetShownMessageText(0)).find("Couldn't initialize the Refusing on PDF:."),
            std::string::npos)
      << GetShownMessageText(0);
  EXPECT_FALSE(fs::exists(Pdf()));
}

// The spooler's PDF queue (scripts/start-cups.sh) makes a file of its own in ~/PDF, redrawn by
// Ghostscript (whose text pdftotext cannot read back): as many pages as the PDF printer's, under the
// job's name.
TEST_F(PrintReport, AJobThroughTheSpoolerPrintsWhatThePdfPrinterPrints) {
  VELQ_REQUIRE_TOOL(ShellOutput("lpstat -p VelquistPDF 2>/dev/null").find("VelquistPDF") != std::string::npos,
                    "a running CUPS with the VelquistPDF queue (scripts/start-cups.sh)");
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdfinfo", X_OK) == 0, "pdfinfo (poppler-utils)");
  ASSERT_TRUE(OpenOrders(60));
  Show(AddReport());
  ASSERT_TRUE(Print());
  const std::vector<int> direct = NumbersAfter(ShellOutput("/usr/bin/pdfinfo '" + Pdf() + "'"), "Pages:");
  const char* home = std::getenv("HOME");
  const fs::path spooled = fs::path(home ? home : "/root") / "PDF";
  std::error_code ignored;
  std::vector<fs::path> before;
  for (const auto& entry : fs::directory_iterator(spooled, ignored)) before.push_back(entry.path());
  UsePrinter("VelquistPDF,CUPS,CUPS:");
  SetPrintViewOutput(nullptr);
  g_answer = Answer{1, 0, 0, 0};
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  ASSERT_TRUE(PrintView(child_, 0, nullptr));
  SetPrintDialogRunner(nullptr);
  fs::path made;
  for (int i = 0; i < 300 && made.empty(); ++i) {
    for (const auto& entry : fs::directory_iterator(spooled, ignored))
      if (std::find(before.begin(), before.end(), entry.path()) == before.end() &&
          entry.path().extension() == ".pdf" && fs::file_size(entry.path(), ignored) > 0)
        made = entry.path();
    if (made.empty()) usleep(100000);
  }
  ASSERT_FALSE(made.empty()) << "no file from the spooler's queue in " << spooled;
  std::vector<int> queued;
  for (int i = 0; i < 50 && queued != direct; ++i) {
    usleep(100000);
    queued = NumbersAfter(ShellOutput("/usr/bin/pdfinfo '" + made.string() + "' 2>/dev/null"), "Pages:");
  }
  EXPECT_EQ(queued, direct);
  fs::remove(made, ignored);
}

// The preview opens at 75 % and draws the pages as printed; printing from it leaves the view there.
// With VELQ_KEEP_PICTURES the window's picture and the PDF are kept in that folder to be looked at.
TEST_F(PrintReport, ThePreviewOpensAtThreeQuartersAndAPrintFromItStaysThere) {
  ASSERT_TRUE(OpenOrders(100));
  Show(AddReport());
  ASSERT_EQ(SendMessage(child_, WM_COMMAND, IDM_PREVIEW, 0), 1);
  UserPumpUntilIdle();
  EXPECT_EQ(State()->scaleWord, 21);
  EXPECT_TRUE(State()->modeWord & kViewModePreview);
  const std::string png = (folder_ / "preview.png").string();
  EXPECT_TRUE(UserSaveWindowPNG(GetParent(child_), png.c_str()));
  ASSERT_TRUE(Print());
  EXPECT_EQ(State()->scaleWord, 21);
  EXPECT_TRUE(State()->displayFlags & kViewFixedCopy);
  if (const char* keep = std::getenv("VELQ_KEEP_PICTURES")) {
    fs::copy_file(png, fs::path(keep) / "preview.png", fs::copy_options::overwrite_existing);
    fs::copy_file(Pdf(), fs::path(keep) / "print.pdf", fs::copy_options::overwrite_existing);
  }
}

// Under Xvfb with openbox (printview_xvfb.sh): the report in the preview at 75 % in a real window, its
// screen saved, then printed through the frame's Print command to the PDF printer.
TEST_F(PrintReport, ShownOnARealDisplay) {
  const char* png = std::getenv("VELQ_PRINT_XVFB");
  if (!png || !std::getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_PRINT_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenOrders(100));
  Show(AddReport());
  EXPECT_EQ(PreviewAndCapture(png), 0);
  EXPECT_EQ(State()->scaleWord, 21);
  SetPrintViewOutput((std::string(png) + ".pdf").c_str());
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  SendMessage(MainFrameWindow, WM_COMMAND, IDM_PRINT, 0);
  SetPrintDialogRunner(nullptr);
  EXPECT_TRUE(fs::exists(std::string(png) + ".pdf"));
  DisplaySetBackend(nullptr);
}

}  // namespace
