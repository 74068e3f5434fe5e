// Shared helpers of the file dialog tests: a temporary folder of files, an owner window that runs the
// test's next step each time the dialog waits for input, message boxes answered from a list, and
// readers of the dialog's controls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commdlg.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "kernel/resource.h"

namespace filedlgtest {

// A folder made for one test and removed after it; the current directory is given back as well.
class TempFolder {
 public:
  TempFolder() {
    char saved[4096];
    saved_ = getcwd(saved, sizeof saved) != nullptr ? saved : "/";
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fdlgXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = mkdtemp(name.data()) != nullptr ? name.data() : "";
    path_ = std::filesystem::canonical(path_).string();
  }
  ~TempFolder() {
    if (chdir(saved_.c_str()) != 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The folder as the dialogs name it: "c:\tmp\fdlg...".
  std::string dos(const std::string& below = "") const {
    std::string dos = "c:";
    for (char c : path_ + (below.empty() ? "" : "/" + below)) dos += c == '/' ? '\\' : c;
    return dos;
  }
  void File(const std::string& name, const std::string& contents = "x") const {
    std::ofstream(path_ + "/" + name) << contents;
  }
  void Folder(const std::string& name) const { std::filesystem::create_directory(path_ + "/" + name); }

 private:
  std::string saved_;
  std::string path_;
};

// The test's steps, run one by one whenever the dialog has nothing left to do. Once they are used up
// the headless dialog manager cancels the dialog.
using Step = std::function<void(HWND dialog)>;

inline std::deque<Step>& Steps() {
  static std::deque<Step> steps;
  return steps;
}

inline int& HelpRequests() {
  static int count = 0;
  return count;
}

inline LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !Steps().empty()) {
    Step step = std::move(Steps().front());
    Steps().pop_front();
    step(reinterpret_cast<HWND>(lParam));
    // Something to retrieve, so that the dialog waits (and the owner hears of it) once more.
    PostMessage(hwnd, WM_NULL, 0, 0);
    return 0;
  }
  static const UINT help = RegisterWindowMessage(HELPMSGSTRING);
  if (msg == help) ++HelpRequests();
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Message boxes: every one logged, answered from the front of the list (IDOK, or IDNO for a question,
// when the list is empty).
inline std::deque<int>& Answers() {
  static std::deque<int> answers;
  return answers;
}
inline std::vector<std::string>& Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}
inline int AnswerBox(HWND, LPCSTR text, LPCSTR, UINT type) {
  Boxes().push_back(text);
  if (!Answers().empty()) {
    int answer = Answers().front();
    Answers().pop_front();
    return answer;
  }
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

inline std::string Text(HWND dialog, int id) {
  char buffer[1024] = "";
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// The texts of a list box's items (or a combo box's, with its messages).
inline std::vector<std::string> ListTexts(HWND dialog, int id, UINT countMsg = LB_GETCOUNT,
                                          UINT textMsg = LB_GETTEXT) {
  std::vector<std::string> texts;
  HWND control = GetDlgItem(dialog, id);
  LRESULT count = SendMessage(control, countMsg, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char buffer[512] = "";
    SendMessage(control, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    texts.push_back(buffer);
  }
  return texts;
}

inline std::vector<std::string> ComboTexts(HWND dialog, int id) {
  return ListTexts(dialog, id, CB_GETCOUNT, CB_GETLBTEXT);
}

// What the dialog shows: its path text, its name edit and its file list.
struct Shown {
  std::string path;
  std::string name;
  std::vector<std::string> files;
};
inline Shown Look(HWND dialog) {
  return {Text(dialog, IDC_FILEDLG_PATH), Text(dialog, IDC_FILEDLG_NAME),
          ListTexts(dialog, IDC_FILEDLG_FILES)};
}

// Types into the name edit (over what it holds) and presses Enter, as a user would.
inline void TypeName(HWND dialog, const std::string& text) {
  HWND edit = GetDlgItem(dialog, IDC_FILEDLG_NAME);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  for (char c : text) UserInjectChar(static_cast<BYTE>(c));
  UserInjectKey(VK_RETURN, true);
  UserInjectKey(VK_RETURN, false);
}

inline void Key(UINT vk) {
  UserInjectKey(vk, true);
  UserInjectKey(vk, false);
}

// The centre of a list item in screen coordinates.
inline POINT ListItemPoint(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  RECT rc{};
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
  POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(list, &pt);
  return pt;
}

inline void Click(POINT pt) {
  UserInjectMouse(pt.x, pt.y, kMouseLeftDown);
  UserInjectMouse(pt.x, pt.y, kMouseLeftUp);
}

// A record for the dialogs with its own buffers.
struct Record {
  OPENFILENAME ofn{};
  char file[256] = "";
  char title[64] = "";
  std::string filter;
  Record() {
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
  }
  // Pairs given as "Description|patterns|...": each "|" becomes the zero byte between the texts.
  void Filter(const std::string& pairs) {
    filter = pairs;
    for (char& c : filter) {
      if (c == '|') c = '\0';
    }
    filter.push_back('\0');
    ofn.lpstrFilter = filter.c_str();
  }
};

constexpr const char* kVelquistFilter =
    "Velquist (*.VLQ;*.VEW;*.VLT)|*.VLQ;*.VEW;*.VLT|dBASE (*.DBF)|*.DBF|All Files (*.*)|*.*|";

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "FileDialogTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindowEx(0, "FileDialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                            480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    UserPumpUntilIdle();
    Steps().clear();
    Answers().clear();
    Boxes().clear();
    HelpRequests() = 0;
    UserSetMessageBoxHook(AnswerBox);
    record_.ofn.hwndOwner = owner_;
    record_.ofn.lpstrInitialDir = nullptr;
  }
  void TearDown() override {
    UserSetMessageBoxHook(nullptr);
    Steps().clear();
    if (IsWindow(owner_)) DestroyWindow(owner_);
    UserPumpUntilIdle();
  }
  // The dialog starts in the test's folder.
  void StartIn(const TempFolder& folder) {
    start_ = folder.path();
    record_.ofn.lpstrInitialDir = start_.c_str();
  }
  void Then(Step step) { Steps().push_back(std::move(step)); }

  HWND owner_ = nullptr;
  Record record_;
  std::string start_;
};

}  // namespace filedlgtest
