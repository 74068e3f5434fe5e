// A text object edited in place on a real X screen (Xvfb with openbox, through
// views/tests/browse_xvfb.sh): xdotool types into it with a tab reaching a stop of its own, selects
// with Shift and the arrow keys and copies, and another program (xclip) reads what was copied; a drag
// of the mouse selects; the edit ends as formatted text holding the tab.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "display.h"
#include "platform/components/textctl/velqsttx.h"
#include "testing/outsidetools.h"
#include "utils/texttags.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textobjectmessages.h"
#include "winmgr/objects/textwindow.h"

namespace {

using namespace formtest;

class TextEditOnScreen : public FormObjects {
 protected:
  void Settle(int rounds) { SettleOnScreen(rounds); }
  // Settles until the condition holds or about ten seconds went by.
  template <typename Condition>
  bool SettleUntil(Condition condition) {
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      Settle(1);
    }
    return condition();
  }
  static std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::pair<DWORD, DWORD> Range(HWND window) {
    DWORD range[2] = {};
    SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
    return {range[0], range[1]};
  }
};

TEST_F(TextEditOnScreen, TypedSelectedAndCopiedToAnotherProgramOnARealDisplay) {
  const char* png = getenv("VELQ_TEXTEDIT_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_TEXTEDIT_XVFB and run under Xvfb";
  VELQ_REQUIRE_TOOL(std::system("command -v xclip >/dev/null") == 0, "xclip");
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenMembers());
  ShowForm();
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  Settle(10);

  SetCurrentView(child_);
  CurrentViewRecord()->defaults.font.size = 14 * 20;
  const LongRect rect{kInch / 2, kInch / 2, 4 * kInch, kInch};
  const TextObjectCreation creation{rect, ""};
  const WORD index = Make(kObjectKindText, kTextCreateWithText, reinterpret_cast<LPARAM>(&creation));
  ASSERT_NE(index, 0);
  ViewObjectEntry* o = Object(index);
  SelectObjectPanelOrigin(&o->placement);
  ASSERT_EQ(SendObjectMessage(o, kObjectEndEditing, kTextEditStart, 0), 1);
  HWND window = TextObjectEditWindow(o);
  ASSERT_NE(window, nullptr);
  // The paragraph's one stop at two inches (192 pixels).
  std::vector<BYTE> stops(42, 0);
  stops[0] = 1;
  stops[1] = 192;
  SendMessage(window, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(stops.data()));
  Settle(5);

  RECT box{};
  GetWindowRect(window, &box);
  const std::filesystem::path copied = std::filesystem::path(png).parent_path() / "copied.txt";
  std::filesystem::remove(copied);
  const std::string at = std::to_string(box.left + 4) + " " + std::to_string((box.top + box.bottom) / 2);
  const std::string typing = "xdotool mousemove " + at +
                             "; sleep 0.3; xdotool click 1; sleep 0.3; xdotool type --delay 60 Name; "
                             "xdotool key Tab; xdotool type --delay 60 Total; sleep 0.3; "
                             "for i in 1 2 3 4 5; do xdotool key shift+Left; done; sleep 0.3; "
                             "xdotool key ctrl+c &";
  ASSERT_EQ(std::system(typing.c_str()), 0);
  ASSERT_TRUE(SettleUntil([&] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; })) << "nothing copied";
  // xclip asks the desktop's clipboard owner, this program, which answers as it reads its events.
  ASSERT_EQ(std::system(
                ("timeout 10 xclip -o -selection clipboard >" + copied.string() + " 2>/dev/null &").c_str()),
            0);
  EXPECT_TRUE(SettleUntil([&] { return FileText(copied) == "Total"; })) << "xclip read: " << FileText(copied);
  EXPECT_EQ(TextControlText(window), "Name\tTotal");
  EXPECT_EQ(Range(window), (std::pair<DWORD, DWORD>{5, 10})) << "the last five characters";
  // The tab reaches the stop: the text is more than two inches wide.
  EXPECT_GT(LOWORD(SendMessage(window, kTcmGetExtent, 0, 0)), 192);

  // A drag over the first word selects it.
  const std::string from = std::to_string(box.left + 2) + " " + std::to_string((box.top + box.bottom) / 2);
  const std::string to = std::to_string(box.left + 40) + " " + std::to_string((box.top + box.bottom) / 2);
  const std::string drag = "xdotool mousemove " + from + "; sleep 0.3; xdotool mousedown 1; sleep 0.2; " +
                           "xdotool mousemove " + to + "; sleep 0.2; xdotool mouseup 1 &";
  ASSERT_EQ(std::system(drag.c_str()), 0);
  EXPECT_TRUE(SettleUntil([&] {
    const auto range = Range(window);
    return range.first == 0 && range.second >= 3 && range.second <= 4 && GetCapture() != window;
  })) << Range(window).first
      << ".." << Range(window).second;
  Settle(5);
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);

  SetCurrentView(child_);
  SelectObjectPanelOrigin(&Object(index)->placement);
  SendObjectMessage(Object(index), kObjectEndEditing, kTextEditEnd, 0);
  o = Object(index);
  EXPECT_EQ(TextObjectFlags(o) & (kTextFlagFormatted | kTextFlagHasTab),
            kTextFlagFormatted | kTextFlagHasTab);
  EXPECT_EQ(TextBlockPlainText(static_cast<const BYTE*>(o->data)), "Name\tTotal");
  DisplaySetBackend(nullptr);
}

}  // namespace
