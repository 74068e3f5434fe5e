// The code blocks: compiled display formats and formula code the view objects name by number. A block
// holds its own length, the offset of its placeholder reference (0xFFFF none) and the code.
#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

constexpr WORD kCodeBlockHead = 4;
constexpr WORD kNoPlaceholder = 0xFFFF;

}  // namespace

int WriteCodeBlock(const BYTE* block) {
  const WORD length = block ? StoredWord(block) : 0;
  const int status = BeginStreamBlock(2u + length, kBlockCode);
  return status ? status : WriteSizedBlock(block, length);
}

int ReadCodeBlock(DocumentData* d, BYTE** out) {
  *out = nullptr;
  BYTE* block = nullptr;
  WORD length = 0;
  if (const int status = ReadSizedBlock(GMEM_ZEROINIT, d->pool, &block, &length, 0)) return status;
  int status = 0;
  if (!block || length < kCodeBlockHead || StoredWord(block) != length) {
    status = kStreamDamaged;
  } else {
    const WORD code = static_cast<WORD>(length - kCodeBlockHead);
    const WORD placeholder = StoredWord(block + 2);
    if (placeholder != kNoPlaceholder && placeholder >= code) status = kStreamDamaged;
    if (status == 0) status = CheckStoredCode(block + kCodeBlockHead, code);
  }
  if (status) {
    if (block) FreeSubmem(block);
    return status;
  }
  *out = block;
  return 0;
}
