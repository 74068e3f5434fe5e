// The clipboard: ownership, formats, delayed rendering.
#include <cstring>

#include "kernel/memory.h"
#include "platform/user/tests/control_support.h"

using namespace usertest;

namespace {

HGLOBAL Text(const char* s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(s) + 1));
  std::strcpy(static_cast<char*>(GlobalLock(h)), s);
  GlobalUnlock(h);
  return h;
}

}  // namespace

class ClipboardTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    MakeFrame();
  }
};

TEST_F(ClipboardTest, FormatsOwnersAndRendering) {
  ASSERT_TRUE(OpenClipboard(a_));
  EXPECT_FALSE(OpenClipboard(b_));  // already open
  EXPECT_EQ(GetOpenClipboardWindow(), a_);
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), a_);
  UINT mine = RegisterClipboardFormat("Velquist Rows");
  EXPECT_GE(mine, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("velquist rows"), mine);
  char name[32];
  EXPECT_GT(GetClipboardFormatName(mine, name, sizeof name), 0);
  EXPECT_STREQ(name, "Velquist Rows");
  EXPECT_NE(SetClipboardData(CF_TEXT, Text("abc")), nullptr);
  EXPECT_EQ(SetClipboardData(mine, nullptr), nullptr);  // promised, rendered on request
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), mine);
  EXPECT_EQ(EnumClipboardFormats(mine), 0u);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));       // text answers for OEM text
  EXPECT_EQ(SetClipboardData(CF_TEXT, Text("x")), nullptr);  // not open
  // The owner renders the promised format when someone asks for it.
  int renders = 0;
  Override() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
    if (msg == WM_RENDERFORMAT && hwnd == a_ && wParam == mine) {
      ++renders;
      SetClipboardData(mine, Text("rows"));
      *r = 0;
      return true;
    }
    return false;
  };
  ASSERT_TRUE(OpenClipboard(b_));
  HGLOBAL h = GetClipboardData(mine);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "rows");
  GlobalUnlock(h);
  EXPECT_EQ(GetClipboardData(mine), h);
  EXPECT_EQ(renders, 1);
  // Emptying tells the old owner and makes the opener the owner.
  Log().clear();
  EmptyClipboard();
  EXPECT_EQ(MessagesOf("a", {WM_DESTROYCLIPBOARD}).size(), 1u);
  EXPECT_EQ(GetClipboardOwner(), b_);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  Override() = nullptr;
}
