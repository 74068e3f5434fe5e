#include "resource/framework/messagedialog.h"

#include <algorithm>
#include <string>

#include "gdi.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

constexpr int kTextBand = 40;
constexpr char kFontProp[] = "VelqMessageFont";
constexpr char kIconProp[] = "VelqMessageIcon";
// Marks a message dialog for the F1 filter, which finds it from the window a key went to.
constexpr char kHelpProp[] = "VelqMessageHelp";

struct MessageRecord {
  std::string text;
  LPCSTR caption;
  UINT style;
  UINT id;
};

UINT IconId(UINT style) {
  switch (style & 0xF0) {
    case kMessageIconAsterisk:
      return IDI_MESSAGE_ASTERISK;
    case kMessageIconExclamation:
      return IDI_MESSAGE_EXCLAMATION;
    case kMessageIconQuestion:
      return IDI_MESSAGE_QUESTION;
    default:
      return IDI_MESSAGE_HAND;
  }
}

// A control's rectangle in the dialog's client coordinates.
RECT ItemRect(HWND dialog, int id) {
  RECT rc{};
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return rc;
  GetWindowRect(item, &rc);
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&rc.left));
  ScreenToClient(dialog, reinterpret_cast<POINT*>(&rc.right));
  return rc;
}

// The text's size in the dialog font, broken into words at the widest a message may be.
SIZE MeasureText(HWND dialog, LPCSTR text) {
  RECT rc{0, 0, GetSystemMetrics(SM_CXSCREEN) * 50 / 100 - 48, 0};
  HDC dc = GetDC(dialog);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  DrawText(dc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// The help line in a normal-weight version of the dialog font.
void SetHelpFont(HWND dialog) {
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  LOGFONT lf{};
  if (font == nullptr || GetObject(font, sizeof lf, &lf) == 0) return;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = PROOF_QUALITY;
  HFONT help = CreateFontIndirect(&lf);
  if (help == nullptr) return;
  SetProp(dialog, kFontProp, help);
  SendDlgItemMessage(dialog, IDC_MESSAGE_HELP, WM_SETFONT, reinterpret_cast<WPARAM>(help), FALSE);
}

void LayOut(HWND dialog, const MessageRecord& record) {
  int buttons[3];
  int count = MessageButtons(record.style, buttons);
  SIZE text = MeasureText(dialog, record.text.c_str());
  int band = std::max<int>(kTextBand, text.cy);
  int offset = (band - text.cy) / 2;

  RECT client{};
  RECT window{};
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &window);
  RECT help = ItemRect(dialog, IDC_MESSAGE_HELP);
  RECT firstButton = ItemRect(dialog, buttons[0]);
  int buttonGap = client.bottom - firstButton.top;
  int helpGap = client.bottom - help.top;
  int caption = GetSystemMetrics(SM_CYCAPTION);
  int frameX = (window.right - window.left) - client.right;
  int frameY = (window.bottom - window.top) - client.bottom - caption;

  int width = std::max<int>(help.right - help.left, text.cx + 64);
  int height = caption + band + buttonGap + 24;
  SetWindowPos(dialog, nullptr, 0, 0, width + frameX, height + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(dialog, &client);

  MoveWindow(GetDlgItem(dialog, IDC_MESSAGE_TEXT), 52, 8 + offset, text.cx, text.cy, FALSE);
  RECT icon = ItemRect(dialog, IDC_MESSAGE_ICON);
  MoveWindow(GetDlgItem(dialog, IDC_MESSAGE_ICON), 12, 8, icon.right - icon.left, icon.bottom - icon.top,
             FALSE);
  int row = 8 * (count - 1);
  for (int i = 0; i < count; ++i) {
    RECT rc = ItemRect(dialog, buttons[i]);
    row += rc.right - rc.left;
  }
  int x = (client.right - row) / 2;
  for (int i = 0; i < count; ++i) {
    RECT rc = ItemRect(dialog, buttons[i]);
    MoveWindow(GetDlgItem(dialog, buttons[i]), x, client.bottom - buttonGap, rc.right - rc.left,
               rc.bottom - rc.top, FALSE);
    x += rc.right - rc.left + 8;
  }
  MoveWindow(GetDlgItem(dialog, IDC_MESSAGE_HELP), 0, client.bottom - helpGap, client.right,
             help.bottom - help.top, FALSE);
  // The "?" button the help line speaks of ends the row of buttons at the right edge.
  RECT question = ItemRect(dialog, IDC_MESSAGE_HELP_BUTTON);
  MoveWindow(GetDlgItem(dialog, IDC_MESSAGE_HELP_BUTTON), client.right - 8 - (question.right - question.left),
             client.bottom - buttonGap, question.right - question.left, question.bottom - question.top,
             FALSE);
}

// The help on the message shown: its string id is its help context.
void ShowMessageHelp(HWND dialog) {
  auto* record = reinterpret_cast<MessageRecord*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (record != nullptr && GetDialogProcServices().showHelp) GetDialogProcServices().showHelp(record->id);
}

HHOOK g_helpKeyFilter = nullptr;
int g_helpKeyUsers = 0;

// F1 goes to the control with the focus, so the dialog's modal loop hands it here first.
LRESULT CALLBACK HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    HWND dialog = msg->hwnd;
    while (dialog != nullptr && GetProp(dialog, kHelpProp) == nullptr) dialog = GetParent(dialog);
    if (dialog != nullptr) {
      ShowMessageHelp(dialog);
      return 1;
    }
  }
  return CallNextHookEx(g_helpKeyFilter, code, wParam, lParam);
}

void WatchHelpKey(HWND dialog) {
  SetProp(dialog, kHelpProp, reinterpret_cast<HANDLE>(1));
  if (g_helpKeyUsers++ == 0) g_helpKeyFilter = SetWindowsHookEx(WH_MSGFILTER, HelpKeyFilter, nullptr, 0);
}

void StopWatchingHelpKey(HWND dialog) {
  if (RemoveProp(dialog, kHelpProp) == nullptr) return;
  if (--g_helpKeyUsers == 0 && g_helpKeyFilter != nullptr) {
    UnhookWindowsHookEx(g_helpKeyFilter);
    g_helpKeyFilter = nullptr;
  }
}

INT_PTR CALLBACK MessageDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<MessageRecord*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      SetWindowText(dialog, record->caption);
      SetDlgItemText(dialog, IDC_MESSAGE_TEXT, record->text.c_str());
      HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(IconId(record->style)));
      SetHelpFont(dialog);
      LayOut(dialog, *record);
      if (icon != nullptr) {
        SendDlgItemMessage(dialog, IDC_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        SetProp(dialog, kIconProp, icon);
      }
      int defaultButton = MessageDefaultButton(record->style);
      SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(defaultButton), 0);
      SetFocus(GetDlgItem(dialog, defaultButton));
      CenterWindowOnOwner(dialog, GetWindow(dialog, GW_OWNER), FALSE);
      WatchHelpKey(dialog);
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id == IDC_MESSAGE_HELP_BUTTON) {
        ShowMessageHelp(dialog);
        return TRUE;
      }
      if (id < kAnswerOk || id > kAnswerNo) return FALSE;
      auto* record = reinterpret_cast<MessageRecord*>(GetWindowLongPtr(dialog, DWLP_USER));
      if (id == kAnswerCancel && record != nullptr) id = MessageEscapeAnswer(record->style);
      EndDialog(dialog, id);
      return TRUE;
    }
    case WM_DESTROY: {
      StopWatchingHelpKey(dialog);
      HANDLE font = RemoveProp(dialog, kFontProp);
      if (font != nullptr) DeleteObject(font);
      HANDLE icon = RemoveProp(dialog, kIconProp);
      if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
      return FALSE;
    }
    default:
      return FALSE;
  }
}

LRESULT CALLBACK MessageClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

int RunMessageDialog(UINT id, LPCSTR text, LPCSTR caption, UINT style) {
  return ShowMessageDialog(ActiveOwnerWindow(), text, caption, style, id);
}

// The question and the three button texts, in that order; answered is set by a button.
struct ThreeAnswerRequest {
  LPCSTR question;
  LPCSTR first;
  LPCSTR second;
  LPCSTR third;
  bool answered = false;
};

// Only the three buttons close the question: Esc and every other command leave it open, so that
// nobody skips a record by a stray key.
INT_PTR CALLBACK ThreeAnswerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* record = reinterpret_cast<ThreeAnswerRequest*>(lParam);
      SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
      CenterWindowOnOwner(dialog, ActiveOwnerWindow(), FALSE);
      SetDlgItemText(dialog, IDC_CHOICE_TEXT, record->question);
      SetDlgItemText(dialog, IDC_CHOICE_FIRST_BUTTON, record->first);
      SetDlgItemText(dialog, IDC_CHOICE_FIRST_BUTTON + 1, record->second);
      SetDlgItemText(dialog, IDC_CHOICE_FIRST_BUTTON + 2, record->third);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id < IDC_CHOICE_FIRST_BUTTON || id > IDC_CHOICE_FIRST_BUTTON + 2) return FALSE;
      if (auto* record = reinterpret_cast<ThreeAnswerRequest*>(GetWindowLongPtr(dialog, DWLP_USER)))
        record->answered = true;
      EndDialog(dialog, id - IDC_CHOICE_FIRST_BUTTON + 1);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

int RunThreeAnswerDialog(LPCSTR text, const LPCSTR buttons[3]) {
  ThreeAnswerRequest record{text, buttons[0], buttons[1], buttons[2]};
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_ARROW));
  INT_PTR result =
      RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_MESSAGE_CHOICE), ActiveOwnerWindow(),
                     ThreeAnswerDialogProc, reinterpret_cast<LPARAM>(&record));
  SetCursor(previous);
  // Only a button answers the question. Closed any other way (headless with no input left, the
  // dialog manager ends it) nobody answered, and the caller hears that the question failed rather
  // than an answer the user never gave.
  if (result == -1 || !record.answered) return 0;
  return result < 1 || result > 3 ? 0 : static_cast<int>(result);
}

}  // namespace

int ShowMessageDialog(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT id) {
  MessageRecord record{DoubleAmpersands(text != nullptr ? text : ""), caption != nullptr ? caption : "",
                       style, id};
  INT_PTR result = RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(MessageTemplateId(style)), owner,
                                  MessageDialogProc, reinterpret_cast<LPARAM>(&record));
  return result < 0 ? 0 : static_cast<int>(result);
}

BOOL InstallMessageDialogs() {
  for (LPCSTR name : {"OrvexDialogNC01", "OrvexDialog01"}) {
    WNDCLASS wc{};
    if (GetClassInfo(GetModuleHandle(nullptr), name, &wc)) continue;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = MessageClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    if (RegisterClass(&wc) == 0) return FALSE;
  }
  SetMessageDialogRunner(RunMessageDialog);
  SetChoiceDialogRunner(RunThreeAnswerDialog);
  BindClassLibraryDialogs();
  return TRUE;
}
