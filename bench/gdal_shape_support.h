// Tables as GDAL's shapefile writer (shapelib) makes them from a CSV: a dBASE III header of its own
// (the engine's writer caps number fields at 20 characters), text fields 80 wide, real numbers as
// N(24,15) written by "%24.15f" ("     9478.649999999999636"), records in large pieces after it.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/file.h"

namespace bench {

struct GdalField {
  const char* name;
  char type;  // 'C', 'N' or 'D'
  BYTE length;
  BYTE decimals;
};

// The header of the fields with their record count, the bytes shapelib writes; *length is the
// record's length (its deletion flag and the fields).
inline std::vector<BYTE> GdalHeader(const GdalField* fields, size_t count, DWORD records, WORD* length) {
  const size_t headerBytes = 32 * (count + 1) + 1;
  std::vector<BYTE> header(headerBytes, 0);
  WORD recordLength = 1;
  for (size_t i = 0; i < count; ++i) {
    BYTE* d = header.data() + 32 * (i + 1);
    std::strncpy(reinterpret_cast<char*>(d), fields[i].name, 10);
    d[11] = static_cast<BYTE>(fields[i].type);
    d[16] = fields[i].length;
    d[17] = fields[i].decimals;
    recordLength = static_cast<WORD>(recordLength + fields[i].length);
  }
  header[0] = 0x03;
  header[1] = 95;  // 1995, as shapelib dates its files
  header[2] = 7;
  header[3] = 26;
  WriteLE32(header.data() + 4, records);
  WriteLE16(header.data() + 8, static_cast<WORD>(headerBytes));
  WriteLE16(header.data() + 10, recordLength);
  header[headerBytes - 1] = 0x0D;
  *length = recordLength;
  return header;
}

// Writes the table: row(i, out) puts record i's bytes (deletion flag first) into out and answers how
// many; false when a record is not the header's length or a write failed.
template <typename RowText>
bool WriteGdalTable(const std::string& path, const GdalField* fields, size_t count, DWORD records,
                    RowText row) {
  WORD length = 0;
  std::vector<BYTE> header = GdalHeader(fields, count, records, &length);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  std::string piece;
  const size_t flushAt = size_t{length} * 10000u;
  piece.reserve(flushAt + 1024);
  char text[1024];
  for (DWORD i = 0; ok && i < records; ++i) {
    const int n = row(i, text, sizeof text);
    if (n != length) {
      std::fprintf(stderr, "record length %d, expected %u\n", n, length);
      ok = false;
      break;
    }
    piece.append(text, static_cast<size_t>(n));
    if (piece.size() >= flushAt || i + 1 == records) {
      ok = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
      piece.clear();
    }
  }
  const char end = 0x1A;
  ok = ok && std::fwrite(&end, 1, 1, file) == 1;
  return std::fclose(file) == 0 && ok;
}

}  // namespace bench
