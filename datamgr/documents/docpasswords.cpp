/*
 * Compares a typed password, in masked form, with the document's stored one and remembers a match
 * in the document's openOptions, so later checks pass without asking.
 */
#include "datamgr/documents/docpasswords.h"

#include <cstring>

#include "datamgr/documents/documentpassword.h"
#include "datamgr/documents/documents_ids.h"
#include "kernel.h"
#include "utils/message.h"

namespace {

// Only the pointer is kept, so the record must outlive its installation.
const DesignPasswordPrompt* g_prompt = nullptr;

bool MatchesStored(const DocumentData* d, const BYTE* masked) {
  // Byte 0 is the length: with a stored length of 4, it must be 4 before the next four bytes are
  // compared.
  return masked[0] == d->passwordLength && std::memcmp(masked + 1, d->password, d->passwordLength) == 0;
}

}  // namespace

const DesignPasswordPrompt* SetDesignPasswordPrompt(const DesignPasswordPrompt* prompt) {
  const DesignPasswordPrompt* previous = g_prompt;
  g_prompt = prompt;
  return previous;
}

BOOL CheckDesignAccess(DocumentData* d, BOOL ask) {
  if (!d) return FALSE;
  if (d->passwordLength == 0 || (d->openOptions & kDesignPasswordGiven)) return TRUE;
  if (!ask || !g_prompt || !g_prompt->ask) return FALSE;
  HLOCAL typed = g_prompt->ask();
  if (!typed) return FALSE;
  auto* masked = static_cast<BYTE*>(LocalLock(typed));
  const bool right = masked && MatchesStored(d, masked);
  if (masked) {
    // Wiped before the block is freed, on a match or not.
    explicit_bzero(masked, kMaskedPasswordSize);
    LocalUnlock(typed);
  }
  LocalFree(typed);
  // A block that could not be locked also ends here.
  if (!right) {
    ShowMessage(IDS_ERR_WRONG_FILE_PASSWORD, kMessageOk | kMessageIconExclamation, d->path ? d->path : "");
    return FALSE;
  }
  d->openOptions |= kDesignPasswordGiven;
  if (g_prompt->unlocked) g_prompt->unlocked();
  return TRUE;
}
