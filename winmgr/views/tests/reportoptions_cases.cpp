// A new report made with each assistant option: columns of fields set column arrangement, the plain
// and column options a taller page header, summaries only the Summary dialog's band below the fields'
// record line, and that dialog cancelled deletes the report just made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "user/testing.h"
#include "utils/handlelist.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/reportoptions.h"
#include "winmgr/views/summarydialog_ids.h"
#include "winmgr/views/tests/printtopdf_testing.h"
#include "winmgr/views/tests/viewwindow_testing.h"
#include "winmgr/views/viewrecords.h"

namespace {

using namespace viewtest;

int g_answer = IDOK;
int g_dialogs = 0;

LRESULT CALLBACK AnswerSummaryDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_SUMMARY_FIELDS) &&
      GetDlgItem(dialog, IDC_SUMMARY_COUNT)) {
    ++g_dialogs;
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_answer)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ReportOptions : public SampleWindow {
 protected:
  HANDLE Make(WORD option, int answer = IDOK) {
    g_answer = answer;
    g_dialogs = 0;
    HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerSummaryDialog, nullptr, 0);
    HANDLE view = CreateAndShowView(child_, "Made", kViewReport, option, nullptr);
    UnhookWindowsHookEx(hook);
    return view;
  }
  static int ViewCount(const DocumentData* d) {
    int n = 0;
    for (const HandleListNode* node = d->views->head; node; node = node->next) ++n;
    return n;
  }
  // The page header's height of a report made with no option, to measure the others by.
  LONG PlainHeader() {
    HANDLE view = Make(0);
    const ViewRecord* v = LockViewRecord(view);
    const LONG height = v->pageAreas[0].bottom - v->pageAreas[0].top;
    UnlockViewRecord(view);
    return height;
  }
};

TEST_F(ReportOptions, EachOptionShapesTheNewReport) {
  const LONG plain = PlainHeader();
  struct Case {
    WORD option;
    LONG headerGrowth;
    bool columns;
    WORD bands;
  };
  const Case cases[] = {{kReportOptionColumns, kReportHeaderGrowth, true, 0},
                        {kReportOptionGrouped, 0, false, 0},
                        {kReportOptionSummariesOnly, kReportHeaderGrowth, false, 1},
                        {kReportOptionPlain, kReportHeaderGrowth, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    HANDLE view = Make(c.option);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(g_dialogs, c.option == kReportOptionSummariesOnly ? 1 : 0);
    const ViewRecord* v = LockViewRecord(view);
    EXPECT_EQ(v->pageAreas[0].bottom - v->pageAreas[0].top, plain + c.headerGrowth);
    EXPECT_EQ((v->mainLayout->layoutFlags & kLayoutColumns) != 0, c.columns);
    EXPECT_EQ((State()->displayFlags & kDisplayColumnArrangement) != 0, c.columns);
    ASSERT_EQ(v->mainLayout->bandCount, c.bands);
    if (c.bands) {
      EXPECT_EQ(v->mainLayout->bands[0].summaryFlags, kBandNewSummary) << "all records, trailing, centred";
      const LongRect line = GetPlacementPanelRect(PanelPlacement{kPlacementRepeatedBody, v->mainLayout});
      EXPECT_GT(v->mainLayout->bands[0].size, 0u);
      EXPECT_EQ(v->mainLayout->rect.bottom - line.bottom, static_cast<LONG>(v->mainLayout->bands[0].size))
          << "the band kept below the record line the fields were laid into";
    }
    UnlockViewRecord(view);
    State()->displayFlags &= static_cast<WORD>(~kDisplayColumnArrangement);
  }
}

// The options lay the document's fields out: columns, summaries only and plain across in one row
// under headings in the page header (plain with the header boxed), grouped down one below another
// with their labels.
TEST_F(ReportOptions, EachOptionLaysTheDocumentsFieldsOut) {
  struct Case {
    WORD option;
    bool across;
    bool down;
    int boxes;
  };
  const Case cases[] = {{kReportOptionColumns, true, false, 0},
                        {kReportOptionGrouped, false, true, 0},
                        {kReportOptionSummariesOnly, true, false, 0},
                        {kReportOptionPlain, true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    HANDLE view = Make(c.option);
    ASSERT_NE(view, nullptr);
    ViewRecord* v = LockViewRecord(view);
    std::vector<LongRect> fields;
    int headings = 0;
    int boxes = 0;
    for (WORD i = 1; i <= v->pages[0].count; ++i) {
      ViewObjectEntry& e = v->pages[0].entries[i - 1];
      if (!e.handler) continue;
      if (e.kind == kObjectKindField) {
        LongRect r{};
        SelectObjectPanelOrigin(&e.placement);
        SendObjectMessage(&e, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
        fields.push_back(r);
      }
      headings += e.kind == kObjectKindText && e.placement.kind == kPlacementPageHeader;
      boxes += e.kind == kObjectKindRectangle && e.placement.kind == kPlacementPageHeader;
    }
    EXPECT_EQ(boxes, c.boxes);
    if (!c.across && !c.down) {
      EXPECT_TRUE(fields.empty());
    } else {
      ASSERT_GE(fields.size(), 2u);
      EXPECT_EQ(headings, c.across ? static_cast<int>(fields.size()) : 0);
      for (size_t i = 1; i < fields.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.across) {
          EXPECT_EQ(fields[i].top, fields[0].top);
          EXPECT_EQ(fields[i].left, fields[i - 1].right);
        } else {
          EXPECT_GE(fields[i].top, fields[i - 1].bottom);
        }
      }
    }
    UnlockViewRecord(view);
    State()->displayFlags &= static_cast<WORD>(~kDisplayColumnArrangement);
  }
}

TEST_F(ReportOptions, ASummariesOnlyReportWhoseDialogIsCancelledIsDeleted) {
  DocumentData* d = Document();
  // The document's only view cannot go: it stays, as a report of no summaries.
  HANDLE only = Make(kReportOptionSummariesOnly, IDCANCEL);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(ViewCount(d), 1);
  EXPECT_EQ(Make(kReportOptionSummariesOnly, IDCANCEL), nullptr);
  EXPECT_EQ(g_dialogs, 1);
  EXPECT_EQ(ViewCount(d), 1) << "the second report made is gone again";
  EXPECT_EQ(State()->view, only) << "the window shows the view left";
}

// A columns report lays the joined table's fields into its record line: each line paints the
// contact's first call, as python3-dbfread pairs CALLS with CONTACTS by CONTACTNO, and no row is
// read that the page does not hold.
TEST_F(ReportOptions, AColumnsReportShowsEachContactsFirstCall) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "pdftotext (poppler-utils)");
  VELQ_REQUIRE_TOOL(dbftest::HavePythonModule("dbfread"), "python3-dbfread");
  ::MoveWindow(MainFrameWindow, 0, 0, 1280, 1024, TRUE);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  ASSERT_NE(Make(kReportOptionColumns), nullptr);
  const BOOL oldBreak = SetCallerErrorBreak(TRUE);
  const DWORD errors = GetCallerErrorCount();
  InvalidateRect(child_, nullptr, TRUE);
  UpdateWindow(child_);
  UserPumpUntilIdle();
  const auto png = picturetest::PictureOutputDir("velq-reportoptions") / "columns-joined.png";
  EXPECT_TRUE(UserSaveWindowPNG(GetViewPane(child_), png.c_str()));

  UsePdfPrinter();
  const std::string pdf = (folder_ / "columns.pdf").string();
  const BOOL printed = PrintViewToPdf(child_, pdf);
  EXPECT_EQ(GetCallerErrorCount(), errors);
  SetCallerErrorBreak(oldBreak);
  ASSERT_TRUE(printed);

  // Each contact with its first call in CALLS' record order: "CONTACTNO<tab>CALLNO<tab>SUBJECT".
  const std::string calls = velqtest::ShellOutput(
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "calls=list(dbfread.DBF(sys.argv[2]))\n"
      "for c in dbfread.DBF(sys.argv[1]):\n"
      "  n=[k for k in calls if k['CONTACTNO']==c['CONTACTNO']]\n"
      "  if n: print(c['CONTACTNO'], n[0]['CALLNO'], n[0]['SUBJECT'], sep=chr(9))\" " +
      (folder_ / "CONTACTS.dbf").string() + " " + (folder_ / "CALLS.dbf").string());
  std::istringstream lines(calls);
  const std::string text = velqtest::ShellOutput("/usr/bin/pdftotext -layout '" + pdf + "' - 2>/dev/null");
  int shown = 0;
  for (std::string contact, call, subject; std::getline(lines, contact, '\t') &&
                                           std::getline(lines, call, '\t') && std::getline(lines, subject);) {
    SCOPED_TRACE(contact);
    // The record line: the contact's number first, then its name, city and notes, then the call's
    // number, the contact's number again from CALLS and the call's subject.
    std::ostringstream pattern;
    pattern << "\\n\\s*" << contact << "\\b[^\\n]*\\b" << call << "\\s+" << contact << "\\s+" << subject
            << "\\s*\\n";
    const std::regex line(pattern.str());
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    ++shown;
  }
  EXPECT_EQ(shown, 24) << calls;
}

}  // namespace
