#include "winmgr/program/helpsplash.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gdi.h"
#include "kernel.h"
#include "resource/framework/modalrunners.h"
#include "shell.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "winmgr/program/helpsplash_ids.h"
#include "winmgr/program/programglobals.h"

namespace {

constexpr UINT kSplashMs = 2000;
constexpr UINT_PTR kSplashTimer = 1;
constexpr int kSplashStatics[] = {IDC_SPLASH_TITLE, IDC_SPLASH_SUBTITLE, IDC_SPLASH_VERSION,
                                  IDC_SPLASH_STATUS};
constexpr char kPaletteProp[] = "VelqSplashPalette";
constexpr char kFontProp[] = "VelqSplashFont";
constexpr char kHelpFileName[] = "VELQUIST.HLP";
constexpr char kHelpOnHelpName[] = "WINHELP.HLP";

HBITMAP g_splashBitmap = nullptr;
bool g_splashTimerRunning = false;

std::string LoadText(UINT id) {
  char text[256];
  return LoadStringChecked(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

void CALLBACK SplashTimeUp(HWND splash, UINT, UINT_PTR, DWORD) {
  CloseSplash(splash);
}

int ColourCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed) return static_cast<int>(header.biClrUsed);
  return header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
}

// The palette of a device-independent bitmap's colour table.
HPALETTE MakeBitmapPalette(const BITMAPINFOHEADER& header, const BYTE* colours) {
  int count = ColourCount(header);
  if (count <= 0) return nullptr;
  std::string block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(count), '\0');
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const BYTE* quad = colours + 4 * i;
    palette->palPalEntry[i] = PALETTEENTRY{quad[2], quad[1], quad[0], 0};
  }
  return CreatePalette(palette);
}

// The "splash" bitmap resource (a bitmap file, its file header kept or not); a damaged or missing one
// leaves the splash without a picture.
void LoadSplashBitmap(HWND dialog) {
  HRSRC found = FindResource(ProgramInstance, "splash", RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(ProgramInstance, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  DWORD size = found ? SizeofResource(ProgramInstance, found) : 0;
  if (bytes && size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
    bytes += 14;
    size -= 14;
  }
  if (!bytes || size < 40) return;
  BITMAPINFOHEADER header{};
  header.biSize = ReadLE32(bytes);
  header.biWidth = static_cast<LONG>(ReadLE32(bytes + 4));
  header.biHeight = static_cast<LONG>(ReadLE32(bytes + 8));
  header.biPlanes = ReadLE16(bytes + 12);
  header.biBitCount = ReadLE16(bytes + 14);
  header.biCompression = ReadLE32(bytes + 16);
  header.biClrUsed = ReadLE32(bytes + 32);
  const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  const int colours = ColourCount(header);
  const std::uint64_t stride =
      ((static_cast<std::uint64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  const std::uint64_t needed = std::uint64_t{header.biSize} + 4u * static_cast<std::uint64_t>(colours) +
                               stride * static_cast<std::uint64_t>(height);
  if (header.biSize < 40 || header.biWidth <= 0 || height == 0 || header.biWidth > 4096 || height > 4096 ||
      colours > 256 || header.biCompression != 0 || needed > size)
    return;
  const BYTE* table = bytes + header.biSize;
  HPALETTE palette = MakeBitmapPalette(header, table);
  HDC dc = GetDC(dialog);
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  // The layer reads the header and its colour table from the resource bytes themselves.
  g_splashBitmap = CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(bytes), CBM_INIT,
                                  table + std::ptrdiff_t{4} * colours,
                                  reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
  if (old) SelectPalette(dc, old, FALSE);
  ReleaseDC(dialog, dc);
  if (palette) SetProp(dialog, kPaletteProp, palette);
  SetWindowPos(dialog, nullptr, 0, 0, header.biWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MakeSplashFont(HWND dialog) {
  auto font = reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, kSplashStatics[0], WM_GETFONT, 0, 0));
  // A control without a font of its own draws in the system font: its face is the one to take, or
  // the splash would ask for no face at all and get some other, wider one.
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONT face{};
  if (font) GetObject(font, sizeof face, &face);
  LOGFONT made{};
  made.lfHeight = face.lfHeight ? face.lfHeight : -12;
  made.lfWeight = 400;
  made.lfCharSet = DEFAULT_CHARSET;
  made.lfQuality = PROOF_QUALITY;
  made.lfPitchAndFamily = face.lfPitchAndFamily;
  std::memcpy(made.lfFaceName, face.lfFaceName, sizeof made.lfFaceName);
  HFONT text = CreateFontIndirect(&made);
  for (int id : kSplashStatics) SendDlgItemMessage(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(text), 0);
  SetProp(dialog, kFontProp, text);
}

void InitSplash(HWND dialog) {
  LoadSplashBitmap(dialog);
  MakeSplashFont(dialog);
  CenterWindowOnOwner(dialog, GetDesktopWindow(), FALSE);
  g_splashTimerRunning = SetTimer(dialog, kSplashTimer, kSplashMs, SplashTimeUp) != 0;
  HWND ok = GetDlgItem(dialog, IDOK);
  if (g_splashTimerRunning) {
    ShowWindow(ok, SW_HIDE);
  } else {
    ShowWindow(ok, SW_SHOWNOACTIVATE);
    EnableWindow(ok, TRUE);
  }
  SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The statics keep their dialog-unit places whatever size the bitmap gave the dialog.
void PlaceSplashStatics(HWND dialog) {
  LONG units = GetDialogBaseUnits();
  unsigned horizontal = LOWORD(units) ? LOWORD(units) : 1;
  unsigned vertical = HIWORD(units) ? HIWORD(units) : 1;
  for (int id : kSplashStatics) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) continue;
    RECT rc;
    GetWindowRect(item, &rc);
    POINT origin{rc.left, rc.top};
    ScreenToClient(dialog, &origin);
    auto x = static_cast<int>(static_cast<unsigned>(origin.x) * 4 / horizontal);
    auto y = static_cast<int>(static_cast<unsigned>(origin.y) * 16 / vertical);
    SetWindowPos(item, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  }
}

void PaintSplash(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  auto palette = static_cast<HPALETTE>(GetProp(dialog, kPaletteProp));
  HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
  if (palette) RealizePalette(dc);
  if (g_splashBitmap) {
    BITMAP info{};
    GetObject(g_splashBitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, g_splashBitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (old) SelectPalette(dc, old, FALSE);
  EndPaint(dialog, &ps);
}

void DestroySplashResources(HWND dialog) {
  if (auto font = static_cast<HFONT>(RemoveProp(dialog, kFontProp))) DeleteObject(font);
  if (auto palette = static_cast<HPALETTE>(RemoveProp(dialog, kPaletteProp))) DeleteObject(palette);
  if (g_splashBitmap) DeleteObject(g_splashBitmap);
  g_splashBitmap = nullptr;
}

std::string HelpPath(LPCSTR name) {
  char folder[260];
  GetProgramDirectory(folder, sizeof folder);
  std::string path = std::string(folder) + name;
  return path.size() > 145 ? path.substr(0, 145) : path;
}

BOOL CallHelp(LPCSTR name, UINT command, std::uintptr_t data) {
  std::string path = HelpPath(name);
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  BOOL result = WinHelp(MainFrameWindow, path.c_str(), command, data);
  if (!result) ShowMessage(IDS_HELP_NOT_OPENED, 0x10);
  SetErrorMode(mode);
  return result;
}

}  // namespace

INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitSplash(dialog);
      return TRUE;
    case WM_SIZE:
      PlaceSplashStatics(dialog);
      return TRUE;
    case WM_PAINT:
      PaintSplash(dialog);
      return TRUE;
    case WM_CTLCOLOR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // The texts stand on the picture; the OK button keeps its own colours.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, IDOK)) return FALSE;
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) CloseSplash(dialog);
      return TRUE;
    case WM_CLOSE:
      CloseSplash(dialog);
      return TRUE;
    case WM_DESTROY:
      DestroySplashResources(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND CreateSplashWindow(HINSTANCE instance) {
  HWND splash = CreateDialog(instance, MAKEINTRESOURCE(IDD_SPLASH), nullptr, SplashDialogProc);
  if (splash) ShowWindow(splash, SW_SHOWNOACTIVATE);
  return splash;
}

void CloseSplash(HWND splash) {
  if (!splash) return;
  // Until the frame is shown (a message during its creation runs a message loop of its own), the
  // splash only hides: the start-up work must not run before the frame it works in is there.
  if (!MainFrameWindow || !IsWindowVisible(MainFrameWindow)) {
    ShowWindow(splash, SW_HIDE);
    return;
  }
  KillTimer(splash, kSplashTimer);
  g_splashTimerRunning = false;
  DestroyWindow(splash);
  if (SplashWindow == splash) SplashWindow = nullptr;
  BringWindowToTop(MainFrameWindow);
  EnableWindow(MainFrameWindow, FALSE);
  PostMessage(MainFrameWindow, kStartupWorkMessage, 0, 0);
}

void EndSplash() {
  if (!SplashWindow) return;
  KillTimer(SplashWindow, kSplashTimer);
  g_splashTimerRunning = false;
  DestroyWindow(SplashWindow);
  SplashWindow = nullptr;
}

void RegisterSoundEvents() {
  const struct {
    UINT key, description;
  } events[] = {{IDS_SOUND_START_KEY, IDS_SOUND_START_DESCRIPTION},
                {IDS_SOUND_END_KEY, IDS_SOUND_END_DESCRIPTION},
                {IDS_SOUND_DONE_KEY, IDS_SOUND_DONE_DESCRIPTION}};
  for (const auto& [key, description] : events) {
    std::string name = LoadText(key);
    if (name.empty()) continue;
    char value[512];
    GetProfileString("Sounds", name.c_str(), "", value, sizeof value);
    if (value[0] != '\0') continue;
    WriteProfileString("Sounds", name.c_str(), ("," + LoadText(description)).c_str());
  }
}

BOOL PlaySoundEvent(LPCSTR eventName) {
  return eventName ? sndPlaySound(eventName, SND_ASYNC | SND_NODEFAULT) : FALSE;
}

BOOL PlaySoundEventById(UINT keyId) {
  return PlaySoundEvent(LoadText(keyId).c_str());
}

BOOL ShowHelp(UINT command, std::uintptr_t data) {
  return CallHelp(kHelpFileName, command, data);
}

BOOL ShowHelpContext(DWORD context) {
  return ShowHelp(HELP_CONTEXT, context);
}

BOOL ShowHelpOnHelp() {
  return CallHelp(kHelpOnHelpName, HELP_INDEX, 0);
}

void EndHelp() {
  WinHelp(MainFrameWindow, HelpPath(kHelpFileName).c_str(), HELP_QUIT, 0);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    CenterWindowOnOwner(dialog, MainFrameWindow, FALSE);
    char release[64] = "";
    GetDlgItemText(dialog, IDC_ABOUT_RELEASE, release, sizeof release);
    char label[160];
    std::snprintf(label, sizeof label, "%s%s%d.%02d.%d", LoadText(IDS_BETA_LABEL).c_str(), release, 3, 0,
                  202);
    SetDlgItemText(dialog, IDC_ABOUT_RELEASE, label);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, 1);
    return TRUE;
  }
  return FALSE;
}

void ShowAboutBox() {
  RunDialogBox(ProgramInstance, MAKEINTRESOURCE(IDD_ABOUT), ActiveOwnerWindow(), AboutDialogProc);
}
