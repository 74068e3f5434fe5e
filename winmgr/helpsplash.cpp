/*
 * Keeps the splash's delay with a thread timer; its id in g_splashTimer stops CreateSplashWindow
 * from starting a second one and lets EndSplash cancel it.
 */
#include "winmgr/helpsplash.h"

#include "user.h"
#include "winmgr/mainframe.h"
#include "winmgr/startup.h"

namespace {

constexpr UINT kSplashMs = 2000;
UINT_PTR g_splashTimer = 0;

void CALLBACK SplashTimeUp(HWND, UINT, UINT_PTR, DWORD) {
  // A timer repeats until it is killed, so it is stopped first.
  EndSplash();
  if (!MainFrameWindow) return;
  EnableWindow(MainFrameWindow, FALSE);
  PostMessage(MainFrameWindow, kStartupWorkMessage, 0, 0);
}

}  // namespace

HWND CreateSplashWindow(HINSTANCE) {
  if (!g_splashTimer) g_splashTimer = SetTimer(nullptr, 0, kSplashMs, SplashTimeUp);
  return nullptr;
}

void EndSplash() {
  if (g_splashTimer) KillTimer(nullptr, g_splashTimer);
  g_splashTimer = 0;
}

void RegisterSoundEvents() {}

void PlaySoundEvent(LPCSTR) {}

void EndHelp() {}
