// Growing and sliding objects of a report's paged layout: the growth table in the order of the
// designed rectangles, an object that gives no rectangle keeping its place, an empty field collapsing
// so that the objects below slide up but never above the other objects above, sliding left, the bands
// of an outer group enclosing an inner group's, a memo continued on the next page going on with its
// first line not printed, and every page of a 1,000-record report of memos of 1 to 40 lines laid out
// as a Python model of the same rules lays them out from python3-dbfread's reading of the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/navigation.h"
#include "gdi.h"
#include "user/testing.h"
#include "winmgr/views/growth.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

constexpr LONG kNineInches = 9 * kInch;
constexpr LONG kTwip = 16;

class Growing : public ReportWindow {
 protected:
  // A paged report whose record line is an inch high, with the objects shape adds to it.
  HANDLE PagedReport(int records, const std::function<void(HANDLE)>& objects, bool memos = false) {
    EXPECT_TRUE(OpenPeople(records, memos));
    HANDLE view = AddView(kViewReport, kNineInches, kInch);
    objects(view);
    Show(view);
    EXPECT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
    SetCurrentView(child_);
    return view;
  }
  // An object of the record line answering the growth messages: its flags, and its rectangle for a
  // record (none when empty).
  TestObject* Grower(HANDLE view, const LongRect& bounds, DWORD flags,
                     const LongRect& forRecord = LongRect{}) {
    TestObject* o = AddObject(view, kPlacementRepeatedBody, bounds);
    o->answer = [flags, forRecord](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) -> LRESULT {
      switch (message) {
        case kObjectSlidesLeft:
        case kObjectGrows:
          return 1;
        case kObjectGetFlagWord:
          return static_cast<LRESULT>(flags);
        case kObjectPrintExtent:
          if (forRecord.right <= forRecord.left) return 0;
          reinterpret_cast<GrownRectQuery*>(parameter)->rect = forRecord;
          return 1;
        default:
          return 0;
      }
    };
    return o;
  }
  // The rectangle the object (1-based index) is shown in for the record, in twips against its panel.
  RECT Shown(WORD object) {
    const GrowthEntry e = GetGrowthEntry(FindGrowthEntry(object));
    return RECT{e.left, e.top, e.right, e.bottom};
  }
  void Compute() {
    SetCurrentView(child_);
    ComputeGrownObjects(View()->mainLayout, State()->currentRecord, kAllBandsShown);
  }
};

LongRect Twips(LONG left, LONG top, LONG right, LONG bottom) {
  return LongRect{left * kTwip, top * kTwip, right * kTwip, bottom * kTwip};
}

TEST_F(Growing, TheTableHoldsTheObjectsByTopThenLeftAndIsMadeOnlyWhenSomethingGrows) {
  PagedReport(10, [&](HANDLE view) {
    Grower(view, Twips(500, 100, 600, 150), 0);
    Grower(view, Twips(900, 50, 950, 90), 0);
    Grower(view, Twips(200, 100, 300, 150), 0);
    Grower(view, Twips(200, 100, 300, 150), 0);
  });
  ASSERT_TRUE(HasGrowthTable());
  const WORD order[] = {2, 3, 4, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetGrowthEntry(i).object, order[i]) << i;
  EXPECT_EQ(FindGrowthEntry(9), -1);
  // Leaving the paged layout lets the table go.
  ASSERT_EQ(SetPagedLayout(child_, 0), 1);
  SetCurrentView(child_);
  EXPECT_FALSE(HasGrowthTable());
}

TEST_F(Growing, AViewOfObjectsThatNeverGrowHasNoTable) {
  PagedReport(10, [&](HANDLE view) { AddObject(view, kPlacementRepeatedBody, Twips(0, 0, 100, 100)); });
  EXPECT_FALSE(HasGrowthTable());
}

TEST_F(Growing, AFieldThatGivesNoRectangleKeepsItsPlaceAndNothingBelowSlides) {
  PagedReport(10, [&](HANDLE view) {
    Grower(view, Twips(0, 0, 2000, 90), kObjectGrowsBit);
    Grower(view, Twips(0, 94, 2000, 160), kObjectSlidesUpBit);
  });
  Compute();
  const RECT field = Shown(1), below = Shown(2);
  EXPECT_EQ(field.top, 0);
  EXPECT_EQ(field.bottom, 90);
  EXPECT_EQ(below.top, 94);
  EXPECT_EQ(below.bottom, 160);
}

// An empty field collapsing to nothing, the object below it sliding up; with besideIt an object above,
// beside the field, ends 45 twips down. Where the object below comes to.
class Collapsing : public Growing {
 protected:
  SHORT SlidTop(bool besideIt) {
    const WORD below = besideIt ? 3 : 2;
    PagedReport(10, [&](HANDLE view) {
      Grower(view, Twips(0, 0, 1000, 90), kObjectGrowsBit, Twips(0, 0, 1000, 0));
      if (besideIt) AddObject(view, kPlacementRepeatedBody, Twips(1200, 0, 1500, 45));
      Grower(view, Twips(0, 100, 1000, 150), kObjectSlidesUpBit);
    });
    Compute();
    EXPECT_EQ(Shown(1).bottom, 0);
    EXPECT_EQ(Shown(below).bottom - Shown(below).top, 50);
    return static_cast<SHORT>(Shown(below).top);
  }
};

TEST_F(Collapsing, TheObjectBelowAnEmptyFieldSlidesUpToTheCollapsedFieldsTop) {
  EXPECT_EQ(SlidTop(false), 0);
}

TEST_F(Collapsing, ItSlidesNoHigherThanTheBottomOfTheOtherObjectsAbove) {
  EXPECT_EQ(SlidTop(true), 45);
}

TEST_F(Growing, ObjectsBelowAShrunkenFieldSlideByItsShrinkAndKeepTheirPlacesToEachOther) {
  PagedReport(10, [&](HANDLE view) {
    Grower(view, Twips(0, 0, 1000, 160), kObjectGrowsBit, Twips(0, 0, 1000, 80));
    Grower(view, Twips(0, 190, 1000, 290), kObjectSlidesUpBit);
    Grower(view, Twips(0, 360, 1000, 400), kObjectSlidesUpBit);
    // Beside the field, overlapping it and the objects below it: nothing above it ends before its
    // top, and it ends below theirs.
    Grower(view, Twips(1200, 50, 1500, 600), kObjectSlidesUpBit);
  });
  Compute();
  EXPECT_EQ(Shown(2).top, 110);
  EXPECT_EQ(Shown(3).top, 280);
  EXPECT_EQ(Shown(4).top, 50);
}

TEST_F(Growing, AnObjectSlidesLeftWhenTheFieldBesideItNarrows) {
  PagedReport(10, [&](HANDLE view) {
    Grower(view, Twips(0, 0, 100, 100), kObjectGrowsBit, Twips(0, 0, 60, 100));
    Grower(view, Twips(120, 0, 220, 100), kObjectSlidesLeftBit);
    // Below the field's bottom less three pixels: it is not beside it.
    Grower(view, Twips(300, 90, 400, 120), kObjectSlidesLeftBit);
  });
  Compute();
  EXPECT_EQ(Shown(1).right, 60);
  EXPECT_EQ(Shown(2).left, 80);
  EXPECT_EQ(Shown(2).right, 180);
  EXPECT_EQ(Shown(3).left, 300);
}

TEST_F(Growing, TheGrownRecordLineMakesTheInstanceTaller) {
  PagedReport(30, [&](HANDLE view) {
    Grower(view, Twips(0, 0, 1000, 720), kObjectGrowsBit, Twips(0, 0, 1000, 2160));
  });
  // An inch-high record line whose field grows by an inch: two inches an instance.
  const std::vector<LaidOutRow> rows = RowsOf(1);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].y, 2 * kInch);
  EXPECT_EQ(rows[1].nextY - rows[1].y, 2 * kInch);
}

TEST_F(Growing, TheOuterGroupsVerticalBandEnclosesTheInnerGroupsBand) {
  WORD outer = 0, inner = 0;
  PagedReport(20, [&](HANDLE view) {
    ViewRecord* v = LockViewRecord(view);
    for (DWORD field : {DWORD{4}, DWORD{1}}) {
      BandEntry band{};
      band.size = kInch / 2;
      band.summaryFlags = kBandBreaksOnField | kBandLeft;
      band.groupValue = (DWORD{kPeople} << 16) | field;
      PanelPlacement placement{kPlacementRepeatedBody, v->mainLayout};
      ASSERT_EQ(InsertLayoutBand(&placement, &band), 1);
      (field == 4 ? outer : inner) = placement.kind;
    }
    UnlockViewRecord(view);
    Grower(view, Twips(2000, 0, 2500, 100), kObjectGrowsBit);
  });
  const BandLayout* layout = View()->mainLayout;
  EXPECT_EQ(CompareBandGroups(layout, outer, layout, inner), 1);
  EXPECT_EQ(CompareBandGroups(layout, inner, layout, outer), -1);
  EXPECT_EQ(CompareBandGroups(layout, inner, layout, inner), 0);
  Compute();
  LongRect outerRect = layout->rect, innerRect = layout->rect, line = layout->rect;
  GetGrownBandRect(layout, outer, kAllBandsShown, &outerRect);
  GetGrownBandRect(layout, inner, kAllBandsShown, &innerRect);
  GetGrownBandRect(layout, kPlacementRepeatedBody, kAllBandsShown, &line);
  EXPECT_EQ(outerRect.left, layout->rect.left);
  EXPECT_EQ(outerRect.right, layout->rect.left + kInch / 2);
  EXPECT_EQ(innerRect.left, outerRect.right);
  EXPECT_EQ(innerRect.right, innerRect.left + kInch / 2);
  EXPECT_EQ(line.left, innerRect.right);
  EXPECT_EQ(line.right, layout->rect.right);
}

// --- A memo over the page break ---------------------------------------------------------------------

std::string MemoOf(int lines) {
  std::string text;
  for (int k = 1; k <= lines; ++k)
    text += (k > 1 ? "\r\n" : "") + ("line " + std::to_string(k) + " of the memo");
  return text;
}

TEST_F(Growing, AMemoContinuedOnTheNextPageGoesOnWithItsFirstLineNotPrinted) {
  ASSERT_TRUE(OpenPeople(1));
  HWND window = CreateWindow("STATIC", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 520, 400, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
  // Ten points.
  LOGFONT face{};
  face.lfHeight = -200;
  HFONT font = CreateFontIndirect(&face);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const LONG line = LONG{metrics.tmHeight} * kTwip;
  const std::string memo = MemoOf(40);
  // Ten lines of the field lie above the page's content top: they were printed on the page before.
  const LONG printed = 10 * line;
  const size_t from = FirstUnprintedLine(dc, memo.c_str(), 4000, printed);
  EXPECT_EQ(memo.substr(from, 17), "line 11 of the me");
  // The eleventh line cut through by the page break is drawn again whole.
  EXPECT_EQ(FirstUnprintedLine(dc, memo.c_str(), 4000, printed + line / 2), from);
  EXPECT_EQ(FirstUnprintedLine(dc, memo.c_str(), 4000, 0), 0u);
  // Wrapped in a narrow field the lines printed hold fewer of the memo's.
  const size_t narrow = FirstUnprintedLine(dc, memo.c_str(), 500, printed);
  EXPECT_GT(narrow, 0u);
  EXPECT_LT(narrow, from);

  // The two pages side by side: the field's first part on page 1, its rest from line 11 on page 2.
  SetCurrentView(child_);
  Show(AddView(kViewReport, kNineInches, kInch));
  SetCurrentView(child_);
  State()->scrollOriginX = 0;
  State()->scrollOriginY = 0;
  PatBlt(dc, 0, 0, 4000, 4000, WHITENESS);
  DrawContinuedText(dc, memo.c_str(), LongRect{0, 0, 2800 * kTwip, 20 * line}, 0, 10 * line);
  DrawContinuedText(dc, memo.c_str(), LongRect{3000 * kTwip, -10 * line, 5800 * kTwip, 10 * line}, 0,
                    10 * line);
  SelectObject(dc, previous);
  DeleteObject(font);
  ReleaseDC(window, dc);
  const std::string png = (folder_ / "continued.png").string();
  EXPECT_TRUE(UserSaveWindowPNG(window, png.c_str()));
  if (const char* keep = std::getenv("VELQ_KEEP_PICTURES"))
    fs::copy_file(png, fs::path(keep) / "continued.png", fs::copy_options::overwrite_existing);
  DestroyWindow(window);
}

// --- The pages of 1,000 records of memos against a model ---------------------------------------------

// A record line half an inch high whose memo field, a quarter of an inch as designed, takes an eighth
// of an inch a line of its memo.
constexpr LONG kLineHeight = kInch / 8;

// The pages python3-dbfread's reading of the table gives by the same rules: each record's instance is
// the record line grown by its memo's lines, and one that does not fit below the page's last starts the
// next page. Each page's record ids and the tops of their instances.
std::vector<std::vector<std::pair<DWORD, LONG>>> ModelPages(const fs::path& table, const fs::path& folder) {
  const fs::path out = folder / "model.txt";
  const std::string script =
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "page=[]; pages=[page]; y=0\n"
      "for r in dbfread.DBF(sys.argv[1]):\n"
      "  h=" +
      std::to_string(kInch / 4) + "+len(r['NOTES'].split('\\r\\n'))*" + std::to_string(kLineHeight) +
      "\n"
      "  if y+h>" +
      std::to_string(kNineInches) +
      " and y>0:\n"
      "    page=[]; pages.append(page); y=0\n"
      "  page.append((int(r['ID']), y)); y+=h\n"
      "f=open(sys.argv[2],'w')\n"
      "for p in pages: f.write(' '.join('%d:%d' % c for c in p)+'\\n')\" " +
      table.string() + " " + out.string();
  std::vector<std::vector<std::pair<DWORD, LONG>>> pages;
  if (std::system(script.c_str()) != 0) return pages;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    pages.emplace_back();
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const size_t colon = word.find(':');
      pages.back().emplace_back(std::stoul(word.substr(0, colon)), std::stol(word.substr(colon + 1)));
    }
  }
  return pages;
}

TEST_F(Growing, GoToLastLaysOutEveryPageOfTheMemoReportAsTheModelDoes) {
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  const fs::path temp = folder_ / "temp";
  fs::create_directories(temp);
  setenv("TEMP", (temp.string() + "/").c_str(), 1);
  ASSERT_TRUE(OpenPeople(1000, true));
  const DWORD notes = (DWORD{kPeople} << 16) | 5;
  HANDLE view = AddView(kViewReport, kNineInches, kInch / 2);
  TestObject* memo = AddObject(view, kPlacementRepeatedBody, LongRect{0, 0, 4 * kInch, kInch / 4});
  memo->answer = [notes](ViewObjectEntry*, WORD message, DWORD, LPARAM parameter) -> LRESULT {
    switch (message) {
      case kObjectSlidesLeft:
      case kObjectGrows:
        return 1;
      case kObjectGetFlagWord:
        return kObjectGrowsBit;
      case kObjectPrintExtent: {
        auto* query = reinterpret_cast<GrownRectQuery*>(parameter);
        HGLOBAL text = GetMemoData(notes, query->record, nullptr);
        const auto* chars = static_cast<const char*>(GlobalLock(text));
        const std::string value = chars ? std::string(chars, GlobalSize(text)) : std::string();
        GlobalUnlock(text);
        if (text) GlobalFree(text);
        LONG lines = 1;
        for (size_t at = value.find("\r\n"); at != std::string::npos; at = value.find("\r\n", at + 2))
          ++lines;
        query->rect = LongRect{0, 0, 4 * kInch, lines * kLineHeight};
        return 1;
      }
      default:
        return 0;
    }
  };
  Show(view);
  ASSERT_EQ(SetPagedLayout(child_, kPagedKeepFullScale), 1);
  SetCurrentView(child_);
  const auto model = ModelPages(folder_ / "PEOPLE.DBF", folder_);
  ASSERT_GT(model.size(), 100u);
  ASSERT_EQ(GoToLastRecord(), 1);
  EXPECT_EQ(State()->pageTable.lastPage, static_cast<WORD>(model.size()));
  const auto pages = static_cast<WORD>(model.size());
  for (WORD page = 1; page <= pages; ++page) {
    std::vector<std::pair<DWORD, LONG>> laidOut;
    for (const LaidOutRow& row : RowsOf(page)) laidOut.emplace_back(row.id, row.y);
    ASSERT_EQ(laidOut, model[page - 1]) << "page " << page;
  }
  Document()->modified = 0;
  SendMessage(child_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(child_));
  EXPECT_TRUE(fs::is_empty(temp));
  unsetenv("TEMP");
}

}  // namespace
