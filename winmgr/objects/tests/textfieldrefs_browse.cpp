// References in texts over a CUSTOMER table that python3-dbf writes, opened into the real frame: typed
// names stored and shown again, the current record's values in their place, memo lines that vanish
// when empty, and formatted texts painted through the shared text window (or skipped without it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "display.h"
#include "platform/components/textctl/velqsttx.h"
#include "testing/outsidetools.h"
#include "testing/picturecompare.h"
#include "utils/components.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/formattedpaint.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/views/pagerows.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace {

using reporttest::fs::path;

// Held in a function static because the zoom hook is a plain function pointer with no argument for
// a test's own data. The list outlives a single test, so a test that reads it clears it first.
std::vector<int>& Zooms() {
  static std::vector<int> zooms;
  return zooms;
}

void RecordZoom(HWND, int percent) {
  Zooms().push_back(percent);
}

// CUSTNO, NAME, CITY and memo NOTES: Alder of Oslo has no notes, Brandt's notes are two lines.
bool MakeCustomerTable(const path& file) {
  // The script runs inside double quotes of the shell, so the Python strings use single quotes.
  // The doubled backslashes leave \r\n for Python to read, which puts a real carriage return and
  // line feed into Brandt's memo. The table's path arrives as sys.argv[1].
  const std::string script =
      "/usr/bin/python3 -c \"import dbf,sys\n"
      "t=dbf.Table(sys.argv[1], 'CUSTNO N(6,0); NAME C(20); CITY C(20); NOTES M', dbf_type='db3')\n"
      "t.open(dbf.READ_WRITE)\n"
      "t.append((1, 'Alder', 'Oslo', ''))\n"
      "t.append((2, 'Brandt', 'Bergen', 'Pays late\\r\\nCall first'))\n"
      "t.close()\" " +
      file.string();
  // Python leaves with a nonzero status when an exception ends the script, so an absent dbf module
  // or a refused write answers false here.
  return std::system(script.c_str()) == 0;
}

class TextRefs : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    // A fatal failure or a skip in the base SetUp returns from that function alone, so it has to
    // be asked for here before the frame is used.
    if (HasFatalFailure() || IsSkipped()) return;
    const path file = folder_ / "CUSTOMER.DBF";
    ASSERT_TRUE(MakeCustomerTable(file));
    ResetShownMessages();
    ASSERT_EQ(OpenFileByName(kOpenFileMessage, 0, file.string().c_str()), 1);
    UserPumpUntilIdle();
    // The active view after pumping is the one the opened table got, and the helpers below work on
    // it through child_.
    child_ = ActiveViewWindow;
    ASSERT_NE(child_, nullptr);
    SetCurrentView(child_);
    pool_ = CreateSubmemPool(0, 4096);
    ASSERT_NE(pool_, 0);
  }
  // The blocks go before the pool they were allocated from. The pool is tested because SetUp may
  // have returned before making it. The hook and the hidden component are program-wide, so they
  // are put back here even when a test stopped halfway.
  void TearDown() override {
    TcSetZoomHook(nullptr);
    for (LPVOID block : blocks_) FreeSubmem(block);
    if (pool_) DestroySubmemPool(pool_);
    UnloadTextControlLibrary();
    SetBuiltinComponentHidden("velqsttx.dll", false);
    ReportWindow::TearDown();
  }
  // A plain text block with the flags.
  LPVOID Block(const std::string& text, WORD flags) {
    // The size counts the header, the text and its NUL: "Level" takes the header and 6 bytes.
    LPVOID block = AllocSubmem(0, static_cast<WORD>(kTextBlockHeader + text.size() + 1), pool_);
    auto* bytes = static_cast<BYTE*>(block);
    std::memset(bytes, 0, kTextBlockHeader);
    bytes[0] = 1;
    // Copied as bytes, so the flags word needs no alignment within the block.
    std::memcpy(bytes + kTextFlagsOffset, &flags, sizeof flags);
    std::memcpy(bytes + kTextBlockHeader, text.c_str(), text.size() + 1);
    // Recorded for TearDown to free. A test that lets a call replace the block must store the new
    // pointer in this entry, or the old one would be freed instead.
    blocks_.push_back(block);
    return block;
  }
  // Good for plain blocks, whose text follows the header and ends in a NUL; a formatted block has
  // to be read through the control.
  static std::string TextOf(LPCVOID block) { return static_cast<const char*>(block) + kTextBlockHeader; }
  // The text a rewrite into a new block gives.
  std::string Rewritten(const std::string& text, int mode, const TextRefContext* context,
                        WORD* flags = nullptr) {
    // The source keeps its own block and the result comes back through out, so both are recorded
    // for freeing. The flags let a caller check what the rewrite met. When no block comes back, a
    // text that no test expects makes the comparison fail readably.
    LPVOID block = Block(text, kTextFlagHasRefs);
    LPVOID out = nullptr;
    const WORD answer = RewriteTextFieldRefs(&block, nullptr, mode, context, &out);
    if (flags) *flags = answer;
    if (!out) return "(no block)";
    blocks_.push_back(out);
    return TextOf(out);
  }
  // The composite record of the table's n-th record (from 0) as the first page lays it out.
  std::vector<BYTE> RecordAt(WORD row) {
    // The record is copied into a vector of its own, so Alder's stays valid when the page rows are
    // built again to fetch Brandt's.
    SetCurrentView(child_);
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    BuildPageRows(1, FALSE, TRUE);
    ReleasePageRows(1, FALSE);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(GetPageRowRecord(1, row, record.data()));
    return record;
  }
  HWND Pane() { return GetDlgItem(child_, kViewPaneId); }
  WORD pool_ = 0;
  std::vector<LPVOID> blocks_;
};

// Each text makes the round trip from typed to stored to shown. An unknown field such as
// CUSTOMER.NOSUCHFIELD comes back with its table name, just as it was typed.
TEST_F(TextRefs, TypedReferencesAreStoredAndShownAgain) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Typed with their table's name, shown by the field's name alone in a document of one table.
  for (const Case& c :
       {Case{"Page <<#>>", "Page <<#>>"}, Case{"Dear <<CUSTOMER.NAME>>,", "Dear <<NAME>>,"},
        Case{"<<CUSTOMER.CITY>> on <<DATE>>", "<<CITY>> on <<DATE>>"}, Case{"No tags", "No tags"},
        Case{"<<CUSTOMER.NOSUCHFIELD>>", "<<CUSTOMER.NOSUCHFIELD>>"}}) {
    WORD flags = 0;
    const std::string stored = Rewritten(c.typed, kTextRefsTypedToStored, nullptr, &flags);
    // The condition picks the texts with a real field. Their stored form must not hold the field's
    // name, so the shown name has to be looked up again and cannot be a copy of what was typed.
    if (std::strstr(c.typed, ".NAME>>") || std::strstr(c.typed, ".CITY")) {
      EXPECT_EQ(stored.find("NAME"), std::string::npos) << stored;
      EXPECT_EQ(stored.find("CITY"), std::string::npos) << stored;
      EXPECT_TRUE(flags & kTextRefResolved) << c.typed;
    }
    // Found is a matter of the tag's brackets, not of the field: <<#>> and the unknown field set
    // it too, and "No tags" leaves it clear.
    EXPECT_EQ(flags & kTextRefsFound, std::strstr(c.typed, "<<") ? kTextRefsFound : 0) << c.typed;
    EXPECT_EQ(Rewritten(stored, kTextRefsStoredToNames, nullptr), c.shown) << stored;
  }
  // 260 characters between the brackets make a tag of 264, which must come back unchanged and not
  // cut short.
  const std::string longTag = "<<" + std::string(260, 'x') + ">>";
  EXPECT_EQ(Rewritten(longTag, kTextRefsTypedToStored, nullptr), longTag) << "a tag too long stays as typed";
}

// The second member of the context is the page number, so <<#>> gives 3 with both records,
// whichever row they came from.
TEST_F(TextRefs, TheRecordsValuesStandInTheirPlaceInBrowse) {
  // Values are filled into the stored form, so each typed text is converted first, as it would be
  // when an edit ends.
  const auto stored = [&](const char* typed) { return Rewritten(typed, kTextRefsTypedToStored, nullptr); };
  // Rows follow the order in which the script appended them: 0 is Alder with the empty memo, 1 is
  // Brandt with the memo of two lines.
  std::vector<BYTE> alder = RecordAt(0);
  std::vector<BYTE> brandt = RecordAt(1);
  const TextRefContext atAlder{alder.data(), 3, nullptr};
  const TextRefContext atBrandt{brandt.data(), 3, nullptr};
  struct Case {
    const char* typed;
    const TextRefContext* at;
    const char* shown;
  };
  for (const Case& c : {
           Case{"Dear <<CUSTOMER.NAME>> of <<CUSTOMER.CITY>>, page <<#>>", &atAlder,
                "Dear Alder of Oslo, page 3"},
           // The memo comes whole, its carriage returns gone.
           Case{"<<CUSTOMER.NAME>>:\n<<CUSTOMER.NOTES>>\nEnd", &atBrandt,
                "Brandt:\nPays late\nCall first\nEnd"},
           // An empty memo's line goes with its line feed, tabs and all ...
           Case{"<<CUSTOMER.NAME>>\n\t<<CUSTOMER.NOTES>>\nEnd", &atAlder, "Alder\nEnd"},
           // ... but a last line without line feed stays, and so does a line with other text.
           Case{"<<CUSTOMER.NAME>>\n<<CUSTOMER.NOTES>>", &atAlder, "Alder\n"},
           Case{"<<CUSTOMER.NAME>>\nNotes: <<CUSTOMER.NOTES>>\nEnd", &atAlder, "Alder\nNotes: \nEnd"},
       }) {
    EXPECT_EQ(Rewritten(stored(c.typed), kTextRefsValues, c.at), c.shown) << c.typed;
  }
}

TEST_F(TextRefs, AFormattedTextIsRewrittenInTheSharedWindowKeepingItsRuns) {
  HWND window = GetTextEditWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetDlgCtrlID(window), kTextEditWindowId);
  EXPECT_EQ(GetParent(window), MainFrameWindow);
  SendMessage(window, kTcmReplace, 1, reinterpret_cast<LPARAM>("Dear <<CUSTOMER.NAME>>, thanks"));
  // Characters 0 to 4 are "Dear", which lies before the tag. The bold run therefore starts at 0
  // and must still do so when the tag after it changes length.
  SendMessage(window, kTcmSelect, 0, 4);
  SendMessage(window, kTcmSetStyle, kTcStyleBold, 0);
  // An empty block to start from; the copy below takes its address and may put another block in
  // its place, so the recorded pointer is renewed after it.
  LPVOID block = Block("", kTextFlagHasRefs);
  ASSERT_TRUE(CopyControlTextIntoBlock(window, &block));
  blocks_.back() = block;
  // Emptied so that what is read further down can only have come from the rewritten block.
  EmptyTextControl(window);

  // With no out pointer the rewrite works on the block itself and may exchange it, hence the
  // second renewal of the recorded pointer.
  EXPECT_TRUE(RewriteTextFieldRefs(&block, nullptr, kTextRefsTypedToStored, nullptr, nullptr) &
              kTextRefResolved);
  blocks_.back() = block;
  LoadTextBlockIntoControl(block, window);
  char text[128] = "";
  SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::string(text).find("NAME"), std::string::npos) << text;
  TcRunInfo run{};
  ASSERT_TRUE(TcRunAt(window, 0, &run));
  EXPECT_EQ(run.style, kTcStyleBold) << "the runs survive the rewrite";
  EmptyTextControl(window);
  EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 0);
}

// The angle is in tenths of a degree, so 2700 is 270 degrees. The level text is loaded second
// because the window is shared: a load that left the rotation alone would show it turned as well.
TEST_F(TextRefs, ATurnedTextLoadsWithItsRotation) {
  HWND window = GetTextEditWindow();
  ASSERT_NE(window, nullptr);
  LoadTextBlockIntoControl(Block("Up the side", kTextFlagRotated), window);
  EXPECT_EQ(TcRotation(window), 2700);
  LoadTextBlockIntoControl(Block("Level", 0), window);
  EXPECT_EQ(TcRotation(window), 0);
}

TEST_F(TextRefs, PaintingAtHalfSizeZoomsTheControlAndBack) {
  TcSetZoomHook(RecordZoom);
  // Drops whatever an earlier run in the same process recorded, since the exact list is compared
  // below.
  Zooms().clear();
  HDC dc = GetDC(Pane());
  FormattedTextPaint paint{
      Block("Half size", 0), RECT{10, 10, 200, 40}, dc, Pane(), 0, 0, 50, kNoFillColour, nullptr, nullptr};
  EXPECT_EQ(PaintFormattedText(paint, nullptr), 0);
  ReleaseDC(Pane(), dc);
  // The order counts: 50 for the painting, then 100, without which the next text in the shared
  // window would come out at half size.
  EXPECT_EQ(Zooms(), (std::vector<int>{50, 100}));
  EXPECT_EQ(GetParent(GetTextEditWindow()), MainFrameWindow) << "given back to the frame";
  EXPECT_FALSE(IsWindowVisible(GetTextEditWindow()));
}

TEST_F(TextRefs, AFormLetterShowsTheRecordsValuesOnScreen) {
  std::vector<BYTE> alder = RecordAt(0);
  const TextRefContext context{alder.data(), 1, nullptr};
  LPVOID block =
      Block(Rewritten("Dear <<CUSTOMER.NAME>> of <<CUSTOMER.CITY>>", kTextRefsTypedToStored, nullptr),
            kTextFlagHasRefs);
  // Pending paints are handled first. The text is drawn straight onto the pane and is no object of
  // the view, so a repaint coming later would wipe it out.
  UserPumpUntilIdle();
  HDC dc = GetDC(Pane());
  // One unit is one pixel in this mode, so the rectangle given to the painter and the pixels
  // counted in the picture use the same coordinates.
  SetMapMode(dc, MM_TEXT);
  FormattedTextPaint paint{block, RECT{20, 20, 320, 60}, dc,       Pane(), kFormattedShowsValues, 0,
                           100,   RGB(255, 255, 200),    &context, nullptr};
  EXPECT_EQ(PaintFormattedText(paint, nullptr), 0);
  POINT measured{};
  // The flags are replaced, not added to, so this second call measures with the same block and
  // rectangle. The answer is a position in the DC: it must lie more than 60 pixels right of the
  // left edge at 20 and stop short of the right edge at 320.
  paint.flags = kFormattedMeasure;
  EXPECT_EQ(PaintFormattedText(paint, &measured), 0);
  ReleaseDC(Pane(), dc);
  EXPECT_GT(measured.x, 20 + 60);
  EXPECT_LT(measured.x, 320);
  EXPECT_GT(measured.y, 20);
  const path shown = picturetest::PictureOutputDir("velq-textrefs") / "formletter.png";
  ASSERT_TRUE(UserSaveWindowPNG(Pane(), shown.c_str()));
  const picturetest::Picture picture(shown);
  ASSERT_TRUE(picture.Ok());
  int ink = 0;
  // Looks through the painted rectangle alone. The fill has a red of 255, so a red under 90 can
  // only be the dark of the letters and not the paper.
  for (int y = 20; y < 60 && y < picture.Height(); ++y)
    for (int x = 20; x < 320 && x < picture.Width(); ++x)
      if (GetRValue(picture.At(x, y)) < 90) ++ink;
  EXPECT_GT(ink, 100) << "the text stays on the screen once the window is hidden";
  EXPECT_EQ(SendMessage(GetTextEditWindow(), WM_GETTEXTLENGTH, 0, 0), 0) << "emptied after use";
}

TEST_F(TextRefs, AFormLetterPrintedToPdfShowsTheRecordsValues) {
  VELQ_REQUIRE_TOOL(access("/usr/bin/pdftotext", X_OK) == 0, "poppler-utils' pdftotext");
  std::vector<BYTE> brandt = RecordAt(1);
  const TextRefContext context{brandt.data(), 2, nullptr};
  LPVOID block =
      Block(Rewritten("Dear <<CUSTOMER.NAME>> of <<CUSTOMER.CITY>>,\n<<CUSTOMER.NOTES>>\nPage <<#>>",
                      kTextRefsTypedToStored, nullptr),
            kTextFlagHasRefs);
  const path pdf = folder_ / "letter.pdf";
  // The PDF driver takes the file's path as its output.
  HDC printer = CreateDC("PDF", nullptr, pdf.c_str(), nullptr);
  ASSERT_NE(printer, nullptr);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "letter";
  ASSERT_GT(StartDoc(printer, &info), 0);
  ASSERT_GT(StartPage(printer), 0);
  // There is no pane when printing, so the window is null. The rectangle is in the printer's own
  // units, 1800 wide and 900 high.
  FormattedTextPaint paint{block,
                           RECT{300, 300, 2100, 1200},
                           printer,
                           nullptr,
                           static_cast<WORD>(kFormattedShowsValues | kFormattedPrinting),
                           0,
                           100,
                           kNoFillColour,
                           &context,
                           nullptr};
  EXPECT_EQ(PaintFormattedText(paint, nullptr), 0);
  // The page and the document are ended and the DC deleted before the file is read, so that
  // pdftotext finds it complete.
  EndPage(printer);
  EndDoc(printer);
  DeleteDC(printer);
  const std::string text = dbftest::RunCommand("/usr/bin/pdftotext -layout '" + pdf.string() + "' -");
  EXPECT_NE(text.find("Dear Brandt of Bergen,"), std::string::npos) << text;
  // The memo's two lines are looked for apart, since a line break stands between them in the
  // extracted text.
  EXPECT_NE(text.find("Pays late"), std::string::npos) << text;
  EXPECT_NE(text.find("Call first"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
  EXPECT_EQ(text.find("<<"), std::string::npos) << text;
}

TEST_F(TextRefs, WithoutTheComponentNoTextWindowIsMadeAndPaintingSkipsTheText) {
  // Unloaded before it is hidden: a library already loaded would go on serving, while now the next
  // use has to look for it and finds nothing.
  UnloadTextControlLibrary();
  SetBuiltinComponentHidden("velqsttx.dll", true);
  EXPECT_EQ(GetTextEditWindow(), nullptr);
  // An absent component is not reported as an error; the null window is the whole answer.
  EXPECT_EQ(GetTextControlError(), 0);
  HDC dc = GetDC(Pane());
  FormattedTextPaint paint{
      Block("Nothing", 0), RECT{0, 0, 50, 20}, dc, Pane(), 0, 0, 100, kNoFillColour, nullptr, nullptr};
  // Minus one tells a skipped text from a painted one, which answers 0.
  EXPECT_EQ(PaintFormattedText(paint, nullptr), -1);
  ReleaseDC(Pane(), dc);
  LPVOID block = Block("<<NAME>>", kTextFlagHasRefs);
  EXPECT_EQ(RewriteTextFieldRefs(&block, nullptr, kTextRefsTypedToStored, nullptr, nullptr), 0);
  // The view still paints.
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  SetBuiltinComponentHidden("velqsttx.dll", false);
  EXPECT_NE(GetTextEditWindow(), nullptr) << "found again once it is there";
}

TEST_F(TextRefs, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_TEXTREFS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_TEXTREFS_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  // Twenty rounds move the program's clock on by 2000 in all, enough for the maximised window to
  // be laid out and presented. The view is made current again after each pumping, as the handled
  // messages may have switched it.
  const auto settle = [&] {
    for (int i = 0; i < 20; ++i) {
      DisplayWaitEvents(50);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
      SetCurrentView(child_);
    }
  };
  settle();
  std::vector<BYTE> brandt = RecordAt(1);
  const TextRefContext context{brandt.data(), 1, nullptr};
  LPVOID block = Block(Rewritten("Dear <<CUSTOMER.NAME>> of <<CUSTOMER.CITY>>,\n<<CUSTOMER.NOTES>>",
                                 kTextRefsTypedToStored, nullptr),
                       kTextFlagHasRefs);
  HDC dc = GetDC(Pane());
  // The object's place in the pane's own units (the view's twips), from pixels below the fields.
  RECT bounds{40, 120, 440, 220};
  // A RECT is laid out as two POINTs, so one call converts both corners in place.
  DPtoLP(dc, reinterpret_cast<POINT*>(&bounds), 2);
  FormattedTextPaint paint{block,    bounds, dc, Pane(), kFormattedShowsValues, 0, 100, RGB(255, 255, 200),
                           &context, nullptr};
  EXPECT_EQ(PaintFormattedText(paint, nullptr), 0);
  ReleaseDC(Pane(), dc);
  DisplayPresent(nullptr);
  DisplayWaitEvents(200);
  DisplayPresent(nullptr);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  // Taken off before TearDown, so the frame is not closed against the display.
  DisplaySetBackend(nullptr);
}

TEST(TextRefsAlone, CarriageReturnLineFeedPairsBecomeLineFeeds) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  // A carriage return goes only when a line feed follows it: "a\r\nb" shrinks from 4 characters to
  // 3, while a lone one or one at the very end stays.
  for (const Case& c : {Case{"a\r\nb", "a\nb"}, Case{"\r\n\r\n", "\n\n"}, Case{"lone\rcr", "lone\rcr"},
                        Case{"end\r", "end\r"}, Case{"", ""}}) {
    std::string text = c.text;
    // Works in the string's own buffer and answers the new length. The std::string still has its
    // old size, so the result is compared as a C string up to the new NUL.
    const int length = StripCarriageReturns(text.data());
    EXPECT_STREQ(text.c_str(), c.stripped) << c.text;
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.stripped)));
  }
}

}  // namespace
