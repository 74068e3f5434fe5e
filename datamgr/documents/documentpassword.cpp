#include "datamgr/documents/documentpassword.h"

#include <cstring>

#include "datamgr/builtin/opentable.h"
#include "kernel.h"

namespace {

// The table prompt's form marks an empty password with this length; a document keeps none as 0.
constexpr BYTE kTableEmptyLength = 255;

}  // namespace

void MaskPasswordInto(LPCSTR text, BYTE* out) {
  MaskTablePassword(text ? text : "", out);
  if (out[0] == kTableEmptyLength) out[0] = 0;
}

HLOCAL MaskPassword(LPCSTR text) {
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, kMaskedPasswordSize);
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(LocalLock(block));
  MaskPasswordInto(text, bytes);
  LocalUnlock(block);
  return block;
}

BOOL SamePassword(LPCSTR a, LPCSTR b) {
  BYTE left[kMaskedPasswordSize];
  BYTE right[kMaskedPasswordSize];
  MaskPasswordInto(a, left);
  MaskPasswordInto(b, right);
  const BOOL same = left[0] == right[0] && (left[0] == 0 || MaskedPasswordsMatch(left, right));
  explicit_bzero(left, sizeof left);
  explicit_bzero(right, sizeof right);
  return same;
}

void SetDocumentPassword(BYTE length, const BYTE* masked) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  if (length > kDocumentPasswordSize) length = kDocumentPasswordSize;
  std::memset(d->password, 0, sizeof d->password);
  if (masked && length > 0) std::memcpy(d->password, masked, length);
  d->passwordLength = length;
}

void GetDocumentPassword(BYTE* out) {
  std::memset(out, 0, kMaskedPasswordSize);
  const DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  out[0] = d->passwordLength > kDocumentPasswordSize ? kDocumentPasswordSize : d->passwordLength;
  std::memcpy(out + 1, d->password, out[0]);
}
