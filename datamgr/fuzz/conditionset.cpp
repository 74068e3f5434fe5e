// libFuzzer target: the input as a stored condition set. Its first byte chooses the layout (bit 0: the
// older, shorter header) and the document's table count (the other bits); the rest is the record.
// Whatever the bytes, the check and the read agree: a record the check refuses makes no set, and a set
// that is made writes an image that passes the check and reads back to the same image. A difference
// stops the run as a crash would.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datamgr/finds/conditionsets.h"
#include "kernel/memory.h"

namespace {

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "condition set fuzz: %s\n", what);
    std::abort();
  }
}

std::vector<BYTE> Image(HGLOBAL set) {
  std::vector<BYTE> out(ConditionSetImageSize(set));
  if (WriteConditionSetImage(set, out.data(), static_cast<DWORD>(out.size())) != 0) out.clear();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const BOOL old = data[0] & 1;
  const auto tables = static_cast<WORD>(data[0] >> 1);
  const BYTE* record = data + 1;
  const auto length = static_cast<DWORD>(size - 1);
  const bool sound = !old && CheckConditionSetImage(record, length, tables) == 0;
  HGLOBAL set = nullptr;
  const int status = ReadConditionSetImage(record, length, old, tables, &set);
  Check(status == 0 || status == kConditionSetDamaged || status == -1000, "an answer of its own");
  Check((status == 0) == (set != nullptr), "a set exactly when it reads");
  if (!old) Check(sound == (status == 0) || status == -1000, "the read agrees with the check");
  if (set == nullptr) return 0;
  const std::vector<BYTE> image = Image(set);
  Check(!image.empty(), "written");
  Check(CheckConditionSetImage(image.data(), static_cast<DWORD>(image.size()), tables) == 0, "image checks");
  HGLOBAL again = nullptr;
  Check(ReadConditionSetImage(image.data(), static_cast<DWORD>(image.size()), FALSE, tables, &again) == 0,
        "image reads");
  Check(Image(again) == image, "read back to the same image");
  FreeConditionSet(again);
  FreeConditionSet(set);
  return 0;
}
