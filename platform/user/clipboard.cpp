// The clipboard: formats held as handles the clipboard owns, with delayed rendering.
#include <cstring>
#include <map>
#include <string>

#include "display.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "platform/user/user_private.h"

namespace {

struct Clipboard {
  std::map<UINT, HANDLE> formats;  // a null handle: rendered on request
  HWND owner = nullptr;
  HWND openBy = nullptr;
  bool open = false;
  bool changed = false;  // emptied or given data while open
};

Clipboard& Board() {
  static Clipboard board;
  return board;
}

bool IsGdiFormat(UINT format) {
  return format == CF_BITMAP || format == CF_PALETTE || (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

void FreeData(UINT format, HANDLE h) {
  if (!h) return;
  if (IsGdiFormat(format)) {
    DeleteObject(h);
  } else if (format == CF_METAFILEPICT) {
    // Only a block the size of the record names a metafile; any other is freed as it is.
    const auto* picture =
        GlobalSize(h) >= sizeof(METAFILEPICT) ? static_cast<const METAFILEPICT*>(GlobalLock(h)) : nullptr;
    if (picture) {
      if (picture->hMF) DeleteMetaFile(picture->hMF);
      GlobalUnlock(h);
    }
    GlobalFree(h);
  } else if (!(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST))
    GlobalFree(h);
}

// The text of the clipboard's CF_TEXT (rendered now when it was promised) handed to the desktop's
// clipboard, so that other programs paste what was copied here. Only a change made while the
// clipboard was open is passed on: reading it must not take the desktop's clipboard from another
// program.
void OfferTextToDesktop() {
  Clipboard& c = Board();
  if (!c.changed || !DisplayHasWindows() || !c.formats.count(CF_TEXT)) return;
  HANDLE h = GetClipboardData(CF_TEXT);
  if (!h) return;
  const auto* text = static_cast<const char*>(GlobalLock(h));
  if (!text) return;
  const size_t size = GlobalSize(h);
  const std::string ansi(text, strnlen(text, size));
  GlobalUnlock(h);
  DisplaySetClipboardText(AnsiToUtf8(ansi));
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  if (c.open) return FALSE;
  if (owner && !IsWindow(owner)) return FALSE;
  c.open = true;
  c.openBy = owner;
  c.changed = false;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  OfferTextToDesktop();
  c.open = false;
  c.openBy = nullptr;
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = Board();
  if (!c.open) return FALSE;
  if (c.owner && IsWindow(c.owner)) SendMessage(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
  for (auto& [format, h] : c.formats) FreeData(format, h);
  c.formats.clear();
  c.owner = c.openBy;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  // An owner rendering a delayed format may set it without opening the clipboard.
  if (!c.open && !(c.formats.count(format) && !c.formats[format])) return nullptr;
  if (format == 0) return nullptr;
  auto it = c.formats.find(format);
  if (it != c.formats.end() && it->second != data) FreeData(format, it->second);
  c.formats[format] = data;
  if (c.open) c.changed = true;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  if (!c.open) return nullptr;
  auto it = c.formats.find(format);
  if (it == c.formats.end() && (format == CF_TEXT || format == CF_OEMTEXT))
    it = c.formats.find(format == CF_TEXT ? CF_OEMTEXT : CF_TEXT);
  if (it == c.formats.end()) return nullptr;
  if (!it->second && c.owner && IsWindow(c.owner)) {
    UINT f = it->first;
    SendMessage(c.owner, WM_RENDERFORMAT, f, 0);
    it = c.formats.find(f);
    if (it == c.formats.end()) return nullptr;
  }
  return it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const Clipboard& c = Board();
  if (c.formats.count(format)) return TRUE;
  if (format == CF_TEXT) return c.formats.count(CF_OEMTEXT) != 0;
  if (format == CF_OEMTEXT) return c.formats.count(CF_TEXT) != 0;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  const Clipboard& c = Board();
  if (!c.open) return 0;
  auto it = format == 0 ? c.formats.begin() : c.formats.upper_bound(format);
  return it == c.formats.end() ? 0 : it->first;
}

int CountClipboardFormats() {
  return static_cast<int>(Board().formats.size());
}

UINT RegisterClipboardFormat(LPCSTR name) {
  if (!name || !name[0]) return 0;
  return GlobalAddAtom(name);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
  if (format < 0xC000 || !buffer || size < 1) return 0;
  return static_cast<int>(GlobalGetAtomName(static_cast<ATOM>(format), buffer, size));
}

HWND GetClipboardOwner() {
  HWND owner = Board().owner;
  return IsWindow(owner) ? owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  return Board().open ? Board().openBy : nullptr;
}
