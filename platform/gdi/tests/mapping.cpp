// Mapping modes: conversions both ways, rounding, and drawing through a scaled mapping.
#include "gdi_test_util.h"

namespace {

TEST_F(MemoryDc, TwipsRoundTrip) {
  ASSERT_EQ(SetMapMode(dc, MM_TWIPS), MM_TEXT);
  POINT p[3] = {{1440, -1440}, {0, 0}, {720, -2880}};
  ASSERT_TRUE(LPtoDP(dc, p, 3));
  EXPECT_EQ(p[0].x, 96);
  EXPECT_EQ(p[0].y, 96);  // y grows upward in logical units
  EXPECT_EQ(p[2].x, 48);
  EXPECT_EQ(p[2].y, 192);
  ASSERT_TRUE(DPtoLP(dc, p, 3));
  EXPECT_EQ(p[0].x, 1440);
  EXPECT_EQ(p[0].y, -1440);
  // Every device point survives device -> logical -> device.
  for (int d = -50; d <= 50; ++d) {
    POINT q{d, -d};
    DPtoLP(dc, &q, 1);
    LPtoDP(dc, &q, 1);
    EXPECT_EQ(q.x, d);
    EXPECT_EQ(q.y, -d);
  }
  // Rounding to nearest: 10 twips is 0.667 pixels.
  POINT r{10, -10};
  LPtoDP(dc, &r, 1);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 1);
  // Fixed modes ignore new extents.
  SIZE previous{};
  EXPECT_TRUE(SetWindowExtEx(dc, 5, 5, &previous));
  EXPECT_EQ(previous.cx, 1440);
  SIZE now{};
  GetWindowExtEx(dc, &now);
  EXPECT_EQ(now.cx, 1440);
}

TEST_F(MemoryDc, AnisotropicScaling) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 200, -100, nullptr);
  SetWindowOrgEx(dc, 100, 100, nullptr);
  SetViewportOrgEx(dc, 10, 140, nullptr);
  struct Case {
    POINT lp, dp;
  } cases[] = {{{100, 100}, {10, 140}},
               {{600, 100}, {110, 140}},
               {{100, 1100}, {10, 40}},
               {{103, 100}, {11, 140}},
               {{102, 100}, {10, 140}}};
  for (const Case& c : cases) {
    POINT p = c.lp;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.dp.x) << c.lp.x;
    EXPECT_EQ(p.y, c.dp.y) << c.lp.y;
  }
  for (int d = 0; d < 60; ++d) {
    POINT q{d, d};
    DPtoLP(dc, &q, 1);
    LPtoDP(dc, &q, 1);
    EXPECT_EQ(q.x, d);
    EXPECT_EQ(q.y, d);
  }
  // Drawing goes through the mapping: logical (100,100)-(600,600) is device (10,140)-(110,90).
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT r{100, 100, 600, 600};
  FillRect(dc, &r, red);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  EXPECT_EQ(At(10, 90), kRed);
  EXPECT_EQ(At(109, 139), kRed);
  EXPECT_EQ(At(110, 139), kWhite);
  EXPECT_EQ(At(10, 140), kWhite);
  DeleteObject(red);
}

// Halves go up, below zero too, and points past the device's range stop at its ends.
TEST_F(MemoryDc, ScaledPointsRoundHalvesUpAndStayInRange) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 4096, nullptr);
  struct Case {
    int x, dx;
  } cases[] = {{1, 1}, {-1, 0}, {3, 2}, {-3, -1}, {0, 0}, {-4, -2}, {2147483647, 1073741824}};
  for (const Case& c : cases) {
    POINT p{c.x, 0};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.dx) << c.x;
  }
  struct Far {
    int y, dy;
  } far[] = {{2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}, {1048575, 2147481600}};
  for (const Far& f : far) {
    POINT p{0, f.y};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.y, f.dy) << f.y;
  }
}

TEST_F(MemoryDc, IsotropicKeepsUnitsSquare) {
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, 50, nullptr);
  SIZE v{};
  GetViewportExtEx(dc, &v);
  EXPECT_EQ(v.cx, 50);
  EXPECT_EQ(v.cy, 50);
  ScaleViewportExtEx(dc, 2, 1, 2, 1, nullptr);
  GetViewportExtEx(dc, &v);
  EXPECT_EQ(v.cx, 100);
  EXPECT_FALSE(ScaleViewportExtEx(dc, 1, 0, 1, 1, nullptr));
  // Win16 forms pack the previous value.
  SetMapMode(dc, MM_TEXT);
  SetViewportOrg(dc, 3, 4);
  const DWORD previous = SetViewportOrg(dc, 0, 0);
  EXPECT_EQ(LOWORD(previous), 3);
  EXPECT_EQ(HIWORD(previous), 4);
}

TEST_F(MemoryDc, FontHeightFollowsTheMapping) {
  SetMapMode(dc, MM_TWIPS);
  // 10 points is -200 twips: 13 pixels at 96 dpi.
  HFONT f = CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  SelectObject(dc, f);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_NEAR(tm.tmHeight, 15 * 15, 15);  // about 15 pixels, in twips
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
