// The text control on its own: formatted text built through its messages, copied out and loaded
// back, laid out and drawn against a reference picture, and blocks that are cut short or garbled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "testing/picturecompare.h"
#include "user.h"

namespace {

constexpr char kFontDir[] = "/usr/share/fonts/truetype/liberation2/";

std::vector<int>& Zooms() {
  static std::vector<int> zooms;
  return zooms;
}

void RecordZoom(HWND, int percent) {
  Zooms().push_back(percent);
}

class TextControlTest : public ::testing::Test {
 protected:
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
  void TearDown() override {
    TcSetZoomHook(nullptr);
    DestroyWindow(host_);
    TcPinFontFile(nullptr);
  }
  void SelectRange(HWND control, int start, int end) {
    SendMessage(control, kTcmSelect, static_cast<WPARAM>(start), end);
  }
  void Replace(HWND control, const char* text) {
    SendMessage(control, kTcmReplace, 1, reinterpret_cast<LPARAM>(text));
  }
  std::string PlainText(HWND control) {
    char text[512] = "";
    SendMessage(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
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
    SelectRange(control, 5, 8);
    SendMessage(control, kTcmSetStyle, kTcStyleBold, 0);
    SelectRange(control, 15, 20);
    SendMessage(control, kTcmSetColour, 0, RGB(200, 0, 0));
    SendMessage(control, kTcmSetStyle, kTcStyleItalic, 0);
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
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 110);
  HDC dc = CreateSurfaceDC(surface, 0, 0, nullptr);
  const RECT all{0, 0, 320, 110};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT where{4, 4, 316, 106};
  EXPECT_EQ(
      SendMessage(control_, kTcmDrawInto, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&where)), 1);
  DeleteDC(dc);
  const auto made = picturetest::PictureOutputDir("velq-textctl") / "paragraph.png";
  ASSERT_TRUE(SaveSurfacePNG(surface, made.c_str()));
  cairo_surface_destroy(surface);
  picturetest::ExpectSamePixels(made, picturetest::ReferenceDir("", "textctl"), "paragraph.png");

  // The window paints the same text itself.
  UpdateWindow(host_);
  ShowWindow(control_, SW_SHOWNA);
  UpdateWindow(control_);
  const auto shown = picturetest::PictureOutputDir("velq-textctl") / "window.png";
  ASSERT_TRUE(UserSaveWindowPNG(control_, shown.c_str()));
  const picturetest::Picture window(shown);
  ASSERT_TRUE(window.Ok());
  int dark = 0;
  for (int y = 0; y < window.Height(); ++y)
    for (int x = 0; x < window.Width(); ++x)
      if (GetRValue(window.At(x, y)) < 100 && GetBValue(window.At(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200) << "the window shows its text";
}

TEST_F(TextControlTest, TheFormattedTextRoundTripsThroughCopyAndLoad) {
  WriteSample(control_);
  SelectRange(control_, 49, -1);
  SendMessage(control_, kTcmSetLineSpacing, 150, 0);
  const std::vector<std::uint8_t> block = CopyOut(control_);
  const RECT rect{0, 0, 200, 100};
  HWND other = create_(host_, 2, &rect, 0, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SendMessage(other, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data())), 1);
  EXPECT_EQ(PlainText(other), "Dear Ms Alder, your order ships today.\nThank You\nThe Velquist team");
  EXPECT_EQ(CopyOut(other), block);
  struct Expected {
    int position;
    WORD style;
    WORD tenths;
    COLORREF colour;
  };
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
    auto cut = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(length, 1));
    std::memcpy(cut.get(), block.data(), length);
    ASSERT_EQ(SendMessage(control_, kTcmLoad, length, reinterpret_cast<LPARAM>(cut.get())), 1);
    const std::string shown = PlainText(control_);
    if (length >= 8) {
      EXPECT_EQ(full.compare(0, shown.size(), shown), 0) << length << ": " << shown;
    }
  }
  // Every byte changed in turn: whatever loads copies out as a block that loads the same again.
  for (std::size_t at = 0; at < block.size(); ++at) {
    std::vector<std::uint8_t> garbled = block;
    garbled[at] = static_cast<std::uint8_t>(garbled[at] ^ 0xA5);
    auto copy = std::make_unique<std::uint8_t[]>(garbled.size());
    std::memcpy(copy.get(), garbled.data(), garbled.size());
    SendMessage(control_, kTcmLoad, garbled.size(), reinterpret_cast<LPARAM>(copy.get()));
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
  for (const Case& c : {Case{"Hello\r\nWorld", 12, "Hello\nWorld"}, Case{"Hello\r\nWorld", 5, "Hello"},
                        Case{"VQT", 3, "VQT"}, Case{"Short\0hidden", 12, "Short"}, Case{"", 0, ""}}) {
    auto copy = std::make_unique<char[]>(std::max<std::size_t>(c.length, 1));
    std::memcpy(copy.get(), c.bytes, c.length);
    SendMessage(control_, kTcmLoad, c.length, reinterpret_cast<LPARAM>(copy.get()));
    EXPECT_EQ(PlainText(control_), c.shown) << c.bytes;
  }
  char text[64];
  EXPECT_EQ(TcReadBlock("VQTX\x01\x00\x05\x00", 8, text, sizeof text), 1) << "paragraphs that are not there";
  EXPECT_STREQ(text, "");
}

TEST_F(TextControlTest, SelectionsAreReplacedClearedAndRestyled) {
  Replace(control_, "One two three");
  SelectRange(control_, 4, 7);
  Replace(control_, "2");
  EXPECT_EQ(PlainText(control_), "One 2 three");
  SelectRange(control_, 3, 5);
  DWORD range[2] = {};
  SendMessage(control_, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(range[0], 3U);
  EXPECT_EQ(range[1], 5U);
  SendMessage(control_, WM_CLEAR, 0, 0);
  EXPECT_EQ(PlainText(control_), "One three");
  SelectRange(control_, 0, -1);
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
  EXPECT_EQ(SendMessage(control_, kTcmSetAlignment, 9, 0), 0) << "no such alignment";
}

TEST_F(TextControlTest, ExtentFollowsZoomAndRotation) {
  Replace(control_, "A line of text");
  const auto extent = [&] {
    const auto packed = static_cast<DWORD>(SendMessage(control_, kTcmGetExtent, 0, 0));
    return SIZE{LOWORD(packed), HIWORD(packed)};
  };
  const SIZE upright = extent();
  EXPECT_GT(upright.cx, upright.cy);
  MINMAXINFO info{};
  SendMessage(control_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, upright.cx);
  EXPECT_EQ(info.ptMinTrackSize.y, upright.cy);

  TcSetZoomHook(RecordZoom);
  Zooms().clear();
  SendMessage(control_, kTcmSetZoom, 50, 0);
  const SIZE half = extent();
  EXPECT_NEAR(half.cx, upright.cx / 2.0, 3);
  SendMessage(control_, kTcmSetZoom, 100, 0);
  EXPECT_EQ(Zooms(), (std::vector<int>{50, 100}));

  SendMessage(control_, kTcmSetRotation, 2700, 0);
  EXPECT_EQ(TcRotation(control_), 2700);
  const SIZE turned = extent();
  EXPECT_EQ(turned.cx, upright.cy);
  EXPECT_EQ(turned.cy, upright.cx);
  SendMessage(control_, kTcmSetRotation, static_cast<WPARAM>(-900), 0);
  EXPECT_EQ(TcRotation(control_), 2700);
}

TEST_F(TextControlTest, CreationFailuresAnswerTheirErrorCode) {
  const RECT rect{0, 0, 10, 10};
  EXPECT_EQ(create_(nullptr, 1, &rect, 0, 0), nullptr);
  EXPECT_EQ(error_(), kTcErrNoParent);
  TcFailNextCreations(1);
  EXPECT_EQ(create_(host_, 1, &rect, 0, 0), nullptr);
  EXPECT_EQ(error_(), kTcErrNoWindow);
  HWND made = create_(host_, 1, &rect, 0, 0);
  EXPECT_NE(made, nullptr) << "the next try succeeds";
  EXPECT_EQ(error_(), kTcErrNone);
  EXPECT_EQ(GetDlgCtrlID(made), 1);
  EXPECT_EQ(TextControlEntryByName("LoadTextControl"), nullptr);
  EXPECT_EQ(TextControlEntryByName(nullptr), nullptr);
}

}  // namespace
