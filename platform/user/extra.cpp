// Class and window extra bytes: little-endian values at byte offsets.
#include "platform/user/user_private.h"

namespace user {

std::uint64_t ReadExtra(const std::vector<BYTE>& bytes, int index, size_t width, bool* ok) {
  *ok = index >= 0 && static_cast<size_t>(index) + width <= bytes.size();
  if (!*ok) return 0;
  const BYTE* p = bytes.data() + index;
  if (width == 2) return ReadLE16(p);
  std::uint64_t v = ReadLE32(p);
  if (width == 8) v |= static_cast<std::uint64_t>(ReadLE32(p + 4)) << 32;
  return v;
}

std::uint64_t SwapExtra(std::vector<BYTE>& bytes, int index, size_t width, std::uint64_t value, bool* ok) {
  std::uint64_t old = ReadExtra(bytes, index, width, ok);
  if (!*ok) return 0;
  BYTE* p = bytes.data() + index;
  if (width == 2) {
    WriteLE16(p, static_cast<WORD>(value));
  } else {
    WriteLE32(p, static_cast<DWORD>(value));
    if (width == 8) WriteLE32(p + 4, static_cast<DWORD>(value >> 32));
  }
  return old;
}

}  // namespace user
