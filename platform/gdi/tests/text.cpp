// Fonts and text: face mapping, metrics, additive extents, drawing and DrawText layout.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_util.h"

namespace {

HFONT Font(const char* face, int height, int weight = FW_NORMAL, BYTE pitchAndFamily = 0) {
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face);
}

int Width(HDC dc, const char* s) {
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint(dc, s, static_cast<int>(std::strlen(s)), &sz));
  return sz.cx;
}

TEST_F(MemoryDc, ExtentsAddUpAndFacesDiffer) {
  HFONT arial = Font("Arial", -13);
  HFONT times = Font("Times New Roman", -13);
  SelectObject(dc, arial);
  EXPECT_EQ(Width(dc, "AB"), Width(dc, "A") + Width(dc, "B"));
  EXPECT_EQ(Width(dc, "Hello, world"), Width(dc, "Hello,") + Width(dc, " world"));
  const int arialW = Width(dc, "The quick brown fox");
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_NEAR(tm.tmHeight, 15, 1);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 13);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set means variable pitch
  INT w[2];
  ASSERT_TRUE(GetCharWidth(dc, 'A', 'B', w));
  EXPECT_EQ(w[0] + w[1], Width(dc, "AB"));
  char face[LF_FACESIZE];
  GetTextFace(dc, sizeof face, face);
  EXPECT_STREQ(face, "Arial");
  SelectObject(dc, times);
  EXPECT_NE(Width(dc, "The quick brown fox"), arialW);
  // A positive height asks for the cell height.
  HFONT cell = Font("Arial", 20);
  SelectObject(dc, cell);
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 20);
  // Character spacing is added after every character.
  SelectObject(dc, arial);
  const int plain = Width(dc, "abc");
  SetTextCharacterExtra(dc, 2);
  EXPECT_EQ(Width(dc, "abc"), plain + 6);
  SetTextCharacterExtra(dc, 0);
  HFONT courier = Font("Courier New", -13);
  SelectObject(dc, courier);
  GetTextMetrics(dc, &tm);
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
  EXPECT_EQ(Width(dc, "iiii"), Width(dc, "MMMM"));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  for (HFONT f : {arial, times, cell, courier}) DeleteObject(f);
}

TEST_F(MemoryDc, UnknownFaceFallsBack) {
  HFONT none = Font("No Such Face", -13);
  SelectObject(dc, none);
  char face[LF_FACESIZE];
  ASSERT_GT(GetTextFace(dc, sizeof face, face), 0);
  EXPECT_STREQ(face, "DejaVu Sans");
  EXPECT_GT(Width(dc, "abc"), 0);
  HFONT mono = Font("No Such Face", -13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  SelectObject(dc, mono);
  GetTextFace(dc, sizeof face, face);
  EXPECT_STREQ(face, "Liberation Mono");
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(none);
  DeleteObject(mono);
}

TEST_F(MemoryDc, TextDrawsWhereMeasured) {
  HFONT arial = Font("Arial", -20, FW_BOLD);
  SelectObject(dc, arial);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kBlue);
  SetTextColor(dc, kBlack);
  ASSERT_TRUE(TextOut(dc, 10, 10, "MW", 2));
  const int w = Width(dc, "MW");
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The background box covers the extent, nothing beyond it.
  EXPECT_EQ(At(10 + w, 10), kWhite);
  EXPECT_EQ(At(10 + w - 1, 10), kBlue);
  EXPECT_EQ(At(10, 10 + tm.tmHeight), kWhite);
  int dark = 0;
  for (int x = 10; x < 10 + w; ++x)
    for (int y = 10; y < 10 + tm.tmHeight; ++y)
      if (GetRValue(At(x, y)) < 64 && GetBValue(At(x, y)) < 64) ++dark;
  EXPECT_GT(dark, 40);
  // Right alignment ends the text at the reference point; ETO_CLIPPED keeps it inside the rectangle.
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  SetBkMode(dc, TRANSPARENT);
  const RECT clip{100, 60, 120, 90};
  ExtTextOut(dc, 150, 60, ETO_CLIPPED, &clip, "MMMMM", 5, nullptr);
  EXPECT_EQ(At(125, 70), kWhite);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const RECT op{0, 100, 30, 120};
  ExtTextOut(dc, 0, 100, ETO_OPAQUE, &op, "", 0, nullptr);
  EXPECT_EQ(At(29, 119), kBlue);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(arial);
}

TEST_F(MemoryDc, DrawTextLayout) {
  HFONT arial = Font("Arial", -13);
  SelectObject(dc, arial);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT r{0, 0, 1000, 0};
  EXPECT_EQ(DrawText(dc, "one\ntwo", -1, &r, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(r.right, Width(dc, "one") > Width(dc, "two") ? Width(dc, "one") : Width(dc, "two"));
  // Word breaking puts each word that does not fit on a new line.
  const int narrow = Width(dc, "alpha beta") - 1;
  r = RECT{0, 0, narrow, 0};
  EXPECT_EQ(DrawText(dc, "alpha beta gamma", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
  // '&' is dropped and its character underlined; "&&" is one '&'.
  r = RECT{0, 0, 1000, 0};
  DrawText(dc, "&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Width(dc, "File"));
  r = RECT{0, 0, 1000, 0};
  DrawText(dc, "a&&b", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, Width(dc, "a&b"));
  r = RECT{0, 0, 1000, 0};
  DrawText(dc, "a&b", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, Width(dc, "a&b"));
  // Centred and right-aligned lines, clipped to the rectangle.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kBlue);
  RECT box{0, 0, 100, 40};
  DrawText(dc, "ab", 2, &box, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
  EXPECT_EQ(At(99, 39), kBlue);
  EXPECT_EQ(At(99, 40 - tm.tmHeight - 1), kWhite);
  EXPECT_EQ(At(100 - Width(dc, "ab") - 1, 39), kWhite);
  RECT mid{0, 50, 100, 60};
  DrawText(dc, "abcdefghijklmnopqrstuvwxyz", -1, &mid, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  EXPECT_EQ(At(50, 49), kWhite);  // clipped at the top
  EXPECT_EQ(At(50, 55), kBlue);
  // Tabs expand to stops of eight average character widths.
  const DWORD ext = GetTabbedTextExtent(dc, "a\tb", 3, 0, nullptr);
  EXPECT_EQ(LOWORD(ext), 8 * tm.tmAveCharWidth + Width(dc, "b"));
  const INT stops[1] = {50};
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 1, stops)), 50 + Width(dc, "b"));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(arial);
}

// Bytes of the ANSI page draw as the characters they stand for: 0x80 is the euro sign in cp1252.
TEST_F(MemoryDc, AnsiBytesMapToTheirCharacters) {
  HFONT arial = Font("Arial", -20);
  SelectObject(dc, arial);
  INT euro = 0, c = 0, undefined = 0;
  GetCharWidth(dc, 0x80, 0x80, &euro);
  GetCharWidth(dc, 'C', 'C', &c);
  GetCharWidth(dc, 0x81, 0x81, &undefined);
  EXPECT_GT(euro, 0);
  EXPECT_NE(euro, undefined);  // a real glyph, not the missing-glyph box
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 10, 10, "\x80", 1);
  int dark = 0;
  for (int x = 10; x < 10 + euro; ++x)
    for (int y = 10; y < 35; ++y) dark += GetRValue(At(x, y)) < 128;
  EXPECT_GT(dark, 10);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(arial);
}

TEST(Fonts, Enumeration) {
  PinTestFonts();
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<std::string> faces;
  auto collect = [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM p) -> int {
    EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
    reinterpret_cast<std::vector<std::string>*>(p)->push_back(lf->lfFaceName);
    return 1;
  };
  EXPECT_EQ(EnumFontFamilies(ic, nullptr, collect, reinterpret_cast<LPARAM>(&faces)), 1);
  ASSERT_GE(faces.size(), 3u);
  EXPECT_EQ(faces[0], "Arial");
  EXPECT_NE(std::find(faces.begin(), faces.end(), "DejaVu Sans"), faces.end());
  std::vector<std::string> styles;
  EXPECT_EQ(EnumFontFamilies(ic, "courier new", collect, reinterpret_cast<LPARAM>(&styles)), 1);
  EXPECT_EQ(styles.size(), 4u);
  auto stop = [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM p) -> int {
    ++*reinterpret_cast<int*>(p);
    return 0;
  };
  int calls = 0;
  EXPECT_EQ(EnumFontFamilies(ic, nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(EnumFontFamilies(ic, "No Such Face", collect, reinterpret_cast<LPARAM>(&styles)), 0);
  DeleteDC(ic);
}

// A font with an escapement of 90 degrees writes upward from the reference point.
TEST_F(MemoryDc, EscapementTurnsText) {
  HFONT up = CreateFont(-20, 0, 900, 900, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, up);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kBlue);
  TextOut(dc, 100, 140, "MMMM", 4);
  SIZE sz{};
  GetTextExtentPoint(dc, "MMMM", 4, &sz);
  // The background box now runs from the reference point upward, one line height to the right.
  EXPECT_NE(At(105, 140 - sz.cx + 2), kWhite);
  EXPECT_EQ(At(105, 140 - sz.cx - 3), kWhite);
  EXPECT_EQ(At(100 + sz.cx / 2, 135), kWhite);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(up);
}

TEST_F(MemoryDc, FitAndJustification) {
  HFONT arial = Font("Arial", -13);
  SelectObject(dc, arial);
  INT fit = 0, dx[5] = {};
  SIZE all{}, ab{};
  GetTextExtentPoint(dc, "ab", 2, &ab);
  ASSERT_TRUE(GetTextExtentExPoint(dc, "abcde", 5, ab.cx, &fit, dx, &all));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[1], ab.cx);
  EXPECT_EQ(dx[4], all.cx);
  // Ten extra units over two spaces make the line exactly ten wider.
  SIZE plain{}, wide{};
  GetTextExtentPoint(dc, "a b c", 5, &plain);
  SetTextJustification(dc, 10, 2);
  GetTextExtentPoint(dc, "a b c", 5, &wide);
  EXPECT_EQ(wide.cx, plain.cx + 10);
  SetTextJustification(dc, 0, 0);
  GetTextExtentPoint(dc, "a b c", 5, &wide);
  EXPECT_EQ(wide.cx, plain.cx);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(arial);
}

}  // namespace
