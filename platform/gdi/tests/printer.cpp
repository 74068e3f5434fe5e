// The PDF printer: pages drawn between StartPage and EndPage end up in the file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "gdi_test_util.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDC("PDF", nullptr, "/nonexistent-dir/x.pdf", &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
  EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DeleteDC(dc);
  EXPECT_EQ(CreateDC("NOSUCH", nullptr, nullptr, nullptr), nullptr);
}

std::string TempPdf(char* dir) {
  EXPECT_NE(mkdtemp(dir), nullptr);
  return std::string(dir) + "/job.pdf";
}

TEST(Printer, EscapesPrintPages) {
  char dir[] = "/tmp/velq-esc-XXXXXX";
  const std::string path = TempPdf(dir);
  HDC dc = CreateDC("PDF", "PDF Printer", path.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  BYTE query[2];
  WriteLE16(query, NEXTBAND);
  EXPECT_GT(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(query), nullptr), 0);
  WriteLE16(query, 999);
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(query), nullptr), 0);
  const char name[] = "Report";
  ASSERT_GT(Escape(dc, STARTDOC, sizeof name - 1, name, nullptr), 0);
  EXPECT_TRUE(Rectangle(dc, 100, 100, 500, 500));  // the first page starts by itself
  ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  // Banding: the whole page, then an empty band that ends it.
  RECT band;
  ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_EQ(band.right, GetDeviceCaps(dc, HORZRES));
  EXPECT_TRUE(Ellipse(dc, 100, 100, 500, 500));
  ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
  EXPECT_TRUE(IsRectEmpty(&band));
  POINT size;
  ASSERT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
  EXPECT_EQ(size.y, 3300);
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
  static int calls = 0;
  calls = 0;
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 2; });
  DOCINFO di{sizeof(DOCINFO), "Cancelled", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  DeleteDC(dc);
  std::ifstream gone(path);
  EXPECT_FALSE(gone.good());
  rmdir(dir);
}

}  // namespace
