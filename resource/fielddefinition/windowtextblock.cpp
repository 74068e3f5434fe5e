/*
 * Copies a window's text into a zeroed block that the caller owns and frees.
 */
#include "resource/fielddefinition/windowtextblock.h"

#include "utils/memory.h"
#include "utils/message.h"

LPSTR GetWindowTextBlock(HWND window) {
  const int length = ::GetWindowTextLength(window);
  if (length <= 0) return nullptr;
  // The default pool's blocks hold at most 64 KB.
  auto* block =
      length < 0xFFFF ? static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(length + 1))) : nullptr;
  // Text of 65535 characters or more gets here too, without trying to allocate.
  if (!block) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  ::GetWindowText(window, block, length + 1);
  return block;
}
