// A clipboard picture as libwmf's wmf2svg reads it, after saving it to a file as a program does: the
// placeable header first, its bounds the picture's size in its own units (twips, from the extents in
// 0.01 mm), then the metafile.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel/memory.h"
#include "user.h"

namespace wmftest {

// The SVG text, empty when the reader fails; the files are made in the folder under the name.
inline std::string PictureAsSvg(HANDLE block, const std::filesystem::path& folder, const std::string& name) {
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(block));
  const UINT size = GetMetaFileBitsEx(picture->hMF, 0, nullptr);
  const auto twips = [](LONG himetric) { return static_cast<WORD>(himetric * 1440 / 2540); };
  std::vector<BYTE> wmf(22 + size);
  WriteLE32(&wmf[0], 0x9AC6CDD7);
  WriteLE16(&wmf[10], twips(picture->xExt));
  WriteLE16(&wmf[12], twips(picture->yExt));
  WriteLE16(&wmf[14], 1440);
  WORD checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= ReadLE16(&wmf[i]);
  WriteLE16(&wmf[20], checksum);
  GetMetaFileBitsEx(picture->hMF, size, wmf.data() + 22);
  GlobalUnlock(block);
  const std::filesystem::path file = folder / (name + ".wmf");
  const std::filesystem::path svg = folder / (name + ".svg");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(wmf.data()), static_cast<std::streamsize>(wmf.size()));
  if (std::system(("wmf2svg -o " + svg.string() + " " + file.string() + " >/dev/null 2>&1").c_str()) != 0)
    return {};
  std::ifstream in(svg);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace wmftest
