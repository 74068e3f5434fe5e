// The text control on its own: formatted text built through its messages, copied out and loaded
// back, laid out and drawn against a reference picture, and blocks that are cut short or garbled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "testing/picturecompare.h"
#include "user.h"
#include "user/testing.h"

namespace {

// The drawing and width tests depend on glyph shapes, so the fixture pins the three font files
// from this directory before it creates a control.
constexpr char kFontDir[] = "/usr/share/fonts/truetype/liberation2/";

// The zoom hook is a plain function pointer with no room for context, so its calls are collected
// here. The list outlives a single test, and whoever reads it clears it first.
std::vector<int>& Zooms() {
  static std::vector<int> zooms;
  return zooms;
}

void RecordZoom(HWND, int percent) {
  Zooms().push_back(percent);
}

// Gives each test a fresh host window with one empty text control in it. The tests drive the
// control through window messages and check it by what comes back: its plain text, its copied-out
// block, its extent or its pixels.
class TextControlTest : public ::testing::Test {
 protected:
  // Fonts are pinned before the control exists, and the entry of ordinal 1 is called before
  // CreateTextControl is looked up and used. A failed ASSERT here skips the test body, but
  // TearDown still runs.
  void SetUp() override {
    TcPinFontFile(nullptr);
    for (const char* file :
         {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf"})
      TcPinFontFile((std::string(kFontDir) + file).c_str());
    reinterpret_cast<BOOL (*)()>(TextControlEntryByOrdinal(1))();
    create_ = reinterpret_cast<CreateTextControlProc>(TextControlEntryByName("CreateTextControl"));
    error_ = reinterpret_cast<GetErrorCodeProc>(TextControlEntryByName("GetErrorCode"));
    ASSERT_NE(create_, nullptr);
    ASSERT_NE(error_, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VelqTextHost";
    RegisterClass(&wc);
    host_ = CreateWindow("VelqTextHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, nullptr,
                         nullptr, nullptr, nullptr);
    const RECT rect{10, 10, 330, 150};
    control_ = create_(host_, 11111, &rect, 0, 0);
    ASSERT_NE(control_, nullptr);
    SendMessage(control_, kTcmSetUp, 0x8040, 0);
  }
  // The hook goes first, so no zoom is recorded during teardown. Destroying the host destroys its
  // child windows too, which is why tests that create a second control never destroy it
  // themselves.
  void TearDown() override {
    TcSetZoomHook(nullptr);
    DestroyWindow(host_);
    TcPinFontFile(nullptr);
  }
  // Selects the characters from start up to, not including, end. An end of -1 stands for the end
  // of the text, and equal values set a bare caret: 0, -1 takes everything, 40, 40 nothing.
  void SelectRange(HWND control, int start, int end) {
    SendMessage(control, kTcmSelect, static_cast<WPARAM>(start), end);
  }
  // Puts the text in place of the selection, or inserts it at the caret when nothing is selected.
  // A line feed in it starts a new paragraph.
  void Replace(HWND control, const char* text) {
    SendMessage(control, kTcmReplace, 1, reinterpret_cast<LPARAM>(text));
  }
  // Holds 511 characters and the NUL, so a longer text would come back cut and fail its
  // comparison. The buffer starts as an empty string, so an unanswered message reads as no text.
  std::string PlainText(HWND control) {
    char text[512] = "";
    SendMessage(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // The copy message is given no buffer size, so the size has to be asked first and the text must
  // not change between the two messages. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::vector<std::uint8_t> CopyOut(HWND control) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(SendMessage(control, kTcmGetSize, 0, 0)));
    EXPECT_EQ(SendMessage(control, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(block.data())),
              static_cast<LRESULT>(block.size()));
    return block;
  }
  // Three paragraphs: a left one of runs in three styles and colours, a bold centred heading in a
  // larger face and a right-aligned underlined line.
  void WriteSample(HWND control) {
    Replace(control, "Dear Ms Alder, your order ships today.\nThank You\nThe Velquist team");
    // Characters 5 to 7 are "Ms ", and the next selection, 15 to 19, is "your ". The characters
    // between and around them keep the default format, which leaves the first paragraph with
    // several runs.
    SelectRange(control, 5, 8);
    SendMessage(control, kTcmSetStyle, kTcStyleBold, 0);
    SelectRange(control, 15, 20);
    SendMessage(control, kTcmSetColour, 0, RGB(200, 0, 0));
    SendMessage(control, kTcmSetStyle, kTcStyleItalic, 0);
    // Exactly "Thank You" without its line feed. The size goes in as whole points, 16, and reads
    // back in tenths of a point, 160. Alignment belongs to the paragraph, so it covers more than
    // the selected characters.
    SelectRange(control, 39, 48);
    SendMessage(control, kTcmSetFont, 16, reinterpret_cast<LPARAM>("Arial"));
    SendMessage(control, kTcmSetStyle, kTcStyleBold, 0);
    SendMessage(control, kTcmSetAlignment, kTcAlignCentre, 0);
    SelectRange(control, 49, -1);
    SendMessage(control, kTcmSetStyle, kTcStyleUnderline, 0);
    SendMessage(control, kTcmSetColour, 0, RGB(0, 0, 160));
    SendMessage(control, kTcmSetAlignment, kTcAlignRight, 0);
  }
  HWND host_ = nullptr;
  HWND control_ = nullptr;
  CreateTextControlProc create_ = nullptr;
  GetErrorCodeProc error_ = nullptr;
};

TEST_F(TextControlTest, AParagraphOfRunsIsDrawnAsItsReferencePicture) {
  WriteSample(control_);
  // An image surface starts out zeroed, which is black in RGB24, so it is filled with white before
  // the text is drawn. The target rectangle leaves a margin of 4 pixels on each side.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 110);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  const RECT all{0, 0, 320, 110};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT where{4, 4, 316, 106};
  EXPECT_EQ(
      SendMessage(control_, kTcmDrawInto, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&where)), 1);
  // The DC is released while the surface still exists; the surface is written to disk next and
  // destroyed after that.
  DeleteDC(dc);
  const auto made = picturetest::PictureOutputDir("velq-textctl") / "paragraph.png";
  ASSERT_TRUE(SaveSurfacePNG(surface, made.c_str()));
  cairo_surface_destroy(surface);
  picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("", "textctl"), "paragraph.png");

  // The window paints the same text itself.
  UpdateWindow(host_);
  // The control is shown and painted at once, so that the saved window picture holds its text and
  // not a paint still pending.
  ShowWindow(control_, SW_SHOWNA);
  UpdateWindow(control_);
  const auto shown = picturetest::PictureOutputDir("velq-textctl") / "window.png";
  ASSERT_TRUE(UserSaveWindowPNG(control_, shown.c_str()));
  const picturetest::Picture window(shown);
  ASSERT_TRUE(window.Ok());
  // Counts pixels with both red and blue below 100. The red run (200, 0, 0) fails on red and the
  // last line (0, 0, 160) on blue, so the black runs alone have to supply more than 200.
  int dark = 0;
  for (int y = 0; y < window.Height(); ++y)
    for (int x = 0; x < window.Width(); ++x)
      if (GetRValue(window.At(x, y)) < 100 && GetBValue(window.At(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200) << "the window shows its text";
}

TEST_F(TextControlTest, TheFormattedTextRoundTripsThroughCopyAndLoad) {
  WriteSample(control_);
  // Gives the last paragraph a spacing other than the default, so that a spacing lost on the way
  // cannot pass for a right one.
  SelectRange(control_, 49, -1);
  SendMessage(control_, kTcmSetLineSpacing, 150, 0);
  const std::vector<std::uint8_t> block = CopyOut(control_);
  const RECT rect{0, 0, 200, 100};
  HWND other = create_(host_, 2, &rect, 0, 0);
  ASSERT_NE(other, nullptr);
  // The answer is 1 although the block holds three paragraphs, so it is not the paragraph count.
  EXPECT_EQ(SendMessage(other, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data())), 1);
  EXPECT_EQ(PlainText(other), "Dear Ms Alder, your order ships today.\nThank You\nThe Velquist team");
  // Comparing whole blocks byte by byte also catches a change in the order or number of runs and
  // font records, which the probes below would miss.
  EXPECT_EQ(CopyOut(other), block);
  struct Expected {
    int position;
    WORD style;
    WORD tenths;
    COLORREF colour;
  };
  // Each position lies inside its run and off the edges: 0 in the plain start, 6 in "Ms ", 16 in
  // "your ", 40 in the heading and 55 in "Velquist".
  for (const Expected& e :
       {Expected{0, 0, 100, 0}, Expected{6, kTcStyleBold, 100, 0},
        Expected{16, kTcStyleItalic, 100, RGB(200, 0, 0)}, Expected{40, kTcStyleBold, 160, 0},
        Expected{55, kTcStyleUnderline, 100, RGB(0, 0, 160)}}) {
    TcRunInfo run{};
    ASSERT_TRUE(TcRunAt(other, e.position, &run)) << e.position;
    EXPECT_EQ(run.style, e.style) << e.position;
    EXPECT_EQ(run.tenthsOfPoint, e.tenths) << e.position;
    EXPECT_EQ(run.colour, e.colour) << e.position;
  }
  WORD alignment = 0;
  WORD spacing = 0;
  // Position 40 is in the heading and 55 in the last line. The spacing of 150 set above belongs to
  // the last line, so it is checked there.
  ASSERT_TRUE(TcParagraphAt(other, 40, &alignment, &spacing));
  EXPECT_EQ(alignment, kTcAlignCentre);
  ASSERT_TRUE(TcParagraphAt(other, 55, &alignment, &spacing));
  EXPECT_EQ(alignment, kTcAlignRight);
  EXPECT_EQ(spacing, 150);
}

TEST_F(TextControlTest, BlocksCutShortOrGarbledNeverReadPastTheirEnd) {
  WriteSample(control_);
  const std::vector<std::uint8_t> block = CopyOut(control_);
  const std::string full = PlainText(control_);
  // Each prefix sits in a heap block of its own size, so a read past it shows under the sanitizers.
  for (std::size_t length = 0; length <= block.size(); ++length) {
    // At least one byte is allocated, so that the cut of length 0 still passes a real address.
    auto cut = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(length, 1));
    std::memcpy(cut.get(), block.data(), length);
    // Loading replaces the whole text, so no reset is needed between cuts. Every cut is answered
    // with 1, the empty one included.
    ASSERT_EQ(SendMessage(control_, kTcmLoad, length, reinterpret_cast<LPARAM>(cut.get())), 1);
    const std::string shown = PlainText(control_);
    // A cut inside the six-byte header is not a block, and its bytes show as plain text: two bytes
    // give "VQ", which is no start of the sample. From 8 bytes on, what is shown has to be a
    // prefix of the full text, and the empty string counts as one.
    if (length >= 8) {
      EXPECT_EQ(full.compare(0, shown.size(), shown), 0) << length << ": " << shown;
    }
  }
  // Every byte changed in turn: whatever loads copies out as a block that loads the same again.
  for (std::size_t at = 0; at < block.size(); ++at) {
    std::vector<std::uint8_t> garbled = block;
    // The XOR flips four bits, so the byte is sure to differ: "V", 0x56, becomes 0xF3 and a zero
    // becomes 0xA5.
    garbled[at] = static_cast<std::uint8_t>(garbled[at] ^ 0xA5);
    auto copy = std::make_unique<std::uint8_t[]>(garbled.size());
    std::memcpy(copy.get(), garbled.data(), garbled.size());
    SendMessage(control_, kTcmLoad, garbled.size(), reinterpret_cast<LPARAM>(copy.get()));
    // A garbled block may load as a different text, so the result is not compared with the
    // original. What must hold is that copying out gives a block which loads and copies out again
    // byte for byte.
    const std::vector<std::uint8_t> again = CopyOut(control_);
    SendMessage(control_, kTcmLoad, again.size(), reinterpret_cast<LPARAM>(again.data()));
    EXPECT_EQ(CopyOut(control_), again) << at;
  }
}

TEST_F(TextControlTest, ABlockNotInTheFormatShowsItsPlainTextUpToItsLength) {
  struct Case {
    const char* bytes;
    std::size_t length;
    const char* shown;
  };
  // In turn: the carriage return is dropped, the length cuts the text though bytes follow, a piece
  // of a header is text, a NUL ends the text before its length does, and nothing gives an empty
  // text.
  for (const Case& c : {Case{"Hello\r\nWorld", 12, "Hello\nWorld"}, Case{"Hello\r\nWorld", 5, "Hello"},
                        Case{"VQT", 3, "VQT"}, Case{"Short\0hidden", 12, "Short"}, Case{"", 0, ""}}) {
    // The bytes are copied without the literal's closing NUL, so the length is the one thing that
    // ends "Hello" and "VQT".
    auto copy = std::make_unique<char[]>(std::max<std::size_t>(c.length, 1));
    std::memcpy(copy.get(), c.bytes, c.length);
    SendMessage(control_, kTcmLoad, c.length, reinterpret_cast<LPARAM>(copy.get()));
    EXPECT_EQ(PlainText(control_), c.shown) << c.bytes;
  }
  char text[64];
  // Format word 1 and a count of five paragraphs, with no byte after them. The read is still
  // answered with 1 and gives an empty text.
  EXPECT_EQ(TcReadBlock("VQTX\x01\x00\x05\x00", 8, text, sizeof text), 1) << "paragraphs that are not there";
  EXPECT_STREQ(text, "");
}

TEST_F(TextControlTest, SelectionsAreReplacedClearedAndRestyled) {
  Replace(control_, "One two three");
  SelectRange(control_, 4, 7);
  Replace(control_, "2");
  EXPECT_EQ(PlainText(control_), "One 2 three");
  // In "One 2 three" the range 3 to 5 is the space and the "2", so clearing it leaves one space
  // between the words.
  SelectRange(control_, 3, 5);
  DWORD range[2] = {};
  SendMessage(control_, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(range[0], 3U);
  EXPECT_EQ(range[1], 5U);
  SendMessage(control_, WM_CLEAR, 0, 0);
  EXPECT_EQ(PlainText(control_), "One three");
  SelectRange(control_, 0, -1);
  // The style message adds bits by itself, removes the given bits together with kTcStyleClear, and
  // drops all earlier ones first together with kTcStylePlain. Here bold and italic lose bold,
  // leaving italic, and then underline alone replaces it.
  SendMessage(control_, kTcmSetStyle, kTcStyleBold | kTcStyleItalic, 0);
  EXPECT_EQ(SendMessage(control_, kTcmGetStyle, 0, 0), kTcStyleBold | kTcStyleItalic);
  SendMessage(control_, kTcmSetStyle, kTcStyleClear | kTcStyleBold, 0);
  EXPECT_EQ(SendMessage(control_, kTcmGetStyle, 0, 0), kTcStyleItalic);
  SendMessage(control_, kTcmSetStyle, kTcStylePlain | kTcStyleUnderline, 0);
  EXPECT_EQ(SendMessage(control_, kTcmGetStyle, 0, 0), kTcStyleUnderline);
  // Text typed over the whole keeps the style it replaced; clearing everything leaves an empty text.
  Replace(control_, "Line one\nLine two");
  EXPECT_EQ(SendMessage(control_, kTcmGetStyle, 0, 0), kTcStyleUnderline);
  SelectRange(control_, 0, -1);
  SendMessage(control_, WM_CLEAR, 0, 0);
  EXPECT_EQ(SendMessage(control_, WM_GETTEXTLENGTH, 0, 0), 0);
  // Alignments are numbered from 1 and kTcAlignmentsKept of them, 4, are known, so 9 is refused
  // with the answer 0.
  EXPECT_EQ(SendMessage(control_, kTcmSetAlignment, 9, 0), 0) << "no such alignment";
}

// What a caller reads back at the caret is the format of the run and paragraph it stands in, so that
// the properties of edited text follow the caret through the sample's three paragraphs.
TEST_F(TextControlTest, TheCaretsFontColourAlignmentAndSpacingAreAnswered) {
  WriteSample(control_);
  // Part of the heading is enough: spacing is kept per paragraph, so the whole heading gets it.
  // The caret at 52 below, in the next paragraph, still answers 0.
  SelectRange(control_, 39, 45);
  SendMessage(control_, kTcmSetLineSpacing, 150, 0);
  struct Case {
    int at;
    LRESULT tenths;
    COLORREF colour;
    LRESULT alignment;
    LRESULT spacing;
  };
  // Except for 0, the carets stand with characters of the same run on both sides, so the answers
  // do not depend on whether the format is taken from the character before or after.
  for (const Case& c :
       {Case{0, 100, RGB(0, 0, 0), kTcAlignLeft, 0}, Case{16, 100, RGB(200, 0, 0), kTcAlignLeft, 0},
        Case{40, 160, RGB(0, 0, 0), kTcAlignCentre, 150}, Case{52, 100, RGB(0, 0, 160), kTcAlignRight, 0}}) {
    SelectRange(control_, c.at, c.at);
    char face[LF_FACESIZE] = "";
    EXPECT_EQ(SendMessage(control_, kTcmGetFont, 0, reinterpret_cast<LPARAM>(face)), c.tenths) << c.at;
    EXPECT_STREQ(face, "Arial") << c.at;
    EXPECT_EQ(static_cast<COLORREF>(SendMessage(control_, kTcmGetColour, 0, 0)), c.colour) << c.at;
    EXPECT_EQ(SendMessage(control_, kTcmGetAlignment, 0, 0), c.alignment) << c.at;
    EXPECT_EQ(SendMessage(control_, kTcmGetLineSpacing, 0, 0), c.spacing) << c.at;
  }
  // A null buffer for the face still gets the size. The caret is left at 52 by the last case, in
  // text of 10 points.
  EXPECT_EQ(SendMessage(control_, kTcmGetFont, 0, 0), 100) << "the face need not be asked";
}

TEST_F(TextControlTest, ExtentFollowsZoomAndRotation) {
  Replace(control_, "A line of text");
  // Width and height come packed in one 32-bit answer, the width in the low word and the height in
  // the high one.
  const auto extent = [&] {
    const auto packed = static_cast<DWORD>(SendMessage(control_, kTcmGetExtent, 0, 0));
    return SIZE{LOWORD(packed), HIWORD(packed)};
  };
  const SIZE upright = extent();
  EXPECT_GT(upright.cx, upright.cy);
  MINMAXINFO info{};
  // The smallest tracking size the control asks for is its text's extent.
  SendMessage(control_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, upright.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, upright.cy);

  TcSetZoomHook(RecordZoom);
  Zooms().clear();
  SendMessage(control_, kTcmSetZoom, 50, 0);
  const SIZE half = extent();
  // Glyph widths do not halve exactly at a smaller size, so 3 pixels of difference are allowed.
  EXPECT_NEAR(half.cx, upright.cx / 2.0, 3);
  // Back to 100 before the rotation below, whose extent is compared exactly with the upright one.
  // The hook has then been told of both changes, in order.
  SendMessage(control_, kTcmSetZoom, 100, 0);
  EXPECT_EQ(Zooms(), (std::vector<int>{50, 100}));

  // Rotation is in tenths of a degree. At 270 degrees the width and height change places, and -900
  // is kept as the same turn within a full circle: 3600 - 900 = 2700.
  SendMessage(control_, kTcmSetRotation, 2700, 0);
  EXPECT_EQ(TcRotation(control_), 2700);
  const SIZE turned = extent();
  EXPECT_EQ(turned.cx, upright.cy);
  EXPECT_EQ(turned.cy, upright.cx);
  SendMessage(control_, kTcmSetRotation, static_cast<WPARAM>(-900), 0);
  EXPECT_EQ(TcRotation(control_), 2700);
}

// Double spacing doubles the room of every line, the first lines of paragraphs among them: three
// one-line paragraphs take twice the height they take single-spaced, one and a half times at 150.
TEST_F(TextControlTest, LineSpacingWidensEveryLineAcrossParagraphs) {
  Replace(control_, "One\nTwo\nThree");
  const auto height = [&] { return HIWORD(static_cast<DWORD>(SendMessage(control_, kTcmGetExtent, 0, 0))); };
  const int single = height();
  // Spacing goes to the paragraphs the selection touches, so all three have to be selected for the
  // height to scale as a whole.
  SelectRange(control_, 0, -1);
  // Each factor is against the single-spaced height, so 150 set after 200 has to give one and a
  // half times and not three. The closing 0 shows that single spacing comes back.
  for (const auto& [spacing, factor] : {std::pair{200, 2.0}, std::pair{150, 1.5}, std::pair{0, 1.0}}) {
    SendMessage(control_, kTcmSetLineSpacing, static_cast<WPARAM>(spacing), 0);
    EXPECT_NEAR(height(), single * factor, 3) << spacing;
  }
}

// The documented table of a copied-out block: its counts and each paragraph record's words and stops.
struct BlockTable {
  std::string text;
  // The control writes none of the third kind of record, but the count is read all the same
  // because it moves the paragraph records.
  WORD runs = 0, fonts = 0, others = 0, paragraphs = 0;
  // In the record's order: style, left, right and first-line indents, line spacing, alignment.
  std::vector<std::vector<WORD>> words;  // six per paragraph
  // Kind and position in twips of the stops in use; unused entries are left out.
  std::vector<std::vector<std::pair<int, int>>> stops;
};

// Reads a word with its low byte first: 0xD0, 0x02 is 0x02D0, or 720. The checked at() throws past
// the end of the block, so a short block fails the test instead of being read beyond its end.
WORD Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<WORD>(b.at(at) | (b.at(at + 1) << 8));
}

// Finds its way as an outside reader would, by the block's own text, size and counts. With
// "Name\tTotal\nSecond line", 22 characters, the table starts at 6 + 22 + 1 = 29. After one run
// and one font record the paragraph records start at 29 + 22 + 16 + 50 = 117, and two of them end
// the block at 229, a table size of 200.
BlockTable ReadTable(const std::vector<std::uint8_t>& block) {
  BlockTable t;
  std::size_t at = 6;
  while (block.at(at) != 0) t.text += static_cast<char>(block[at++]);
  const std::size_t table = at + 1;
  // The size counts from its own first byte to the end of the block, so adding it to the table's
  // offset has to give the block's length.
  const DWORD size = Word(block, table) | (static_cast<DWORD>(Word(block, table + 2)) << 16);
  EXPECT_EQ(table + size, block.size()) << "the table reaches the block's end";
  t.runs = Word(block, table + 4);
  t.fonts = Word(block, table + 6);
  t.others = Word(block, table + 8);
  t.paragraphs = Word(block, table + 10);
  const std::size_t first =
      table + 22 + std::size_t{16} * t.runs + std::size_t{50} * t.fonts + std::size_t{6} * t.others;
  for (std::size_t p = 0; p < t.paragraphs; ++p) {
    const std::size_t record = first + 56 * p;
    std::vector<WORD> words(6);
    for (std::size_t w = 0; w < 6; ++w) words[w] = Word(block, record + 2 * w);
    std::vector<std::pair<int, int>> stops;
    // Stops follow the six words, 12 bytes in, three bytes each. The fourteen of them end at byte
    // 54 of the 56, and the last two bytes are not looked at.
    for (std::size_t s = 0; s < 14; ++s)
      if (block.at(record + 12 + 3 * s))
        stops.emplace_back(block[record + 12 + 3 * s], Word(block, record + 13 + 3 * s));
    t.words.push_back(words);
    t.stops.push_back(stops);
  }
  return t;
}

// Builds the table the set message takes: 14 entries of three bytes, 42 in all, with kind 0 for
// the unused. Positions are in pixels here, while the control answers and stores twips. They are
// written in the order given, so a test can pass them unsorted, and there must be no more than 14.
std::vector<std::uint8_t> StopTable(std::initializer_list<int> pixels) {
  std::vector<std::uint8_t> table(42, 0);
  std::size_t i = 0;
  for (int p : pixels) {
    table[3 * i] = 1;
    table[3 * i + 1] = static_cast<std::uint8_t>(p & 0xFF);
    table[3 * i + 2] = static_cast<std::uint8_t>(p >> 8);
    ++i;
  }
  return table;
}

TEST_F(TextControlTest, TabStopsAndIndentsAreKeptInTheParagraphRecordsOthersRead) {
  Replace(control_, "Name\tTotal\nSecond line");
  BlockTable plain = ReadTable(CopyOut(control_));
  EXPECT_EQ(plain.text, "Name\tTotal\nSecond line");
  EXPECT_EQ(plain.runs, 1);
  EXPECT_EQ(plain.fonts, 1);
  ASSERT_EQ(plain.paragraphs, 2);
  std::vector<std::pair<int, int>> defaults;
  // Stops from 720 to 10080 twips, the first half inch to the seventh inch.
  for (int s = 1; s <= 14; ++s) defaults.emplace_back(1, 720 * s);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(plain.words[p], (std::vector<WORD>(6, 0))) << "a new paragraph is all defaults";
    EXPECT_EQ(plain.stops[p], defaults) << "fourteen stops every half inch";
  }

  SelectRange(control_, 0, 2);
  // Out of order and with a repeat on purpose. A pixel is 15 twips, so 30 and 150 have to come
  // back as 450 and 2250, once each.
  const std::vector<std::uint8_t> table = StopTable({150, 30, 150});
  EXPECT_EQ(SendMessage(control_, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(table.data())), 1);
  // Left, right and first-line indent in twips. The negative one travels as an unsigned word,
  // 65356, and is read as signed again further down.
  const WORD indents[3] = {360, 720, static_cast<WORD>(-180)};
  EXPECT_EQ(SendMessage(control_, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(indents)), 1);
  SendMessage(control_, kTcmSetAlignment, kTcAlignRight, 0);
  BlockTable set = ReadTable(CopyOut(control_));
  ASSERT_EQ(set.paragraphs, 2);
  EXPECT_EQ(set.stops[0], (std::vector<std::pair<int, int>>{{1, 450}, {1, 2250}})) << "in order, once each";
  EXPECT_EQ(set.words[0], (std::vector<WORD>{0, 360, 720, static_cast<WORD>(-180), 0, 1})) << "right: 1";
  EXPECT_EQ(set.stops[1], defaults) << "only the selected paragraph";

  // A record of five words with the last three not given changes only the left and right indents.
  SelectRange(control_, 0, 0);
  // With a caret and no range, the change still reaches the whole paragraph holding it. The
  // first-line indent is among the words not given, so -180 must survive.
  const WORD letter[5] = {1440, 0, kTcNotGiven, kTcNotGiven, kTcNotGiven};
  SendMessage(control_, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(letter));
  WORD read[3] = {};
  EXPECT_EQ(SendMessage(control_, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(read)), 1);
  EXPECT_EQ(read[0], 1440);
  EXPECT_EQ(read[1], 0);
  EXPECT_EQ(static_cast<SHORT>(read[2]), -180);
  // The stops read back in twips, the unused entries after them empty.
  std::uint8_t stops[kTcTabStops * 3];
  // Filled with a value that is neither a kind nor zero, so that an unused entry the control left
  // unwritten would not pass for an empty one.
  std::fill(std::begin(stops), std::end(stops), std::uint8_t{0xEE});
  EXPECT_EQ(SendMessage(control_, kTcmGetTabStops, 0, reinterpret_cast<LPARAM>(stops)), 2);
  EXPECT_EQ((std::vector<int>{stops[0], stops[1] | (stops[2] << 8), stops[3], stops[4] | (stops[5] << 8),
                              stops[6]}),
            (std::vector<int>{kTcLeftStop, 450, kTcLeftStop, 2250, 0}));
  EXPECT_EQ(SendMessage(control_, kTcmGetTabStops, 0, 0), 0) << "no table, nothing read";

  // Loaded again, the block is the same; no table puts the default stops back.
  const std::vector<std::uint8_t> block = CopyOut(control_);
  const RECT rect{0, 0, 200, 100};
  HWND other = create_(host_, 2, &rect, 0, 0);
  SendMessage(other, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data()));
  EXPECT_EQ(CopyOut(other), block);
  // A caret in the first paragraph, the one whose stops were changed, so the null table below acts
  // on it.
  SendMessage(other, kTcmSelect, 0, 0);
  SendMessage(other, kTcmSetTabStops, 0, 0);
  EXPECT_EQ(ReadTable(CopyOut(other)).stops[0], defaults);
}

TEST_F(TextControlTest, ATabReachesItsStopAndAnIndentMovesTheText) {
  // The text is a single line here, so the extent's width is where the "X" ends, in pixels.
  const auto width = [&] { return static_cast<int>(LOWORD(SendMessage(control_, kTcmGetExtent, 0, 0))); };
  Replace(control_, "\tX");
  const int byDefault = width();
  EXPECT_GE(byDefault, 48) << "the first default stop is half an inch";
  EXPECT_LT(byDefault, 70);
  SelectRange(control_, 0, 0);
  // The tab now carries the "X" to 200 pixels and not to the default stop at 48 (720 / 15), so the
  // width grows by 152.
  const std::vector<std::uint8_t> table = StopTable({200});
  SendMessage(control_, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(table.data()));
  EXPECT_NEAR(width() - byDefault, 200 - 48, 2);
  // The indent of 100 pixels lies before the stop at 200, so the tab ends at the same place and
  // the width stays.
  const WORD indents[3] = {1500, 0, 0};  // 100 pixels
  SendMessage(control_, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(indents));
  EXPECT_NEAR(width() - byDefault, 200 - 48, 2) << "stops are measured from the text's edge";
  // Setting the window's text also resets the paragraph, so the indent set above is gone. Set
  // again on a text without a tab, it shows in full as 100 pixels more.
  SetWindowText(control_, "X");
  const int letter = width();
  EXPECT_LT(letter, 20) << "a text set whole has no indent";
  SendMessage(control_, kTcmSetIndents, 0, reinterpret_cast<LPARAM>(indents));
  EXPECT_NEAR(width() - letter, 100, 2);
}

TEST_F(TextControlTest, ADocumentsFirstFormatBlockStillLoads) {
  // "VQTX", format 1, two paragraphs: a left one of a plain and a bold red run, a centred empty one.
  std::vector<std::uint8_t> block = {'V', 'Q', 'T', 'X', 1, 0, 2, 0};
  const auto word = [&](int w) {
    block.push_back(static_cast<std::uint8_t>(w & 0xFF));
    block.push_back(static_cast<std::uint8_t>(w >> 8));
  };
  // Writes one run: style, size, the colour as low and high word, the face behind a length byte,
  // and the text behind a length word. RGB(200, 0, 0) is 0x0000C8, so its low word is 200 and its
  // high word 0. The length byte limits a face to 255 characters.
  const auto run = [&](WORD style, WORD tenths, COLORREF colour, const std::string& face,
                       const std::string& text) {
    word(style);
    word(tenths);
    word(static_cast<int>(colour & 0xFFFF));
    word(static_cast<int>(colour >> 16));
    block.push_back(static_cast<std::uint8_t>(face.size()));
    block.insert(block.end(), face.begin(), face.end());
    word(static_cast<int>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
  };
  // Each paragraph opens with its alignment, spacing and number of runs. This format stores the
  // alignment as the control numbers it, from 1, unlike the paragraph records of the present one,
  // where left is 0.
  word(kTcAlignLeft);
  word(0);
  word(2);
  run(0, 120, 0, "Arial", "Dear ");
  run(kTcStyleBold, 120, RGB(200, 0, 0), "Arial", "Ms Alder");
  word(kTcAlignCentre);
  word(150);
  word(1);
  // An empty run: the second paragraph has no characters, yet its alignment and spacing have to be
  // kept.
  run(0, 100, 0, "Arial", "");
  SendMessage(control_, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data()));
  // The block holds no line feed; loading puts one between the two paragraphs.
  EXPECT_EQ(PlainText(control_), "Dear Ms Alder\n");
  TcRunInfo info{};
  ASSERT_TRUE(TcRunAt(control_, 6, &info));
  EXPECT_EQ(info.style, kTcStyleBold);
  EXPECT_EQ(info.colour, RGB(200, 0, 0));
  EXPECT_EQ(info.tenthsOfPoint, 120);
  WORD alignment = 0;
  WORD spacing = 0;
  // The text is 5 + 8 + 1 = 14 characters long, so position 14 is its end, which lies in the empty
  // second paragraph.
  ASSERT_TRUE(TcParagraphAt(control_, 14, &alignment, &spacing));
  EXPECT_EQ(alignment, kTcAlignCentre);
  EXPECT_EQ(spacing, 150);
  // Copied out in the present format and loaded again, it is the same text.
  const std::vector<std::uint8_t> now = CopyOut(control_);
  EXPECT_EQ(ReadTable(now).text, "Dear Ms Alder\n");
  SendMessage(control_, kTcmLoad, now.size(), reinterpret_cast<LPARAM>(now.data()));
  ASSERT_TRUE(TcRunAt(control_, 6, &info));
  EXPECT_EQ(info.colour, RGB(200, 0, 0));
}

TEST_F(TextControlTest, ATableThatDoesNotHoldTogetherLeavesThePlainText) {
  Replace(control_, "Total due");
  SelectRange(control_, 0, 5);
  SendMessage(control_, kTcmSetStyle, kTcStyleBold, 0);
  const std::vector<std::uint8_t> good = CopyOut(control_);
  // The header, the nine characters of "Total due" and the NUL, so the table starts at 16.
  const std::size_t table = 6 + 9 + 1;
  struct Fault {
    const char* what;
    std::size_t at;
    WORD value;
  };
  // Each fault overwrites one word of a fresh copy. 0xFFF0 is 65520 bytes of table, 0x4000 runs
  // would take 262144 bytes, and 0x7FFF paragraph records over 1.8 million. The last makes the
  // first run start at 256 in a text of nine characters.
  for (const Fault& f :
       {Fault{"size past the block", table, 0xFFF0}, Fault{"runs past the size", table + 4, 0x4000},
        Fault{"paragraphs past the size", table + 10, 0x7FFF},
        Fault{"a run past the text", table + 22, 0x0100}}) {
    std::vector<std::uint8_t> bad = good;
    bad[f.at] = static_cast<std::uint8_t>(f.value & 0xFF);
    bad[f.at + 1] = static_cast<std::uint8_t>(f.value >> 8);
    auto copy = std::make_unique<std::uint8_t[]>(bad.size());
    std::memcpy(copy.get(), bad.data(), bad.size());
    SendMessage(control_, kTcmLoad, bad.size(), reinterpret_cast<LPARAM>(copy.get()));
    EXPECT_EQ(PlainText(control_), "Total due") << f.what;
  }
}

// Keys and the mouse through the input queue, as a user gives them.
class TextControlInputTest : public TextControlTest {
 protected:
  // Pumping until idle makes the control handle the key before the next line checks its effect.
  void Key(UINT vk) {
    UserInjectKey(vk, true);
    UserInjectKey(vk, false);
    UserPumpUntilIdle();
  }
  // Shift stays down while Key pumps the messages, and is released after that, so the control
  // finds it held when it handles the key.
  void Shifted(UINT vk) {
    UserInjectKey(VK_SHIFT, true);
    Key(vk);
    UserInjectKey(VK_SHIFT, false);
    UserPumpUntilIdle();
  }
  void Ctrl(UINT vk) {
    UserInjectKey(VK_CONTROL, true);
    Key(vk);
    UserInjectKey(VK_CONTROL, false);
    UserPumpUntilIdle();
  }
  // Start and end of the selection; equal values mean a caret with nothing selected.
  std::pair<DWORD, DWORD> Range() {
    DWORD range[2] = {};
    SendMessage(control_, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
    return {range[0], range[1]};
  }
  // A point of the control's client area on the screen.
  POINT OnScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(control_, &p);
    return p;
  }
};

TEST_F(TextControlInputTest, ArrowKeysWithShiftSelectAndTheClipboardCarriesTheText) {
  ShowWindow(control_, SW_SHOWNA);
  Replace(control_, "First line\nSecond line");
  // Injected keys go to the window with the focus, so the control needs it before the first one.
  SetFocus(control_);
  Ctrl(VK_HOME);
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{0, 0}));
  for (int i = 0; i < 3; ++i) Key(VK_RIGHT);
  Shifted(VK_RIGHT);
  Shifted(VK_RIGHT);
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{3, 5}));
  Shifted(VK_END);
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{3, 10})) << "to the line's end, before its line feed";
  Shifted(VK_DOWN);
  EXPECT_EQ(Range().first, 3U);
  EXPECT_GT(Range().second, 11U) << "down into the second line";
  Key(VK_LEFT);
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{3, 3})) << "Left collapses to the start";

  // "First line" is 0 to 9 and its line feed 10, so 6 to 17 is "line", the line feed and "Second".
  // On the clipboard the line feed becomes a return and a line feed.
  SelectRange(control_, 6, 17);
  EXPECT_EQ(SendMessage(control_, WM_COPY, 0, 0), 0);
  ASSERT_TRUE(OpenClipboard(host_));
  HGLOBAL held = GetClipboardData(CF_TEXT);
  ASSERT_NE(held, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(held)), "line\r\nSecond");
  GlobalUnlock(held);
  // The handle belongs to the clipboard, so it is unlocked but not freed. The clipboard is closed
  // before WM_CUT, because the control has to open it itself.
  CloseClipboard();
  SendMessage(control_, WM_CUT, 0, 0);
  EXPECT_EQ(PlainText(control_), "First  line");
  SelectRange(control_, 0, 0);
  Ctrl('V');
  EXPECT_EQ(PlainText(control_), "line\nSecondFirst  line") << "pasted with its line feed, no return";
  // The eleven pasted characters leave the caret behind them. With the eleven that remained after
  // the cut, the text is 22 long, which Ctrl+A then selects.
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{11, 11}));
  Ctrl('A');
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{0, 22}));
  Key(VK_DELETE);
  EXPECT_EQ(PlainText(control_), "");
}

TEST_F(TextControlInputTest, TheMousePlacesTheCaretAndADragSelects) {
  ShowWindow(control_, SW_SHOWNA);
  Replace(control_, "Alpha beta gamma");
  UpdateWindow(host_);
  const auto extent = static_cast<DWORD>(SendMessage(control_, kTcmGetExtent, 0, 0));
  // With one line of text the extent is that line's size, so half the height aims at its middle.
  const int line = HIWORD(extent);
  const int across = LOWORD(extent);
  POINT start = OnScreen(1, line / 2);
  UserInjectMouse(start.x, start.y, kMouseMove);
  UserInjectMouse(start.x, start.y, kMouseLeftDown);
  UserPumpUntilIdle();
  EXPECT_EQ(GetFocus(), control_) << "a click takes the focus";
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{0, 0}));
  // One pixel inside the line's right edge is past the middle of the last letter, so the drag ends
  // behind it, at 16.
  POINT end = OnScreen(across - 1, line / 2);
  UserInjectMouse(end.x, end.y, kMouseMove);
  UserInjectMouse(end.x, end.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Range(), (std::pair<DWORD, DWORD>{0, 16}));
  // The selection shows inverted while the window has the focus.
  ShowWindow(control_, SW_SHOWNA);
  InvalidateRect(control_, nullptr, TRUE);
  UpdateWindow(control_);
  const auto shown = picturetest::PictureOutputDir("velq-textctl") / "selected.png";
  ASSERT_TRUE(UserSaveWindowPNG(control_, shown.c_str()));
  const picturetest::Picture picture(shown);
  ASSERT_TRUE(picture.Ok());
  // Looks along one row of pixels through the middle of the line. Black letters on white would
  // darken a small part of it, an inverted background most of it.
  int dark = 0;
  for (int x = 0; x < across; ++x)
    if (GetRValue(picture.At(x, line / 2)) < 60) ++dark;
  EXPECT_GT(dark, across / 3) << "the selected line is drawn light on dark";
  // A click in the middle puts the caret between the words.
  POINT middle = OnScreen(across / 2, line / 2);
  UserInjectMouse(middle.x, middle.y, kMouseMove);
  UserInjectMouse(middle.x, middle.y, kMouseLeftDown);
  UserInjectMouse(middle.x, middle.y, kMouseLeftUp);
  UserPumpUntilIdle();
  EXPECT_EQ(Range().first, Range().second);
  EXPECT_GT(Range().first, 4U);
  EXPECT_LT(Range().first, 12U);
}

TEST_F(TextControlTest, CreationFailuresAnswerTheirErrorCode) {
  const RECT rect{0, 0, 10, 10};
  EXPECT_EQ(create_(nullptr, 1, &rect, 0, 0), nullptr);
  EXPECT_EQ(error_(), kTcErrNoParent);
  // Makes just the next creation fail, so the one after it shows that a success sets the error
  // code back to kTcErrNone.
  TcFailNextCreations(1);
  EXPECT_EQ(create_(host_, 1, &rect, 0, 0), nullptr);
  EXPECT_EQ(error_(), kTcErrNoWindow);
  HWND made = create_(host_, 1, &rect, 0, 0);
  EXPECT_NE(made, nullptr) << "the next try succeeds";
  EXPECT_EQ(error_(), kTcErrNone);
  EXPECT_EQ(GetDlgCtrlID(made), 1);
  // An unknown name and a null one are both answered with null, so a caller has to check an entry
  // before calling it.
  EXPECT_EQ(TextControlEntryByName("LoadTextControl"), nullptr);
  EXPECT_EQ(TextControlEntryByName(nullptr), nullptr);
}

}  // namespace
