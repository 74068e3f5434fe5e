/*
 * Loads picture filters from the program folder and a library folder beside it, and keeps one
 * palette alongside them. Loading creates the palette and unloading deletes it, so callers only
 * borrow the handle. The folder is worked out anew on each load, so a test override affects later
 * loads only.
 */
#include "winmgr/views/picturefilters.h"

#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/imaging/imagingkit.h"
#include "utils/dosfile.h"

namespace {

constexpr LPCSTR kLibrarySubfolder = "../lib/velquist/";
constexpr WORD kPaletteVersion = 0x300;
constexpr WORD kPaletteEntries = 256;

HPALETTE g_palette = nullptr;
bool g_hasFolderOverride = false;
std::string g_folderOverride;

std::string ProgramFolder() {
  std::string folder;
  if (g_hasFolderOverride) {
    folder = g_folderOverride;
  } else {
    char buffer[4096];
    folder = GetProgramDirectory(buffer, sizeof buffer);
  }
  // The subfolder is appended directly, so "C:/app" must become "C:/app/". An empty folder stays
  // empty, which makes the load give up instead of searching from "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

BOOL LoadPictureFilterLibraries() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return FALSE;
  int found = ImgLoadFilterFolder(folder.c_str());
  found += ImgLoadFilterFolder((folder + kLibrarySubfolder).c_str());
  if (found == 0) return FALSE;
  // A repeated load keeps the existing palette, so handles already given out stay valid.
  if (!g_palette) {
    // A palette of no colours yet, kept for the program's life and filled as pictures need it.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + kPaletteEntries * sizeof(PALETTEENTRY), 0);
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = kPaletteVersion;
    logical->palNumEntries = kPaletteEntries;
    g_palette = CreatePalette(logical);
  }
  return TRUE;
}

void UnloadPictureFilterLibraries() {
  ImgUnloadFilters();
  if (g_palette) DeleteObject(g_palette);
  g_palette = nullptr;
}

HPALETTE GetPicturePalette() {
  return g_palette;
}

void SetPictureFilterFolderForTests(LPCSTR programFolder) {
  g_hasFolderOverride = programFolder != nullptr;
  g_folderOverride = programFolder ? programFolder : "";
}
