/*
 * Loads the text control library on demand and keeps one control window for the program to share.
 * Creating a window loads the library first, and the library record is published only when both
 * entries were found, so a non-null g_library can be called without further checks.
 * GetTextEditWindow makes the shared window once, then hands out the same one resized, and makes
 * another if it has been destroyed meanwhile. Unloading takes these steps back in reverse.
 */
#include "winmgr/objects/textwindow.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "utils/components.h"
#include "utils/dosfile.h"
#include "utils/measures.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The library's record: its module and the two entries bound by name.
struct TextControlLibrary {
  HMODULE module = nullptr;
  CreateTextControlProc create = nullptr;
  GetErrorCodeProc errorCode = nullptr;
};

TextControlLibrary* g_library = nullptr;
HWND g_textWindow = nullptr;
WNDPROC g_textWindowProc = nullptr;

// Serves both as a length in twips and as the limit in pixels; it fits a signed 16-bit coordinate.
constexpr int kLargestSide = 32000;
constexpr int kTwipsPerInch = 1440;

// A failure gives back what was loaded and leaves g_library null, so the next call tries again.
bool LoadTextControlLibrary() {
  if (g_library) return true;
  char path[300];
  GetProgramDirectory(path, sizeof path);
  const std::string file = std::string(path) + kTextControlFile;
  HMODULE module = LoadLibraryInItsDirectory(file.c_str());
  if (!IsLoadedModule(module)) return false;
  auto* library = new (std::nothrow) TextControlLibrary;
  if (!library) {
    FreeComponentLibrary(module);
    return false;
  }
  library->module = module;
  library->create =
      reinterpret_cast<CreateTextControlProc>(GetComponentEntryByName(module, "CreateTextControl"));
  library->errorCode = reinterpret_cast<GetErrorCodeProc>(GetComponentEntryByName(module, "GetErrorCode"));
  if (!library->create || !library->errorCode) {
    FreeComponentLibrary(module);
    delete library;
    return false;
  }
  g_library = library;
  return true;
}

}  // namespace

HWND CreateTextControlWindow(HWND parent, int id, const RECT* rect, DWORD style, DWORD flags) {
  if (!LoadTextControlLibrary()) return nullptr;
  HWND made = g_library->create(parent, id, rect, style, flags);
  if (!made) {
    g_library->errorCode();
    made = g_library->create(parent, id, rect, style, flags);
  }
  return made;
}

HWND GetTextEditWindow() {
  // IsWindow catches a handle whose window has since been destroyed, for instance together with
  // its parent.
  if (g_textWindow && IsWindow(g_textWindow)) {
    HDC reference = CurrentViewDC ? CurrentViewDC : nullptr;
    HDC screen = reference ? nullptr : GetDC(nullptr);
    const int perInch = GetDeviceCaps(reference ? reference : screen, LOGPIXELSX);
    if (screen) ReleaseDC(nullptr, screen);
    // 32000 twips in pixels of the view's DC, or of the screen without one: 2133 at 96 dots per
    // inch, 13333 at 600. Above 1440 the limit of 32000 holds.
    const int width = std::min(kLargestSide, MulDivRound(kLargestSide, perInch, kTwipsPerInch));
    SetWindowPos(g_textWindow, nullptr, 0, 0, width, kLargestSide,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return g_textWindow;
  }
  g_textWindow = nullptr;
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND made = CreateTextControlWindow(MainFrameWindow, kTextEditWindowId, &screen, 0, 0);
  if (!made) {
    GetTextControlError();
    return nullptr;
  }
  g_textWindow = made;
  // Read straight after creation, before a caller has the handle and could subclass the window.
  g_textWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(made, GWLP_WNDPROC));
  SendMessage(made, kTcmSetUp, kTextEditSetUp, 0);
  const LONG_PTR palette = MainFrameWindow ? GetWindowLongPtr(MainFrameWindow, kFramePaletteOffset) : 0;
  SendMessage(made, kTcmSetPalette, static_cast<WPARAM>(palette), 0);
  return made;
}

WNDPROC GetTextEditWindowProc() {
  return g_textWindowProc;
}

std::string TextControlText(HWND window) {
  const auto length = static_cast<std::size_t>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
  std::string text(length + 1, '\0');
  SendMessage(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
  // Cuts the buffer at the first NUL, in case the control copied fewer characters than it
  // announced.
  text.resize(std::strlen(text.c_str()));
  return text;
}

int GetTextControlError() {
  return g_library ? g_library->errorCode() : 0;
}

void UnloadTextControlLibrary() {
  // The window goes before the library, because its procedure belongs to the library and must
  // still be loaded while the window is destroyed.
  if (g_textWindow && IsWindow(g_textWindow)) DestroyWindow(g_textWindow);
  g_textWindow = nullptr;
  g_textWindowProc = nullptr;
  if (!g_library) return;
  FreeComponentLibrary(g_library->module);
  delete g_library;
  g_library = nullptr;
}
