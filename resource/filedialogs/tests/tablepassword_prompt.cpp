// The "Enter dBASE Password" prompt run for real headless: what it shows, what OK and Cancel answer,
// the masked form of what was typed, the 16-character limit and the emptied edit field.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/opentable.h"
#include "datamgr/enginestatus.h"
#include "kernel.h"
#include "resource/filedialogs/tablepassword.h"
#include "resource/framework/tests/dialog_idle.h"
#include "user/testing.h"
#include "utils/dosfile.h"

namespace {

using dialogtest::g_onIdle;
using dialogtest::Key;

// One length byte and up to 16 characters.
constexpr UINT kMaskedSize = 17;

// The stored form tables already carry: length, then each upper-cased character combined with 0x5A.
std::vector<BYTE> Expected(const std::string& text) {
  // Bytes after the text stay 0. "Secret" gives 6, then 0x09 for S and 0x1F for E and so on, then
  // ten zeros. The text may have at most 16 characters, since the loop does not check the room.
  std::vector<BYTE> v(kMaskedSize, 0);
  // An empty password is stored with length 255, not 0.
  v[0] = text.empty() ? 255 : static_cast<BYTE>(text.size());
  // The cast to unsigned char is needed because toupper is undefined for negative values. In the
  // default C locale it leaves bytes above 0x7F alone, so callers pass such letters already in
  // upper case.
  for (size_t i = 0; i < text.size(); ++i)
    v[1 + i] = static_cast<BYTE>(std::toupper(static_cast<unsigned char>(text[i])) ^ 0x5A);
  return v;
}

// What the dialog showed the first time its loop ran dry.
struct Seen {
  std::string caption;
  std::string file;
  LRESULT limit = 0;
  bool focusOnEdit = false;
};

void Type(const std::string& text) {
  // Going through BYTE keeps a character such as 0xE9 from being sign-extended into a different
  // code.
  for (char c : text) UserInjectChar(static_cast<BYTE>(c));
}

std::string ItemText(HWND dialog, int id) {
  char text[300] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

class TablePasswordPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = dialogtest::IdleOwnerProc;
    wc.lpszClassName = "VelqPasswordOwner";
    // This runs again for every test and its result is not looked at; the window created under the
    // class name is what has to succeed.
    RegisterClass(&wc);
    owner_ = CreateWindow("VelqPasswordOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
  }
  void TearDown() override {
    // The callback holds references to locals of a test body that has already returned, so it is
    // dropped before any more messages are pumped.
    g_onIdle = nullptr;
    DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  HWND owner_ = nullptr;
};

TEST_F(TablePasswordPrompt, ShowsTheShortenedFileAndLimitsTheEdit) {
  const char* path = "C:\\APPS\\DATA\\1994\\QUARTERLY\\CUSTOMER.DBF";
  char shortened[64];
  // The leading folders APPS, DATA and 1994 collapse into "..."; the last folder and the file name
  // stay.
  ShortenPath(path, shortened);
  ASSERT_STREQ(shortened, "C:\\...\\QUARTERLY\\CUSTOMER.DBF");
  Seen seen;
  g_onIdle = [&](HWND dialog) {
    char caption[80] = {};
    GetWindowText(dialog, caption, sizeof caption);
    seen.caption = caption;
    seen.file = ItemText(dialog, IDC_TABLE_PASSWORD_FILE);
    seen.limit = SendDlgItemMessage(dialog, IDC_TABLE_PASSWORD_EDIT, EM_GETLIMITTEXT, 0, 0);
    seen.focusOnEdit = GetFocus() == GetDlgItem(dialog, IDC_TABLE_PASSWORD_EDIT);
    // Esc is sent only after everything has been read, and it is what ends the modal loop so that
    // AskTablePassword returns.
    Key(VK_ESCAPE);
  };
  BYTE masked[kMaskedSize] = {};
  EXPECT_EQ(AskTablePassword(path, masked), kCancelled);
  EXPECT_EQ(seen.caption, "Enter dBASE Password");
  EXPECT_EQ(seen.file, shortened);
  EXPECT_EQ(seen.limit, 16);
  EXPECT_TRUE(seen.focusOnEdit);
}

TEST_F(TablePasswordPrompt, OkAnswersTheMaskedPasswordAndCancelAnswersCancelled) {
  struct Case {
    const char* typed;
    UINT key;
    SHORT status;
    std::string expected;  // the password the buffer then holds
  } cases[] = {
      {"Secret", VK_RETURN, kEngineOk, "Secret"},
      {"", VK_RETURN, kEngineOk, ""},
      {"abcdefghijklmnopqrst", VK_RETURN, kEngineOk, "abcdefghijklmnop"},  // cut at 16
      {"\xe9t\xe9", VK_RETURN, kEngineOk, "\xc9T\xc9"},                    // upper case of the ANSI set
      {"Secret", VK_ESCAPE, kCancelled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The input is queued before the prompt exists, because AskTablePassword does not return until
    // its own loop has read the closing key.
    Type(c.typed);
    Key(c.key);
    BYTE masked[kMaskedSize];
    // The 0xEE filling shows which bytes were written: OK has to set all 17, the zeros after the
    // password included, and Cancel has to leave all 17 as they were.
    std::memset(masked, 0xEE, sizeof masked);
    EXPECT_EQ(AskTablePassword("/data/PW.DBF", masked), c.status);
    // Messages left over from this prompt are drained so that they cannot reach the next row's.
    UserPumpUntilIdle();
    if (c.status == kEngineOk) {
      std::vector<BYTE> want = Expected(c.expected);
      EXPECT_EQ(std::vector<BYTE>(masked, masked + kMaskedSize), want);
    } else {
      EXPECT_EQ(std::vector<BYTE>(masked, masked + kMaskedSize), std::vector<BYTE>(kMaskedSize, 0xEE));
    }
  }
}

// The dialog is created directly, not through AskTablePassword, so that its window is still there
// to be read after the button has been handled.
TEST_F(TablePasswordPrompt, TheEditFieldIsEmptiedOnceThePasswordIsTaken) {
  BYTE masked[kMaskedSize] = {};
  TablePasswordRequest request{"/data/PW.DBF", masked};
  // OK comes first and Cancel second on the same buffer, so the check after the loop also shows
  // that Cancel leaves the password taken by OK in place.
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    HWND dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_TABLE_PASSWORD), owner_,
                                    EnterDbasePasswordProc, reinterpret_cast<LPARAM>(&request));
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, IDC_TABLE_PASSWORD_EDIT);
    // The characters go in as typed input, which gives the edit control something to undo and so
    // gives the EM_CANUNDO check below its meaning.
    for (char c : std::string("hidden")) SendMessage(edit, WM_CHAR, static_cast<BYTE>(c), 0);
    ASSERT_EQ(ItemText(dialog, IDC_TABLE_PASSWORD_EDIT), "hidden");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    EXPECT_EQ(ItemText(dialog, IDC_TABLE_PASSWORD_EDIT), "");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));  // no undo brings it back either
    DestroyWindow(dialog);
    UserPumpUntilIdle();
  }
  EXPECT_EQ(std::vector<BYTE>(masked, masked + kMaskedSize), Expected("hidden"));
}

}  // namespace
