// Children stay drawn when their parent paints over them: a control that redraws itself at once
// (focus, check state) before its newly shown dialog has painted is drawn again after the dialog,
// and a child's border comes back after its parent's repaint.
#include "display.h"
#include "platform/user/tests/control_support.h"
#include "user/screen.h"

using namespace usertest;

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// Pixels of the window's rectangle on the screen darker than mid grey: a control's text and marks.
int DarkPixels(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  int dark = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left; x < rc.right; ++x) {
      COLORREF c = ScreenPixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
    }
  }
  return dark;
}

struct Touch {
  const char* what;
  int control;               // the control looked at afterwards
  void (*before)(HWND dlg);  // while the dialog is still hidden
  void (*after)(HWND dlg);   // once shown, before anything was painted
};

void FocusMedium(HWND dlg) {
  SetFocus(GetDlgItem(dlg, 103));
}
void LoseAndRegainAttention(HWND) {
  const DisplayInputSink& sink = DisplayGetInputSink();
  sink.activated(false);
  sink.activated(true);
}
void CheckSmall(HWND dlg) {
  CheckRadioButton(dlg, 102, 104, 102);
}
void Nothing(HWND) {}

const Touch kTouches[] = {
    {"focus given back when the screen regains attention", 103, FocusMedium, LoseAndRegainAttention},
    {"focus moved to it", 103, Nothing, FocusMedium},
    {"check set", 102, Nothing, CheckSmall},
};

class PaintChildrenTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    UserConnectDisplay();
  }
};

TEST_F(PaintChildrenTest, AControlDrawnBeforeItsDialogIsDrawnAgainAfterIt) {
  for (const Touch& t : kTouches) {
    SCOPED_TRACE(t.what);
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    ASSERT_FALSE(IsWindowVisible(dlg));
    t.before(dlg);
    ShowWindow(dlg, SW_SHOW);
    t.after(dlg);
    UserPumpUntilIdle();
    EXPECT_GT(DarkPixels(GetDlgItem(dlg, 104)), 20) << "an untouched control is drawn";
    EXPECT_GT(DarkPixels(GetDlgItem(dlg, t.control)), 20) << "so is the one drawn early";
    DestroyWindow(dlg);
    UserPumpUntilIdle();
  }
}

TEST_F(PaintChildrenTest, AParentsRepaintKeepsItsChildrensBorders) {
  // The parent's background, or its own painting, goes over the child's border too; the border is
  // drawn again after it.
  for (BOOL erase : {TRUE, FALSE}) {
    SCOPED_TRACE(erase ? "erased" : "painted over");
    MakeFrame();
    HWND frame = frame_;
    Override() = [frame](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
      if (hwnd != frame || msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      FillRect(hdc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
      EndPaint(hwnd, &ps);
      *r = 0;
      return true;
    };
    RECT rc;
    GetWindowRect(a_, &rc);
    const int x = rc.left, y = (rc.top + rc.bottom) / 2;
    ASSERT_EQ(ScreenPixel(x, y), GetSysColor(COLOR_WINDOWFRAME));
    InvalidateRect(frame_, nullptr, erase);
    UserPumpUntilIdle();
    EXPECT_EQ(ScreenPixel(x, y), GetSysColor(COLOR_WINDOWFRAME));
    Override() = nullptr;
    DestroyWindow(frame_);
    UserPumpUntilIdle();
  }
}

}  // namespace
