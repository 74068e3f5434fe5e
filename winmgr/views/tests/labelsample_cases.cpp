// The label layout page as its values are typed: lengths and counts read into the record (a text
// that is none shows "This is not a valid measurement." with the text selected again and the record
// kept), the tractor feed's edits, and the sample drawn black for a sheet that fits, red for one
// that does not, its labels light grey.
#include <gtest/gtest.h>

#include <string>

#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/macros/measurementcontrol.h"
#include "utils/measures.h"
#include "winmgr/views/labellayoutpage.h"
#include "winmgr/views/labelsample.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using namespace reporttest;

// Three labels across of 2.625 by 1 inch, ten down, on a letter sheet.
constexpr StoredLabelSheet kThreeAcross{kUnitInch1000, 2625, 1000, 3, 10, 0, 500, 190, 125, 0};

class LabelSample : public ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    ASSERT_TRUE(OpenPeople(2));
    SetViewMeasurePreference(kUnitInch1000);
    host_ = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 700, 400, nullptr, nullptr,
                         GetModuleHandle(nullptr), nullptr);
    page_.viewKind = kViewMailingLabels;
    page_.document = Document();
    ASSERT_NE(CreateLabelLayoutPage(host_, &page_), nullptr);
    ShowLabelSheet(&page_, kThreeAcross);
    ShowWindow(page_.window, SW_SHOW);
    ResetShownMessages();
  }
  void TearDown() override {
    if (page_.window) DestroyWindow(page_.window);
    if (host_) DestroyWindow(host_);
    SetViewMeasurePreference(kUnitCm100);
    ReportWindow::TearDown();
  }
  // Types the text into the edit: the edit tells the page of its change.
  void Type(int id, const char* text) {
    HWND edit = GetDlgItem(page_.window, id);
    SetWindowText(edit, text);
  }
  DWORD Selection(int id) {
    return static_cast<DWORD>(SendDlgItemMessage(page_.window, id, EM_GETSEL, 0, 0));
  }
  // The colour of the sample at a point of the page's client area once painted.
  COLORREF PaintedAt(POINT p) {
    RECT sample{};
    GetWindowRect(GetDlgItem(page_.window, kLabelSampleControl), &sample);
    POINT corners[2] = {{sample.left, sample.top}, {sample.right, sample.bottom}};
    ScreenToClient(page_.window, &corners[0]);
    ScreenToClient(page_.window, &corners[1]);
    const RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    PaintLabelSample(r, r, &page_);
    HDC dc = GetDC(page_.window);
    const COLORREF c = GetPixel(dc, r.left + p.x, r.top + p.y);
    ReleaseDC(page_.window, dc);
    return c;
  }
  HWND host_ = nullptr;
  LabelLayoutPage page_{};
};

TEST_F(LabelSample, CountsAndLengthsAreReadAsTypedAndATextThatIsNoneIsRefused) {
  const struct Case {
    int id;
    const char* typed;
    bool accepted;
    WORD columns, rows;
    SHORT height, leftMargin;
  } cases[] = {
      {IDC_LABEL_LAYOUT_ACROSS, "4", true, 4, 10, 1000, 190},
      {IDC_LABEL_LAYOUT_ACROSS, "abc", false, 3, 10, 1000, 190},
      {IDC_LABEL_LAYOUT_ACROSS, "-2", false, 3, 10, 1000, 190},
      {IDC_LABEL_LAYOUT_DOWN, "12", true, 3, 12, 1000, 190},
      {IDC_LABEL_LAYOUT_DOWN, "", false, 3, 10, 1000, 190},
      {IDC_LABEL_LAYOUT_HEIGHT, "1.5\"", true, 3, 10, 1500, 190},
      {IDC_LABEL_LAYOUT_HEIGHT, "abc", false, 3, 10, 1000, 190},
      {IDC_LABEL_LAYOUT_LEFT_MARGIN, "0.25", true, 3, 10, 1000, 250},
      {IDC_LABEL_LAYOUT_LEFT_MARGIN, "wide", false, 3, 10, 1000, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ShowLabelSheet(&page_, kThreeAcross);
    page_.record.columns = 3;
    page_.record.storedColumns = 2;
    page_.record.rows = 10;
    ResetShownMessages();
    Type(c.id, c.typed);
    if (c.accepted) {
      EXPECT_TRUE(GetShownMessageIds().empty());
    } else {
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{kInvalidMeasurementMessage});
      EXPECT_STREQ(GetShownMessageText(0), "This is not a valid measurement.");
      EXPECT_EQ(GetFocus(), GetDlgItem(page_.window, c.id));
      EXPECT_EQ(Selection(c.id), MAKELONG(0, std::string(c.typed).size()));
    }
    EXPECT_EQ(page_.record.columns, c.columns);
    EXPECT_EQ(page_.record.storedColumns, c.columns - 1);
    EXPECT_EQ(page_.record.rows, c.rows);
    EXPECT_EQ(page_.record.height, c.height);
    EXPECT_EQ(page_.record.leftMargin, c.leftMargin);
  }
}

TEST_F(LabelSample, TractorFeedTakesTheSheetsOwnEditsAway) {
  const int edits[] = {IDC_LABEL_LAYOUT_TOP_MARGIN, IDC_LABEL_LAYOUT_VERT_GAP, IDC_LABEL_LAYOUT_DOWN};
  for (const bool tractor : {true, false}) {
    SCOPED_TRACE(tractor);
    CheckDlgButton(page_.window, IDC_LABEL_LAYOUT_TRACTOR, tractor ? BST_CHECKED : BST_UNCHECKED);
    SendMessage(page_.window, WM_COMMAND, MAKEWPARAM(IDC_LABEL_LAYOUT_TRACTOR, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(page_.window, IDC_LABEL_LAYOUT_TRACTOR)));
    EXPECT_EQ(page_.record.feed, tractor ? 1 : 0);
    EXPECT_EQ((page_.record.flags & kLabelRecordTractor) != 0, tractor);
    EXPECT_EQ(page_.record.flags & kLabelRecordStarted, kLabelRecordStarted);
    for (int id : edits) EXPECT_EQ(IsWindowEnabled(GetDlgItem(page_.window, id)) != FALSE, !tractor) << id;
  }
}

// The sample's outline at its top-left corner; the first label lies at the margins, a little in.
TEST_F(LabelSample, TheSampleIsBlackWhenTheSheetFitsAndRedWhenItDoesNot) {
  const LONG units = GetDialogBaseUnits();
  // Half an inch in at the first label's corner (margins 0.19 by 0.5 inch).
  const POINT inLabel{static_cast<LONG>(MulDivRound(600, LOWORD(units), 37) * 96 / 1000),
                      static_cast<LONG>(MulDivRound(700, HIWORD(units), 74) * 96 / 1000)};
  EXPECT_EQ(PaintedAt(POINT{0, 0}), RGB(0, 0, 0));
  EXPECT_EQ(PaintedAt(inLabel), RGB(192, 192, 192)) << inLabel.x << "," << inLabel.y;
  Type(IDC_LABEL_LAYOUT_ACROSS, "9");
  EXPECT_EQ(PaintedAt(POINT{0, 0}), RGB(255, 0, 0)) << "nine labels across are wider than the page";
}

}  // namespace
