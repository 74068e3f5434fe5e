#include "winmgr/frame/secondinstance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display.h"
#include "kernel.h"
#include "ole/remotecall.h"
#include "user.h"
#include "winmgr/commands/documentcommands.h"
#include "winmgr/commands/openfiles.h"
#include "winmgr/frame/mainframe.h"

namespace {

// The hand-over record: magic, server-start flag, kind (0 nothing, 1 open, 2 print), name length
// (16-bit little-endian), the name's bytes.
constexpr char kMagic[4] = {'V', 'Q', 'H', '1'};
constexpr int kHeaderSize = 8;
// A full name as long as the system allows one.
constexpr int kMaxName = 4095;
constexpr int kPollMs = 200;

int g_listenFd = -1;
std::string g_socketPath;
UINT_PTR g_pollTimer = 0;
volatile sig_atomic_t g_closeRequested = 0;
bool g_closeAsked = false;
// A first close request waits for the boxes in front to be answered before it closes the frame.
bool g_closePending = false;
bool g_displayLostSeen = false;

// Sends or receives exactly size bytes; a receive waits at most a second for each part, so a peer
// that stalls is dropped.
bool Transfer(int fd, BYTE* data, size_t size, bool receive) {
  while (size > 0) {
    pollfd waiting{fd, POLLIN, 0};
    if (receive && poll(&waiting, 1, 1000) <= 0) return false;
    const ssize_t n = receive ? recv(fd, data, size, 0) : send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// An icon comes back in the state it had before it was minimised; a frame that is not an icon keeps
// its state (a maximised one stays maximised) and is only shown and activated. A server start leaves
// a hidden frame hidden. The keyboard focus goes to the frame, or to the modal dialog that runs on it.
void BringFrameForward(HWND frame, bool serverStart) {
  if (IsIconic(frame))
    ShowWindow(frame, SW_RESTORE);
  else if (!serverStart)
    ShowWindow(frame, SW_SHOW);
  if (!IsWindowVisible(frame)) return;
  HWND target = frame;
  if (!IsWindowEnabled(frame)) {
    HWND popup = GetLastActivePopup(frame);
    if (popup && IsWindowEnabled(popup)) target = popup;
  }
  SetActiveWindow(target);
  if (target == frame) SetFocus(frame);
}

// A relative name is resolved against this instance's current directory, since the first instance
// has its own. Empty when the current directory cannot be had or the name would be too long.
std::string AbsoluteFileName(const std::string& name) {
  const bool absolute =
      !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
  if (absolute) return name.size() <= kMaxName ? name : std::string();
  char current[kMaxName + 1];
  if (DosGetCurrentDirectory(current, sizeof current) != 0) return "";
  std::string relative = name;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  std::string full = current;
  if (full.empty() || full.back() != '/') full += '/';
  full += relative;
  return full.size() <= kMaxName ? full : std::string();
}

// What the second instance asked for, done in the first: restore and focus the frame, then post the
// file message with the name in a new global block, which the frame frees.
void ReceiveHandOver(int fd) {
  BYTE header[kHeaderSize];
  if (!Transfer(fd, header, sizeof header, true) || std::memcmp(header, kMagic, sizeof kMagic) != 0) return;
  const bool serverStart = header[4] != 0;
  const BYTE kind = header[5];
  const WORD length = ReadLE16(header + 6);
  if (kind > 2 || length > kMaxName || (kind != 0 && length == 0)) return;
  std::string name(length, '\0');
  if (!Transfer(fd, reinterpret_cast<BYTE*>(name.data()), length, true)) return;
  if (name.find('\0') != std::string::npos) return;
  HWND frame = FindWindow("FilerWClass", nullptr);
  if (!frame) return;
  BringFrameForward(frame, serverStart);
  if (kind == 0) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(length) + 1);
  if (!block) return;
  if (auto* text = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(text, name.c_str(), static_cast<size_t>(length) + 1);
    GlobalUnlock(block);
  }
  const UINT message = kind == 2 ? kPrintFileMessage : kOpenFileMessage;
  if (!PostMessage(frame, message, kOpenFromSecondInstance, reinterpret_cast<LPARAM>(block)))
    GlobalFree(block);
}

// The modal dialog or message box in front: the active window when its owner (or the whole frame)
// is disabled for it; a modeless one leaves both enabled.
HWND FrontModalBox() {
  HWND active = GetActiveWindow();
  if (!MainFrameWindow || !active || active == MainFrameWindow || active == SplashWindow ||
      !IsWindowVisible(active))
    return nullptr;
  HWND owner = GetWindow(active, GW_OWNER);
  if (IsWindowEnabled(MainFrameWindow) && (!owner || IsWindowEnabled(owner))) return nullptr;
  return active;
}

void CALLBACK PollOutsideRequests(HWND, UINT, UINT_PTR, DWORD) {
  // The display going away ends the program like a second request: no question could be seen.
  const bool displayLost = !g_displayLostSeen && DisplayLost();
  if (displayLost) g_displayLostSeen = true;
  if (g_closeRequested || displayLost) {
    g_closeRequested = 0;
    // The first request closes as the user would, with the save questions; one more after it (the
    // questions cannot be seen headless, or the user declined) closes without asking or saving.
    g_closePending = !(g_closeAsked || displayLost);
    if (!g_closePending) {
      SetDiscardOnClose(TRUE);
      if (MainFrameWindow) PostMessage(MainFrameWindow, WM_CLOSE, 0, 0);
    }
    g_closeAsked = true;
  }
  if (g_closePending) {
    // A question or message box in front (perhaps one nobody can see, headless) is answered as its
    // Cancel button or Esc would, one a tick, nested ones in turn; then the frame closes.
    if (HWND box = FrontModalBox()) {
      HWND cancel = GetDlgItem(box, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessage(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    } else {
      g_closePending = false;
      if (MainFrameWindow) PostMessage(MainFrameWindow, WM_CLOSE, 0, 0);
    }
  }
  if (g_listenFd < 0) return;
  for (;;) {
    const int fd = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ReceiveHandOver(fd);
    close(fd);
  }
}

void OnCloseSignal(int) {
  g_closeRequested = 1;
}

void StartPolling() {
  g_closeAsked = false;
  g_closePending = false;
  if (!g_pollTimer) g_pollTimer = SetTimer(nullptr, 0, kPollMs, PollOutsideRequests);
  DisplaySetLossHandled(g_pollTimer != 0);
}

}  // namespace

std::string SecondInstanceSocketPath() {
  return RuntimeSocketPath(kHandOverSocketSuffix);
}

bool HandToRunningInstance(bool serverStart, const HandOver& handOver) {
  const int fd = ConnectToSocket(SecondInstanceSocketPath());
  if (fd < 0) return false;
  const std::string name = handOver.hasFile ? AbsoluteFileName(handOver.fileName) : std::string();
  std::vector<BYTE> packet(kHeaderSize + name.size());
  std::memcpy(packet.data(), kMagic, sizeof kMagic);
  packet[4] = serverStart ? 1 : 0;
  packet[5] = name.empty() ? 0 : handOver.print ? 2 : 1;
  WriteLE16(packet.data() + 6, static_cast<WORD>(name.size()));
  std::memcpy(packet.data() + kHeaderSize, name.data(), name.size());
  Transfer(fd, packet.data(), packet.size(), false);
  close(fd);
  return true;
}

bool ListenForSecondInstances() {
  StartPolling();
  const std::string path = SecondInstanceSocketPath();
  const int fd = ListenOnSocket(path);
  if (fd < 0) return false;
  g_listenFd = fd;
  g_socketPath = path;
  return true;
}

void StopListeningForSecondInstances() {
  if (g_pollTimer) KillTimer(nullptr, g_pollTimer);
  g_pollTimer = 0;
  DisplaySetLossHandled(false);
  if (g_listenFd >= 0) {
    close(g_listenFd);
    unlink(g_socketPath.c_str());
  }
  g_listenFd = -1;
  g_socketPath.clear();
}

void CloseFrameOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}
