// The shipped pages drawn as a panel half a page unit to the pixel (a page 355 pixels wide) in the
// panel's font, "Helv" 8 points: every caption fits its box, no two controls of a page overlap, and
// several page sets (header and tabs above the page each opens on) are drawn to PNG files in the
// temporary folder to be looked at. The drawing is the test's own sketch of the controls, not the
// panel's.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "testing/picturecompare.h"
#include "user.h"

namespace {

constexpr int kPixelsPerTwoUnits = 1;  // one pixel every two page units
constexpr int kPanelWidth = kPageUnitsWide / 2;
constexpr int kTabHeight = 22;
constexpr int kCheckMark = 16;  // what a check box or radio button's mark takes before its caption

// Multiplies before dividing, so the scale stays whole numbers and an odd unit is dropped: Px(15)
// is 7, not 7.5.
int Px(int units) {
  return units * kPixelsPerTwoUnits / 2;
}

// Scales the far edge as a whole instead of adding a scaled width, so two controls that touch in
// page units also touch in pixels. With x 3 and width 3 the box runs from 1 to Px(6) = 3, while 1
// + Px(3) would end it at 2.
RECT Box(const LayoutControl& c, int top) {
  return RECT{Px(c.x), top + Px(c.y), Px(c.x + c.width), top + Px(c.y + c.height)};
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. After a failed
// read the test goes on with whatever is in the layout, which is why both page tests check the
// page count before they index pages[0].
PageLayout Read(WORD id) {
  PageLayout layout;
  EXPECT_EQ(LoadPageLayout(GetModuleHandle(nullptr), id, &layout), kLayoutRead) << id;
  return layout;
}

// The negative height asks for the height of the characters, not of the cell, and the 36 rounds
// the division to the nearest pixel. At 96 dots per inch, 8 * 96 + 36 = 804, and 804 / 72 gives
// 11; without the 36 it would be 10. The caller owns the font and must select it out of the DC
// before deleting it.
HFONT PanelFont(HDC dc) {
  return CreateFont(-(8 * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                    0, 0, 0, 0, "Helv");
}

// Copies one cell of a strip of equally wide pictures. A strip 60 pixels wide with count 3 has
// cells of 20, so index 2 copies from pixel 40. A picture that cannot be loaded leaves a gap and
// fails no test.
void DrawBitmap(HDC dc, WORD id, int x, int y, int index = 0, int count = 1) {
  HBITMAP picture = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(id));
  if (!picture) return;
  BITMAP info{};
  GetObject(picture, sizeof info, &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  const int width = info.bmWidth / count;
  BitBlt(dc, x, y, width, info.bmHeight, source, index * width, 0, SRCCOPY);
  // The old bitmap goes back first, since GDI does not delete one that is still selected into a
  // DC.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(picture);
}

void Frame(HDC dc, const RECT& r, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old = SelectObject(dc, brush);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, old);
  DeleteObject(brush);
}

void Text(HDC dc, const std::string& text, int x, int y) {
  TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The top argument is where the page starts in the picture: 0 for the header, and below the tabs
// for the page shown.
void DrawControl(HDC dc, const LayoutControl& c, int top) {
  const RECT r = Box(c, top);
  switch (c.kind) {
    case kLayoutLabel:
      Text(dc, c.caption, r.left, r.top + 3);
      break;
    case kLayoutCheckBox:
      Frame(dc, RECT{r.left, r.top + 4, r.left + 11, r.top + 15}, RGB(255, 255, 255));
      Text(dc, c.caption, r.left + kCheckMark, r.top + 3);
      break;
    case kLayoutPushButton:
      Frame(dc, r, RGB(212, 208, 200));
      Text(dc, c.caption, r.left + 4, r.top + 3);
      break;
    case kLayoutRadioGroup:
      for (const LayoutRadioButton& b : c.buttons) {
        // The buttons carry page positions of their own, so they are placed from the top of the
        // page and not from the group's box.
        const int y = top + Px(b.y);
        Ellipse(dc, Px(b.x), y + 4, Px(b.x) + 11, y + 15);
        Text(dc, b.caption, Px(b.x) + kCheckMark, y + 3);
      }
      break;
    case kLayoutColourOrButtons:
      // One kind covers both forms, and the type tells them apart: a row of buttons cut from one
      // strip, 22 pixels from one to the next, or a plain colour box.
      if (c.type == kLayoutPictureButtons) {
        for (int i = 0; i < c.buttonCount; ++i)
          DrawBitmap(dc, c.bitmap, r.left + i * 22, r.top + 1, i, c.buttonCount);
      } else {
        Frame(dc, r, RGB(255, 0, 0));
      }
      break;
    case kLayoutPictureList:
      Frame(dc, r, RGB(255, 255, 255));
      if (!c.items.empty()) DrawBitmap(dc, c.items[0].bitmap, r.left + 2, r.top + 2);
      break;
    case kLayoutCheckList:
      Frame(dc, r, RGB(255, 255, 255));
      for (std::size_t i = 0; i < c.items.size(); ++i) {
        // Rows are 30 page units apart, which is 15 pixels, so the third caption starts 32 pixels
        // below the top of the box.
        Text(dc, "[x] " + c.items[i].caption, r.left + 3, r.top + 2 + static_cast<int>(i) * Px(30));
      }
      break;
    default:  // edits, lists and choosers: a white box, lists with their arrow
      Frame(dc, r, RGB(255, 255, 255));
      if (c.kind == kLayoutDropDown && !c.items.empty()) Text(dc, c.items[0].caption, r.left + 3, r.top + 3);
      if (c.kind == kLayoutDropDown) Text(dc, "v", r.right - 10, r.top + 3);
      break;
  }
}

// Draws the page set's header page, its tabs and the page it opens on into the named PNG file.
void DrawPageSet(WORD key, const char* file) {
  const PageLayout table = Read(kPageSetTableId);
  const PageSetEntry* set = FindPageSet(table, key);
  ASSERT_NE(set, nullptr);
  const PageLayout header = Read(kHeaderPageId);
  // Guards the index on the next line: a firstTab of 2 needs at least three items.
  ASSERT_GE(set->items.size(), static_cast<std::size_t>(set->firstTab) + 1);
  const PageLayout shown = Read(static_cast<WORD>(set->items[set->firstTab].pageId));
  const int headerHeight = Px(header.pages[0].height);
  const int height = headerHeight + kTabHeight + Px(set->height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPanelWidth, height);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, kPanelWidth, height};
  HBRUSH face = CreateSolidBrush(RGB(212, 208, 200));
  // Cairo starts an RGB24 image as black, so the panel's face colour has to be laid down before
  // anything else.
  FillRect(dc, &all, face);
  DeleteObject(face);
  HFONT font = PanelFont(dc);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // Captions are drawn over boxes already filled, and an opaque background would paint a block
  // behind the letters.
  SetBkMode(dc, TRANSPARENT);
  for (const LayoutControl& c : header.pages[0].controls) DrawControl(dc, c, 0);
  int x = 2;
  // Starts at 1: item 0 of a set gets no tab here.
  for (std::size_t i = 1; i < set->items.size(); ++i) {
    const PageSetItem& tab = set->items[i];
    const bool current = i == set->firstTab;
    SIZE extent{};
    if (tab.type == kPageSetCaptionTab) {
      GetTextExtentPoint32(dc, tab.caption.c_str(), static_cast<int>(tab.caption.size()), &extent);
    }
    // A caption gets 6 pixels on either side, so one 40 pixels wide makes a tab of 52. Tabs with a
    // picture have a fixed width.
    const int width = tab.type == kPageSetCaptionTab ? extent.cx + 12 : 30;
    // The current tab reaches 3 pixels higher than the others and has the colour of the panel, so
    // it can be told apart in the picture.
    Frame(dc, RECT{x, headerHeight + (current ? 0 : 3), x + width, headerHeight + kTabHeight + 1},
          current ? RGB(212, 208, 200) : RGB(190, 186, 178));
    if (tab.type == kPageSetCaptionTab) {
      Text(dc, tab.caption, x + 6, headerHeight + 5);
    } else {
      DrawBitmap(dc, tab.bitmap, x + 3, headerHeight + 4);
    }
    x += width + 1;
  }
  for (const LayoutControl& c : shown.pages[0].controls) DrawControl(dc, c, headerHeight + kTabHeight);
  // Takes the font out of the DC before deleting it, and drops the DC before the surface it draws
  // on.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  DeleteDC(dc);
  const auto path = picturetest::PictureOutputDir("velq-proppages") / file;
  EXPECT_TRUE(SaveSurfacePNG(surface, path.c_str()));
  cairo_surface_destroy(surface);
}

// Gathers the pages of the page sets in the order they first appear. A page shared by several sets
// is listed once, so it is tested once.
std::vector<WORD> PageIds() {
  std::vector<WORD> ids;
  const PageLayout table = Read(kPageSetTableId);
  for (const PageSetEntry& set : table.pageSets) {
    for (const PageSetItem& item : set.items) {
      const auto id = static_cast<WORD>(item.pageId);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }
  return ids;
}

// Works in page units with strict comparisons, so controls that share an edge pass: one from 0 to
// 10 and one starting at 10 do not overlap, while one starting at 9 does.
bool Overlap(const LayoutControl& a, const LayoutControl& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(PanelPagesDrawn, EveryCaptionFitsItsBoxInThePanelsFont) {
  // Nothing is drawn here; the small surface just gives the DC in which the text is measured.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  HFONT font = PanelFont(dc);
  HGDIOBJ old = SelectObject(dc, font);
  for (WORD id : PageIds()) {
    const PageLayout layout = Read(id);
    ASSERT_EQ(layout.pages.size(), 1u) << id;
    for (const LayoutControl& c : layout.pages[0].controls) {
      auto fits = [&](std::string text, int room) {
        // "&&" shows one "&".
        for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1)) {
          text.erase(at, 1);
        }
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        EXPECT_LE(extent.cx, room) << id << " \"" << text << "\"";
      };
      const int width = Px(c.width);
      if (c.kind == kLayoutLabel) fits(c.caption, width);
      // The room is what the sketch leaves for the caption. A check box 200 units wide has 100
      // pixels, less 16 for its mark, so its caption may take 84.
      if (c.kind == kLayoutCheckBox) fits(c.caption, width - kCheckMark);
      if (c.kind == kLayoutPushButton) fits(c.caption, width - 8);
      for (const LayoutRadioButton& b : c.buttons) fits(b.caption, Px(b.width) - kCheckMark);
      for (const LayoutListItem& item : c.items) {
        if (c.kind == kLayoutDropDown || c.kind == kLayoutCheckList) fits(item.caption, width - 20);
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

TEST(PanelPagesDrawn, NoTwoControlsOfAPageOverlap) {
  for (WORD id : PageIds()) {
    const PageLayout layout = Read(id);
    ASSERT_EQ(layout.pages.size(), 1u) << id;
    const auto& controls = layout.pages[0].controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 compares each pair once and no control with itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(Overlap(controls[i], controls[j]))
            << id << ": " << controls[i].propertyId << " \"" << controls[i].caption << "\" and "
            << controls[j].propertyId << " \"" << controls[j].caption << "\"";
      }
    }
  }
}

// Checks that the sets are found and the files are written; how the pages look is left to whoever
// opens them.
TEST(PanelPagesDrawn, PageSetsOfObjectsTextAndAFormAreDrawnToBeLookedAt) {
  DrawPageSet(30, "pageset30.png");
  DrawPageSet(20, "pageset20.png");
  DrawPageSet(52, "pageset52.png");
  DrawPageSet(11, "pageset11.png");
  DrawPageSet(16, "pageset16.png");
  DrawPageSet(100, "pageset100.png");
}

}  // namespace
