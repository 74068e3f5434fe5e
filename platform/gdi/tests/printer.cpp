// The PDF printer: pages drawn between StartPage and EndPage end up in the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "gdi_test_util.h"
#include "kernel/profile.h"
#include "testing/outsidetools.h"

namespace {

// Prints through the PDF driver and then reads the finished file back as bytes, or through outside
// tools, to see what reached the paper. A job runs from CreateDC through StartDoc, a StartPage and
// EndPage pair for each page, and EndDoc; the variations cancel it, refuse it, or drive it by
// escapes. The jobs write into fresh temporary folders that each test removes, and rmdir succeeds
// only on an empty one. A driver made for the tests reads a global that says which escape to
// refuse.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts page objects in the raw bytes. The character class after "Page" keeps the page tree out:
// "/Type /Page" followed by a line break counts, "/Type /Pages" does not.
int CountPages(const std::string& pdf) {
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(Printer, WritesPagesToPdf) {
  PinTestFonts();
  char dir[] = "/tmp/velq-pdf-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/out.pdf";
  HDC dc = CreateDC("PDF", nullptr, path.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));  // not inside a page yet
  DOCINFO di{sizeof(DOCINFO), "Test document", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    // 12 points at 300 dots per inch: -12 * 300 / 72 = -50. Multiplying first keeps the integer
    // division exact, and the minus sign asks for character height rather than cell height.
    HFONT f = CreateFont(-12 * GetDeviceCaps(dc, LOGPIXELSY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                         0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, f);
    EXPECT_TRUE(TextOut(dc, 300, 300, "Hello", 5));
    EXPECT_TRUE(Rectangle(dc, 300, 600, 1200, 900));
    // Everything else goes through the vector path without failing.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    EXPECT_TRUE(BitBlt(dc, 100, 100, 8, 8, mem, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 100, 200, 80, 80, mem, 0, 0, 8, 8, SRCCOPY));
    EXPECT_TRUE(PatBlt(dc, 100, 300, 50, 50, PATCOPY));
    SelectObject(mem, oldBm);
    DeleteDC(mem);
    DeleteObject(bm);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0));
    const RECT hr{1300, 300, 1600, 600};
    EXPECT_TRUE(FillRect(dc, &hr, hatch));
    DeleteObject(hatch);
    // The other raster operation is set for the ellipse alone. The copy pen returns before the
    // text and the next page.
    SetROP2(dc, R2_XORPEN);
    EXPECT_TRUE(Ellipse(dc, 300, 1000, 900, 1400));
    SetROP2(dc, R2_COPYPEN);
    RECT tr{300, 1500, 1500, 1800};
    EXPECT_GT(DrawText(dc, "Some words to wrap across lines", -1, &tr, DT_WORDBREAK), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // a printer cannot be read back
    SelectObject(dc, old);
    DeleteObject(f);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  // The context goes before the file is read, so the checks see what a finished job left.
  DeleteDC(dc);
  const std::string pdf = Slurp(path);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(CountPages(pdf), 2);
  // US Letter in points.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Printer, LandscapeA4AndBadOutput) {
  DEVMODE dm{};
  // dmFields says which members count. Without these two bits the paper size and orientation below
  // would be mere leftovers in the structure.
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDC("PDF", nullptr, "/nonexistent-dir/x.pdf", &dm);
  ASSERT_NE(dc, nullptr);
  // A4 is 297 by 210 mm. At 300 dots per inch that is 3508 by 2480, width and height swapped by
  // the landscape setting.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 2480);
  // The folder does not exist, yet the context was made and answers about its size. The failure
  // shows when the job starts, and no page can start after it.
  EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DeleteDC(dc);
  EXPECT_EQ(CreateDC("NOSUCH", nullptr, nullptr, nullptr), nullptr);
}

// Replaces the X's in the caller's array, so the array must be writable, and it then names the
// folder the caller has to remove. The check is an EXPECT because an ASSERT cannot stand in a
// function that returns a value.
std::string TempPdf(char* dir) {
  EXPECT_NE(mkdtemp(dir), nullptr);
  return std::string(dir) + "/job.pdf";
}

// On paper a text keeps its font's own spacing: the PDF holds each text as one run of glyphs, which
// its readers take as whole words, and a right-aligned text still ends at its point.
TEST(Printer, TextOnPaperKeepsItsFontsSpacingAndItsAlignment) {
  VELQ_REQUIRE_TOOL(std::system("command -v qpdf >/dev/null && command -v pdftotext >/dev/null") == 0,
                    "qpdf and pdftotext (poppler-utils)");
  PinTestFonts();
  char dir[] = "/tmp/velq-pdftext-XXXXXX";
  const std::string path = TempPdf(dir);
  HDC dc = CreateDC("PDF", nullptr, path.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  DOCINFO di{sizeof(DOCINFO), "Spacing", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  HFONT f = CreateFont(-42, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, f);
  const char* left = "Customer 607535 of the list";
  const char* right = "Totals 105045.71";
  EXPECT_TRUE(TextOut(dc, 300, 300, left, static_cast<int>(std::strlen(left))));
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  // Right-aligned at 7 inches into what the printer prints, a quarter inch in from the paper's edge:
  // 522 points.
  EXPECT_TRUE(TextOut(dc, 2100, 600, right, static_cast<int>(std::strlen(right))));
  SelectObject(dc, old);
  DeleteObject(f);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string plain = path + ".qdf";
  // Rewrites the PDF with its streams uncompressed, so that the page's text operators can be
  // searched as plain text.
  ASSERT_EQ(std::system(("qpdf --qdf --object-streams=disable '" + path + "' '" + plain + "'").c_str()), 0);
  const std::string content = Slurp(plain);
  // The parentheses are those of a PDF string, so the match needs the whole text in one piece.
  // Adjusting the gap between two glyphs would split the string there.
  EXPECT_NE(content.find(std::string("(") + left + ")"), std::string::npos)
      << "no glyph moved back into place";
  EXPECT_NE(content.find(std::string("(") + right + ")"), std::string::npos);
  const std::string boxes = velqtest::ShellOutput("pdftotext -bbox '" + path + "' -");
  std::smatch m;
  // Captures the right edge of the box whose word is 105045.71. "[^>]*" cannot leave the tag, so
  // the edge of an earlier word is not taken by mistake.
  const std::regex last("xMax=\"([0-9.]+)\"[^>]*>105045\\.71<");
  ASSERT_TRUE(std::regex_search(boxes, m, last)) << boxes;
  EXPECT_NEAR(std::stod(m[1].str()), 522.0, 0.5) << boxes;
  EXPECT_NE(boxes.find(">Customer<"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find(">607535<"), std::string::npos) << boxes;
  std::remove(plain.c_str());
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Printer, EscapesPrintPages) {
  char dir[] = "/tmp/velq-esc-XXXXXX";
  const std::string path = TempPdf(dir);
  HDC dc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  // QUERYESCSUPPORT takes the number of the escape in question as a 16-bit value. NEXTBAND is
  // known, 999 is not.
  BYTE query[2];
  WriteLE16(query, NEXTBAND);
  EXPECT_GT(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(query), nullptr), 0);
  WriteLE16(query, 999);
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(query), nullptr), 0);
  const char name[] = "Report";
  // The name is passed by its length, 6 here, without the terminating zero.
  ASSERT_GT(Escape(dc, STARTDOC, sizeof name - 1, name, nullptr), 0);
  EXPECT_TRUE(Rectangle(dc, 100, 100, 500, 500));  // the first page starts by itself
  ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  // Banding: the whole page, then an empty band that ends it.
  RECT band;
  // The first call hands out the full printable area as one band. The second returns an empty
  // rectangle, which tells the caller that the page is done.
  ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_EQ(band.right, GetDeviceCaps(dc, HORZRES));
  EXPECT_TRUE(Ellipse(dc, 100, 100, 500, 500));
  ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_TRUE(IsRectEmpty(&band));
  POINT size;
  ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
  EXPECT_EQ(size.y, 3300);
  // One page came from NEWFRAME and one from the bands, and nothing was drawn since, so the file
  // must hold two.
  ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);  // no empty third page
  DeleteDC(dc);
  EXPECT_EQ(CountPages(Slurp(path)), 2);
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Printer, AbortProcCancelsTheJob) {
  char dir[] = "/tmp/velq-abort-XXXXXX";
  const std::string path = TempPdf(dir);
  HDC dc = CreateDC("PDF", nullptr, path.c_str(), nullptr);
  // The lambda has to convert to a plain function pointer and so cannot capture; a static counter
  // stands in. It is cleared below because it would keep its value if the test ran again in the
  // same process.
  static int calls = 0;
  calls = 0;
  // The first call answers true and the second false, so the first page ends normally and the
  // second EndPage reports the cancelled job.
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 2; });
  DOCINFO di{sizeof(DOCINFO), "Cancelled", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  // The abort has already ended the job, so there is no document left to end and no page can
  // start.
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DeleteDC(dc);
  std::ifstream gone(path);
  EXPECT_FALSE(gone.good());
  rmdir(dir);
}

// Runs for a printing context and for an information context, which must agree: a program may lay
// out its pages on the second and print on the first.
TEST(Printer, KeepsAQuarterInchUnprintedAllRound) {
  for (bool info : {false, true}) {
    HDC dc = info ? CreateIC("PDF", nullptr, nullptr, nullptr) : CreateDC("PDF", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    // A quarter inch at 300 dots per inch is 75, taken off both sides of the 2550 dot width. The
    // escapes below must report the same numbers as the device capabilities.
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 75) << info;
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550 - 150) << info;
    BYTE query[2];
    WriteLE16(query, GETPRINTINGOFFSET);
    EXPECT_GT(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(query), nullptr), 0) << info;
    POINT offset{};
    ASSERT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0) << info;
    EXPECT_EQ(offset.x, 75);
    EXPECT_EQ(offset.y, 75);
    POINT size{};
    ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0) << info;
    EXPECT_EQ(size.x, 2550);
    DeleteDC(dc);
  }
}

TEST(Printer, GrantedCopiesLayEachPageDownAsOften) {
  char dir[] = "/tmp/velq-copies-XXXXXX";
  const std::string path = TempPdf(dir);
  HDC dc = CreateDC("PDF", nullptr, path.c_str(), nullptr);
  BYTE asked[2];
  // The count goes in as a 16-bit value, before StartDoc. The driver writes the number it grants
  // to the output argument.
  WriteLE16(asked, 5);
  int granted = 0;
  ASSERT_GT(Escape(dc, SETCOPYCOUNT, 2, reinterpret_cast<LPCSTR>(asked), &granted), 0);
  EXPECT_EQ(granted, 5);
  DOCINFO di{sizeof(DOCINFO), "Copies", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(Rectangle(dc, 100, 100, 500, 500));
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  // Two pages drawn, five copies of each: ten page objects in the file.
  EXPECT_EQ(CountPages(Slurp(path)), 10);
  std::remove(path.c_str());
  rmdir(dir);
}

// What lies in the folder besides the named file: a job leaves no partial file behind.
int FilesIn(const char* dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(Printer, ACancelledJobLeavesAnOlderFileOfTheNameAsItWas) {
  char dir[] = "/tmp/velq-keep-XXXXXX";
  const std::string path = TempPdf(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // first job starts.
  std::ofstream(path) << "older";
  // The job ends in two ways: by AbortDoc, and by deleting the context with the document still
  // open. Both must drop the unfinished output.
  for (bool destroy : {false, true}) {
    HDC dc = CreateDC("PDF", nullptr, path.c_str(), nullptr);
    DOCINFO di{sizeof(DOCINFO), "Cancelled", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &di), 0);
    StartPage(dc);
    EXPECT_TRUE(Rectangle(dc, 100, 100, 500, 500));
    EndPage(dc);
    EXPECT_EQ(FilesIn(dir), 2) << "the job writes beside the file";
    if (!destroy) {
      EXPECT_GT(AbortDoc(dc), 0);
    }
    DeleteDC(dc);
    // Both facts matter: the older content is untouched, and the second file seen during the job
    // is gone.
    EXPECT_EQ(Slurp(path), "older") << destroy;
    EXPECT_EQ(FilesIn(dir), 1) << destroy;
  }
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Printer, AJobWithoutAFileGoesToThePrintFolderUnderItsName) {
  char dir[] = "/tmp/velq-folder-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const char* home = std::getenv("VELQUIST_HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned. Afterwards
  // home only tells whether the variable was set at all.
  const std::string keptHome = home ? home : "";
  setenv("VELQUIST_HOME", dir, 1);
  const std::string folder = std::string(dir) + "/out";
  ASSERT_TRUE(WriteProfileString("PDF", "sPrintFolder", folder.c_str()));
  HDC dc = CreateDC("PDF", "Velquist PDF", "PDF:", nullptr);
  DOCINFO di{sizeof(DOCINFO), "Velquist/ORDERS.VLQ", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  if (home)
    setenv("VELQUIST_HOME", keptHome.c_str(), 1);
  else
    unsetenv("VELQUIST_HOME");
  // The document's name becomes the file's name: its slash turns into a dash, since it would
  // otherwise name a subfolder, and ".pdf" is added.
  const std::string written = folder + "/Velquist-ORDERS.VLQ.pdf";
  EXPECT_EQ(CountPages(Slurp(written)), 1);
  std::filesystem::remove_all(dir);
}

// A driver of the tests': no "EXTDEVICEMODE", and a document or page it refuses when told to.
int g_refuse = 0;
// Claims only the escape held in g_refuse and fails it. For any other it leaves handled false, so
// its zero is not an answer and the usual handling goes on.
int TestControl(int escape, int, LPCSTR, LPVOID, BOOL* handled) {
  *handled = escape == g_refuse;
  return *handled ? SP_ERROR : 0;
}
PrinterDriverEntry TestDriverEntry(LPCSTR entry) {
  // Any name but "Control" gets null, which is how the driver says that it lacks an entry.
  return std::strcmp(entry, "Control") == 0 ? reinterpret_cast<PrinterDriverEntry>(&TestControl) : nullptr;
}

TEST(Printer, ADriverAnswersItsOwnEscapesAndEntries) {
  RegisterPrinterDriver("REFUSE.DRV", &TestDriverEntry);
  HMODULE module = LoadPrinterDriver("refuse.drv");
  // By the Win16 convention a module handle above 32 means success and a smaller value is an error
  // code. The 2 expected further down means file not found.
  ASSERT_GT(reinterpret_cast<std::uintptr_t>(module), 32u);
  EXPECT_EQ(GetPrinterDriverEntry(module, "EXTDEVICEMODE"), nullptr);
  FreePrinterDriver(module);
  HMODULE pdf = LoadPrinterDriver("PDF.drv");
  EXPECT_NE(GetPrinterDriverEntry(pdf, "EXTDEVICEMODE"), nullptr);
  EXPECT_NE(GetPrinterDriverEntry(pdf, "DeviceCapabilities"), nullptr);
  FreePrinterDriver(pdf);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(LoadPrinterDriver("NOSUCH.DRV")), 2u);
  char dir[] = "/tmp/velq-refuse-XXXXXX";
  const std::string path = TempPdf(dir);
  // Refusing STARTDOC stops the job before it begins. Refusing NEWFRAME lets the document and page
  // start and fails at EndPage, so the open job still has to be aborted.
  for (int refused : {STARTDOC, NEWFRAME}) {
    g_refuse = refused;
    HDC dc = CreateDC("REFUSE", "Refusing", path.c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO di{sizeof(DOCINFO), "Refused", nullptr, nullptr, 0};
    if (refused == STARTDOC) {
      EXPECT_EQ(StartDoc(dc, &di), SP_ERROR);
    } else {
      ASSERT_GT(StartDoc(dc, &di), 0);
      StartPage(dc);
      EXPECT_EQ(EndPage(dc), SP_ERROR);
      EXPECT_GT(AbortDoc(dc), 0);
    }
    DeleteDC(dc);
    // Whichever step was refused, no file may carry the job's name.
    EXPECT_FALSE(std::filesystem::exists(path)) << refused;
  }
  RegisterPrinterDriver("REFUSE.DRV", nullptr);
  rmdir(dir);
}

TEST(StoredDevMode, FieldsLieAtTheirOffsetsAndAnOverclaimingRecordIsRefused) {
  DEVMODE m{};
  std::strcpy(m.dmDeviceName, "Velquist PDF");
  m.dmSpecVersion = 0x30A;
  m.dmSize = DEVMODE_STORED_SIZE;
  m.dmFields = DM_ORIENTATION | DM_COPIES;
  m.dmOrientation = DMORIENT_LANDSCAPE;
  m.dmCopies = 7;
  m.dmTTOption = 3;
  BYTE bytes[DEVMODE_STORED_SIZE] = {};
  WriteStoredDevMode(m, bytes);
  const struct {
    size_t offset;
    WORD value;
  } cases[] = {{32, 0x30A}, {36, 68}, {40, 0x0101}, {44, DMORIENT_LANDSCAPE}, {54, 7}, {66, 3}};
  for (const auto& c : cases) EXPECT_EQ(ReadLE16(bytes + c.offset), c.value) << c.offset;
  DEVMODE back{};
  ASSERT_TRUE(ReadStoredDevMode(bytes, sizeof bytes, &back));
  EXPECT_STREQ(back.dmDeviceName, "Velquist PDF");
  EXPECT_EQ(back.dmCopies, 7);
  // The record says 68 bytes and only 60 are offered, so reading it would run past the end.
  EXPECT_FALSE(ReadStoredDevMode(bytes, 60, &back));
  // Now the buffer is whole and the record lies: it claims 2000 bytes in a block of 68.
  WriteLE16(bytes + 36, 2000);
  EXPECT_FALSE(ReadStoredDevMode(bytes, sizeof bytes, &back));
  // The true size returns, so that the next refusal can come only from the driver bytes: 68 + 4 =
  // 72, four more than the block holds.
  WriteLE16(bytes + 36, 68);
  WriteLE16(bytes + 38, 4);
  EXPECT_FALSE(ReadStoredDevMode(bytes, sizeof bytes, &back)) << "driver bytes beyond the block";
}

}  // namespace
