// Repeating panels inside record instances over ORDERS with ITEMS: in the paged layout each order's
// instance holds one line per item and the pages are laid out by those heights; the lines are
// painted where they were laid out, hit by a point, stepped through, and a line's record alone is
// deleted.
#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/joinedslices.h"
#include "gdi.h"
#include "testing/picturecompare.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/recordinstances.h"
#include "winmgr/views/tests/ordersitems_testing.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

using orderitems::ItemsOf;
using orderitems::kItems;
using orderitems::kOrderCount;
using orderitems::kOrders;
using reporttest::LaidOutRow;
using reporttest::TestObject;

// A pixel of the headless screen at 100 %, in view units.
constexpr LONG kPixel = 16 * 15;
constexpr LONG kLeft = 960;
constexpr LONG kLine = 10 * kPixel;

// A line drawn: the order and item line it shows, and where (view units against the first page).
struct DrawnLine {
  int order;
  int line;
  RecordPoint at;
};

class PanelLines : public orderitems::OrdersWithItems {
 protected:
  // A report of pages pageBottom high whose 30-pixel record line holds, 10 pixels down, a panel of
  // one 10-pixel line (or of three fixed lines, 30 pixels, in a record line of 50).
  HANDLE ShowReport(LONG pageBottom, bool fixedLines) {
    const LONG record = fixedLines ? 50 * kPixel : 30 * kPixel;
    const LongRect panel{kLeft + 10 * kPixel, 10 * kPixel, kLeft + 150 * kPixel,
                         10 * kPixel + (fixedLines ? 3 : 1) * kLine};
    HANDLE view = AddOrdersView(kViewReport, pageBottom, record, panel, fixedLines ? 3 : 1,
                                fixedLines ? kLayoutFixedLines : 0);
    if (!view) return nullptr;
    lineObject_ =
        AddPanelObject(view, LongRect{kLeft + 12 * kPixel, 1 * kPixel, kLeft + 100 * kPixel, 9 * kPixel});
    Show(view);
    return view;
  }
  // The report of 400-pixel pages in the paged layout at 100 %.
  bool ShowPagedReport() {
    return ShowReport(400 * kPixel, false) != nullptr && SetPagedLayout(child_, kPagedKeepFullScale) == 1;
  }
  // An object of the tests' kind on the panel's line that notes each line it is painted for.
  TestObject* AddPanelObject(HANDLE view, const LongRect& bounds) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    ViewRecord* v = LockViewRecord(view);
    v->pages[0].entries[v->pages[0].count - 1].placement = ObjectPlacement{kPlacementRepeatedBody, 2, panel_};
    UnlockViewRecord(view);
    o->answer = [this](ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
      if (message == kObjectPaint && parameter) {
        auto* context = reinterpret_cast<WalkContext*>(parameter);
        const ItemLine line = LineOf(context->record);
        drawn_.push_back(DrawnLine{line.order, line.line, context->point});
        // A bar as long as the item's line number, for the eye.
        if (DrawingDC) {
          RECT r = ScaleViewRectToDc(GetObjectBounds(object));
          r.right = r.left + line.line * 10 * 15;
          HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0xE0));
          FillRect(DrawingDC, &r, brush);
          DeleteObject(brush);
        }
        EXPECT_EQ(static_cast<DWORD>(line.order), RecordOf(context->record, kOrders))
            << "a line shows an item of its own order";
      }
      if (message == kObjectHitTest && flags == kObjectHitPoint) {
        const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
        const POINT p{static_cast<SHORT>(LOWORD(parameter)), static_cast<SHORT>(HIWORD(parameter))};
        return LRESULT{p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom ? 1 : 0};
      }
      return LRESULT{0};
    };
    return o;
  }
  // Every page's rows as laid out, until the last.
  std::vector<std::vector<LaidOutRow>> AllPages() {
    std::vector<std::vector<LaidOutRow>> pages;
    for (WORD p = 1; p < 100; ++p) {
      std::vector<LaidOutRow> rows = RowsOf(p);
      if (rows.empty()) break;
      pages.push_back(rows);
    }
    return pages;
  }
  // The rows the rules give: an order's instance is its record line with a line more for each item
  // past the first; one that does not fit below the rows above starts the next page.
  std::vector<std::vector<LaidOutRow>> ModelPages(bool paged, bool fixedLines) {
    SetCurrentView(child_);
    std::vector<std::vector<LaidOutRow>> pages(1);
    WORD page = 1;
    LONG y = GetViewContentRect(page).top;
    for (int k = 1; k <= kOrderCount; ++k) {
      const LONG extra = (paged && !fixedLines) ? (ItemsOf(k) - 1) * kLine : 0;
      const LONG h = (fixedLines ? 50 * kPixel : 30 * kPixel) + extra;
      const LongRect content = GetViewContentRect(page);
      if (y + h > content.bottom && y != content.top) {
        ++page;
        pages.emplace_back();
        y = GetViewContentRect(page).top;
      }
      const LongRect now = GetViewContentRect(page);
      pages.back().push_back(LaidOutRow{now.left, y, now.right, y + h, 0, static_cast<DWORD>(k)});
      y += h;
    }
    return pages;
  }
  void Paint() {
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, 400, 700, TRUE);
    InvalidateRect(pane, nullptr, TRUE);
    drawn_.clear();
    UserPumpUntilIdle();
    SetCurrentView(child_);
    const auto path =
        picturetest::PictureOutputDir("velq-paint") /
        (ShowsPagedLayout(GetCurrentViewState()) ? "orders-items-paged.png" : "orders-items.png");
    EXPECT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
  }
  ViewState* Current() {
    SetCurrentView(child_);
    return GetCurrentViewState();
  }
  // Makes line n (from 1) of the order's panel the current instance, as a click on it does.
  void OnLine(int order, int n) {
    ViewState* s = Current();
    std::vector<BYTE> record(GetCompositeRecordSize(0), 0);
    std::vector<LaidOutRow> rows;
    WORD page = 1;
    for (; page < 100; ++page) {
      rows = RowsOf(page);
      ASSERT_FALSE(rows.empty()) << "order " << order << " is on no page";
      if (std::any_of(rows.begin(), rows.end(),
                      [&](const LaidOutRow& r) { return r.id == static_cast<DWORD>(order); }))
        break;
    }
    WORD index = 0;
    while (rows[index].id != static_cast<DWORD>(order)) ++index;
    SetCurrentView(child_);
    ASSERT_EQ(GetPageRowRecord(page, index, record.data()), 1);
    ASSERT_EQ(ReadJoinedRow(record.data(), kItems, kJoinedFirst, 0), 1);
    for (int i = 1; i < n; ++i) ASSERT_EQ(ReadJoinedRow(record.data(), kItems, kJoinedNext, 0), 1);
    RecordHit hit{AllocRecord(0),
                  panel_,
                  RecordPoint{page, static_cast<WORD>(n - 1), rows[index].x + 10 * kPixel,
                              rows[index].y + 10 * kPixel + (n - 1) * kLine},
                  kHitFromFront,
                  0,
                  0,
                  kPlacementRepeatedBody};
    std::memcpy(hit.record, record.data(), record.size());
    ASSERT_EQ(GoToRecordInstance(&hit, TRUE), 1);
    FreeRecordHit(&hit);
    ASSERT_EQ(s->currentLayout, panel_);
  }
  // The order and item line of the current instance (line 0 on the main layout).
  ItemLine Where() {
    ViewState* s = Current();
    if (s->currentLayout != panel_) return ItemLine{static_cast<int>(RecordOf(s->currentRecord, kOrders)), 0};
    return LineOf(s->currentRecord);
  }

  TestObject* lineObject_ = nullptr;
  std::vector<DrawnLine> drawn_;
};

// In the paged layout an order's instance grows by a line for each item past the first and the
// pages fall by those heights; a panel of fixed lines keeps its rectangle; outside the paged layout
// every instance keeps its designed height.
TEST_F(PanelLines, EachOrdersInstanceHoldsALineForEachOfItsItemsInThePagedLayout) {
  ASSERT_TRUE(OpenOrders());
  struct Case {
    const char* name;
    bool paged;
    bool fixedLines;
  };
  for (const Case& c :
       {Case{"paged", true, false}, Case{"paged, fixed lines", true, true}, Case{"browse", false, false}}) {
    SCOPED_TRACE(c.name);
    HANDLE view = ShowReport(200 * kPixel, c.fixedLines);
    ASSERT_NE(view, nullptr);
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
    }
    const auto pages = AllPages();
    const auto model = ModelPages(c.paged, c.fixedLines);
    ASSERT_EQ(pages.size(), model.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(pages[p].size(), model[p].size()) << "page " << p + 1;
      for (size_t r = 0; r < pages[p].size(); ++r) {
        EXPECT_EQ(pages[p][r].id, model[p][r].id) << "page " << p + 1 << " row " << r;
        EXPECT_EQ(pages[p][r].y, model[p][r].y) << "page " << p + 1 << " row " << r;
        EXPECT_EQ(pages[p][r].nextY, model[p][r].nextY) << "page " << p + 1 << " row " << r;
      }
    }
    if (c.paged) {
      ASSERT_EQ(SetPagedLayout(child_, 0), 1);
    }
  }
}

// The paged layout paints every item of an order on its own line below the one before, inside the
// order's instance; a report outside it shows one line a panel, as its rows have room for one.
TEST_F(PanelLines, ThePagedLayoutPaintsAnOrdersItemsLineByLineWhereTheyWereLaidOut) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_TRUE(ShowPagedReport());
  Paint();
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_GE(rows.size(), 3U);
  for (const LaidOutRow& row : rows) {
    std::vector<DrawnLine> lines;
    for (const DrawnLine& d : drawn_)
      if (d.order == static_cast<int>(row.id) && d.at.page == 1) lines.push_back(d);
    if (RecordPointToWindow(RecordPoint{1, 0, row.x, row.nextY}).y > 700 * 15) break;
    ASSERT_EQ(lines.size(), static_cast<size_t>(ItemsOf(static_cast<int>(row.id)))) << "order " << row.id;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].line, static_cast<int>(i + 1)) << "order " << row.id;
      EXPECT_EQ(lines[i].at.y, row.y + 10 * kPixel + static_cast<LONG>(i) * kLine) << "order " << row.id;
    }
  }
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  Paint();
  ASSERT_FALSE(drawn_.empty());
  for (int k = 1; k <= kOrderCount; ++k) {
    const auto n =
        std::count_if(drawn_.begin(), drawn_.end(), [k](const DrawnLine& d) { return d.order == k; });
    EXPECT_LE(n, 1) << "order " << k;
  }
}

// A point on a line of the panel hits that line's item as the instance; a point on the record line
// beside the panel hits the order.
TEST_F(PanelLines, APointOnAPanelLineFindsThatLinesItemAsTheInstance) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_TRUE(ShowPagedReport());
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_GE(rows.size(), 2U);
  // The second order's third item, and the same order beside its panel.
  const LaidOutRow row = rows[1];
  ASSERT_GE(ItemsOf(static_cast<int>(row.id)), 3);
  SetCurrentView(child_);
  const POINT onLine = RecordPointToWindow(
      RecordPoint{1, 1, row.x + 20 * kPixel, row.y + 10 * kPixel + 2 * kLine + 5 * kPixel});
  RecordHit hit{nullptr, nullptr, {}, kHitFromFront, 0, 0, 0};
  ASSERT_EQ(HitTestRecordInstances(onLine, &hit, &FindInstanceAt), 1);
  EXPECT_EQ(hit.layout, panel_);
  EXPECT_EQ(LineOf(hit.record), (ItemLine{static_cast<int>(row.id), 3}));
  FreeRecordHit(&hit);
  const POINT beside = RecordPointToWindow(RecordPoint{1, 1, row.x + 200 * kPixel, row.y + 12 * kPixel});
  ASSERT_EQ(HitTestRecordInstances(beside, &hit, &FindInstanceAt), 1);
  SetCurrentView(child_);
  EXPECT_EQ(hit.layout, CurrentViewRecord()->mainLayout);
  EXPECT_EQ(RecordOf(hit.record, kOrders), row.id);
  FreeRecordHit(&hit);
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
}

// In a report Next from a panel line goes to the panel's next line, and from its last line to the
// next order; Previous goes back along the lines.
TEST_F(PanelLines, NextFromAPanelLineGoesToItsNextLineAndFromTheLastToTheNextOrder) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_TRUE(ShowPagedReport());
  // Order 2 has its items on lines 1 to ItemsOf(2).
  const int items = ItemsOf(2);
  ASSERT_GE(items, 2);
  OnLine(2, 1);
  EXPECT_EQ(Where(), (ItemLine{2, 1}));
  for (int n = 2; n <= items; ++n) {
    SetCurrentView(child_);
    ASSERT_EQ(GoToNextRecord(), 1);
    EXPECT_EQ(Where(), (ItemLine{2, n}));
  }
  SetCurrentView(child_);
  ASSERT_EQ(GoToNextRecord(), 1);
  EXPECT_EQ(Where(), (ItemLine{3, 0}));
  OnLine(2, 2);
  SetCurrentView(child_);
  ASSERT_EQ(GoToPreviousRecord(), 1);
  EXPECT_EQ(Where(), (ItemLine{2, 1}));
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
}

// A form steps its main record whatever line is current.
TEST_F(PanelLines, AFormAlwaysStepsItsMainRecord) {
  ASSERT_TRUE(OpenOrders());
  const LongRect panel{kLeft + 10 * kPixel, 40 * kPixel, kLeft + 150 * kPixel, 40 * kPixel + 3 * kLine};
  HANDLE view = AddOrdersView(kViewForm, 300 * kPixel, 200 * kPixel, panel, 3, kLayoutFixedLines);
  ASSERT_NE(view, nullptr);
  Show(view);
  ViewState* s = Current();
  ASSERT_NE(s->currentRecord, nullptr);
  EXPECT_EQ(RecordOf(s->currentRecord, kOrders), 1U);
  std::vector<BYTE> line(s->currentRecord, s->currentRecord + GetCompositeRecordSize(0));
  ASSERT_EQ(ReadJoinedRow(line.data(), kItems, kJoinedFirst, 0), 1);
  RecordHit hit{AllocRecord(0),        panel_, RecordPoint{1, 0, panel.left, panel.top}, kHitFromFront, 0, 0,
                kPlacementRepeatedBody};
  std::memcpy(hit.record, line.data(), line.size());
  ASSERT_EQ(GoToRecordInstance(&hit, TRUE), 1);
  FreeRecordHit(&hit);
  SetCurrentView(child_);
  ASSERT_EQ(GoToNextRecord(), 1);
  EXPECT_EQ(RecordOf(Current()->currentRecord, kOrders), 2U);
}

// Delete Record on a panel line whose object is edited deletes that item alone (python3-dbfread sees
// it deleted and the order kept); Hide Record there does nothing.
TEST_F(PanelLines, DeleteOnAPanelLineDeletesOnlyItsItemAndHideDoesNothing) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_TRUE(ShowPagedReport());
  OnLine(2, 2);
  ViewState* s = Current();
  const DWORD item = RecordOf(s->currentRecord, kItems);
  ASSERT_NE(item, 0U);
  // The line's object is being edited.
  s->currentObject = 1;
  SetCurrentView(child_);
  EXPECT_EQ(DeleteOrHideRecords(IDM_HIDE_RECORD, 0), 1);
  auto deletedOnFile = [this](const char* table) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1], load=True)\n"
        "print(len(t.records), len(t.deleted))\" " +
        (folder_ / table).string());
    return out.substr(0, out.find_last_not_of("\r\n") + 1);
  };
  int allItems = 0;
  for (int k = 1; k <= kOrderCount; ++k) allItems += ItemsOf(k);
  EXPECT_EQ(deletedOnFile("ITEMS.DBF"), std::to_string(allItems) + " 0") << "Hide leaves the item";
  SetCurrentView(child_);
  EXPECT_EQ(DeleteOrHideRecords(IDM_DELETE_RECORD, kDeleteUnasked), 1);
  EXPECT_EQ(deletedOnFile("ITEMS.DBF"), std::to_string(allItems - 1) + " 1");
  EXPECT_EQ(deletedOnFile("ORDERS.DBF"), std::to_string(kOrderCount) + " 0");
  const std::string which = dbftest::RunCommand(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "t=dbfread.DBF(sys.argv[1], load=True)\n"
      "print([(int(r['ORDNO']), int(r['QTY'])) for r in t.deleted])\" " +
      (folder_ / "ITEMS.DBF").string());
  EXPECT_EQ(which, "[(2, 2)]\n");
  EXPECT_EQ(LineOfItem(item), (ItemLine{2, 2}));
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
}

// A form's fixed panel of five 20-pixel lines over order 7, which has two items: two filled lines
// showing their items, three empty ones with frame and background only; with alternate lines the
// second and fourth go without fill. Scrolled on to its second item the panel starts there, its
// first line shown counting as the second.
TEST_F(PanelLines, AFormsFiveLinePanelOverTwoItemsShowsTwoFilledAndThreeEmptyLines) {
  ASSERT_TRUE(OpenOrders());
  ASSERT_EQ(ItemsOf(7), 2);
  const auto out = picturetest::PictureOutputDir("velq-paint");
  const auto references = picturetest::ReferenceDir("winmgr/views/tests/data", "paint");
  struct Case {
    bool alternate;
    bool scrolled;
    const char* reference;
  };
  for (const Case& c :
       {Case{false, false, "panel-two-items.png"}, Case{true, false, "panel-two-items-alternate.png"},
        Case{true, true, "panel-scrolled.png"}}) {
    SCOPED_TRACE(c.reference);
    const LongRect panel{10 * kPixel, 10 * kPixel, 170 * kPixel, 110 * kPixel};
    HANDLE view = AddOrdersView(
        kViewForm, 140 * kPixel, 140 * kPixel, panel, 5,
        static_cast<BYTE>(kLayoutFixedLines | (c.alternate ? kLayoutAlternateFill : 0)), [](ViewRecord* v) {
          v->mainLayout->rect = LongRect{0, 0, 180 * kPixel, 140 * kPixel};
          PageOf(v, 180 * kPixel, 140 * kPixel);
          v->secondFlags |= kViewHidesMargins;
        });
    ASSERT_NE(view, nullptr);
    panel_->attributes = PanelAttributes{RGB(0, 0, 0), RGB(0xFF, 0xE0, 0x40), 0, kNoColour, 16 * 15, 0};
    panel_->borderSides = kPanelAllSides;
    // A blue bar on each line with an item, as long as the item's line number times 20 pixels.
    TestObject* bar = AddPanelObject(view, LongRect{20 * kPixel, 5 * kPixel, 30 * kPixel, 15 * kPixel});
    auto noted = bar->answer;
    bar->answer = [noted](ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
      if (message == kObjectPaint && parameter && DrawingDC) {
        auto* context = reinterpret_cast<WalkContext*>(parameter);
        RECT r = ScaleViewRectToDc(GetObjectBounds(object));
        r.right = r.left + LineOf(context->record).line * 20 * 15;
        HBRUSH brush = CreateSolidBrush(RGB(0x20, 0x40, 0xE0));
        FillRect(DrawingDC, &r, brush);
        DeleteObject(brush);
      }
      return noted(object, message, flags, parameter);
    };
    Show(view);
    SetCurrentView(child_);
    ASSERT_EQ(GoToRecordNumber(7), 1);
    ViewState* s = Current();
    ASSERT_EQ(RecordOf(s->currentRecord, kOrders), 7U);
    BYTE* second = nullptr;
    if (c.scrolled) {
      second = AllocRecord(0);
      ASSERT_NE(second, nullptr);
      std::memcpy(second, s->currentRecord, GetCompositeRecordSize(0));
      ASSERT_EQ(ReadJoinedRow(second, kItems, kJoinedFirst, 0), 1);
      ASSERT_EQ(ReadJoinedRow(second, kItems, kJoinedNext, 0), 1);
      s->panelFirstLines[0] = 1;
      s->panelLineRecords[0] = second;
    }
    HWND pane = GetViewPane(child_);
    MoveWindow(pane, 0, 0, 200, 150, TRUE);
    InvalidateRect(pane, nullptr, TRUE);
    drawn_.clear();
    UserPumpUntilIdle();
    const auto path = out / c.reference;
    ASSERT_TRUE(UserSaveWindowPNG(pane, path.c_str()));
    if (second) {
      s = Current();
      s->panelFirstLines[0] = 0;
      s->panelLineRecords[0] = nullptr;
      FreeRecord(second);
    }
    std::vector<int> lines;
    for (const DrawnLine& d : drawn_) lines.push_back(d.line);
    EXPECT_EQ(lines, (c.scrolled ? std::vector<int>{2} : std::vector<int>{1, 2}));
    const picturetest::Picture made(path);
    ASSERT_TRUE(made.Ok());
    SetCurrentView(child_);
    const POINT corner = ViewToWindowPoint(ViewPoint{GetViewContentRect(1).left, GetViewContentRect(1).top});
    for (int line = 0; line < 5; ++line) {
      const int counted = line + (c.scrolled ? 1 : 0);
      const COLORREF expected =
          (c.alternate && counted % 2 == 1) ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xFF, 0xE0, 0x40);
      EXPECT_EQ(made.At(corner.x / 15 + 150, corner.y / 15 + 10 + line * 20 + 10), expected) << line;
      const bool holdsItem = line < (c.scrolled ? 1 : 2);
      EXPECT_EQ(made.At(corner.x / 15 + 35, corner.y / 15 + 10 + line * 20 + 10) == RGB(0x20, 0x40, 0xE0),
                holdsItem)
          << line;
    }
    picturetest::ExpectSamePixels(path, references, c.reference);
  }
}

}  // namespace
