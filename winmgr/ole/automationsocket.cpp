// The automation socket's place in the program: its path, the timer that polls it from the loop, the
// busy test that holds requests back, and the locks its connections stand for.
#include "winmgr/ole/automationsocket.h"

#include <memory>

#include "ole.h"
#include "user.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/programglobals.h"

namespace {

constexpr UINT kPollMs = 100;

std::unique_ptr<RemoteServer> g_server;
UINT_PTR g_timer = 0;
// Set while a request runs: a dialog it opens pumps messages, and the next request waits for it.
bool g_answering = false;

// A modal dialog (a message box, a long operation's window) disables the frame while it pumps its own
// messages: the program is not in its own loop then.
bool ProgramBusy() {
  return g_answering || (MainFrameWindow && IsWindow(MainFrameWindow) && !IsWindowEnabled(MainFrameWindow));
}

void CALLBACK PollTimer(HWND, UINT, UINT_PTR, DWORD) {
  PollAutomationRequests();
}

void ConnectionOpened() {
  ++ServerLockCount;
}

void ConnectionClosed() {
  --ServerLockCount;
  ++ServerObjectCount;
  ServerObjectReleased();
}

void Disconnected(IUnknown* object) {
  if (g_server) g_server->Disconnect(object);
}

}  // namespace

std::string AutomationSocketPath() {
  return RuntimeSocketPath(kAutomationSocketSuffix);
}

bool ListenForAutomation() {
  if (g_server) return true;
  auto server = std::make_unique<RemoteServer>();
  if (!server->Listen(AutomationSocketPath())) return false;
  server->SetConnectionHandlers(ConnectionOpened, ConnectionClosed);
  g_server = std::move(server);
  SetDisconnectHandler(Disconnected);
  g_timer = SetTimer(nullptr, 0, kPollMs, PollTimer);
  return true;
}

void StopListeningForAutomation() {
  if (g_timer) KillTimer(nullptr, g_timer);
  g_timer = 0;
  SetDisconnectHandler(nullptr);
  if (!g_server) return;
  // The connections' closes are no client leaving: the program is ending anyway. Their locks go
  // without the shutdown check.
  ServerLockCount -= static_cast<LONG>(g_server->ConnectionCount());
  if (ServerLockCount < 0) ServerLockCount = 0;
  g_server->SetConnectionHandlers(nullptr, nullptr);
  g_server->Stop();
  g_server.reset();
}

void PollAutomationRequests() {
  if (!g_server) return;
  if (ProgramBusy()) {
    g_server->Poll(true);
    return;
  }
  g_answering = true;
  g_server->Poll(false);
  g_answering = false;
}
