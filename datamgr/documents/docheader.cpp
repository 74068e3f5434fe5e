// The header block: the stored path, the counts, the view-name counters, the document's settings
// word and flags, the first view and the masked password.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "kernel/codepage.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/submem.h"

namespace {

// The fixed header of the oldest files: the name, then words from byte 80.
constexpr DWORD kOldHeaderSize = 100;
// Ten words follow the name, seven counts and three counters, which accounts for the whole record:
// 80 + 7 * 2 + 3 * 2 = 100.
constexpr DWORD kOldHeaderNameSize = 80;
constexpr int kOldHeaderCounters = 3;

// How many view-name counters a version stores.
int StoredCounterCount() {
  // Tested from the newest version down, so the first match decides: version 40 fails the first
  // test and gets 5. Counters a version does not store keep the zero ReadHeaderBlock gave them.
  if (VersionAtLeast(49)) return 7;
  if (VersionAtLeast(34)) return 5;
  if (VersionAtLeast(15)) return 4;
  return 3;
}

// On failure the name may already be allocated; ReadHeaderBlock frees it.
int ReadOldHeader(WORD pool, StoredHeader* h) {
  BYTE record[kOldHeaderSize];
  DWORD count = kOldHeaderSize;
  if (const int status = ReadStreamBytes(record, &count)) return status;
  // A name may fill all 80 bytes without an ending zero, so the search must stop before the
  // counts.
  const size_t length = strnlen(reinterpret_cast<const char*>(record), kOldHeaderNameSize);
  h->fileName = static_cast<char*>(NewPoolBlock(length + 1, pool));
  if (!h->fileName) return kStreamNoMemory;
  std::memcpy(h->fileName, record, length);
  WORD* counts[] = {&h->tableCount,      &h->joinCount, &h->viewCount, &h->oldMacroCount,
                    &h->connectionCount, &h->codeCount, &h->findCount};
  const BYTE* p = record + kOldHeaderNameSize;
  for (WORD* c : counts) {
    *c = StoredWord(p);
    p += 2;
  }
  for (int i = 0; i < kOldHeaderCounters; ++i, p += 2) h->viewNameCounters[i] = StoredWord(p);
  // The ten words use up the record, leaving none for a first view; the view count stands in for
  // it.
  h->firstView = h->viewCount;
  return 0;
}

// The password stays masked in the record: each byte is unmasked, put in upper case and masked
// again with the same XOR.
void UpperCasePassword(StoredHeader* h) {
  for (BYTE i = 0; i < h->passwordLength; ++i) {
    const char clear = static_cast<char>(h->password[i] ^ kDocumentPasswordMask);
    h->password[i] = static_cast<BYTE>(static_cast<BYTE>(AnsiUpperChar(clear)) ^ kDocumentPasswordMask);
  }
}

}  // namespace

int WriteHeaderBlock(const StoredHeader& h) {
  if (h.passwordLength > kDocumentPasswordSize) return kStreamInternal;
  LPCSTR name = h.fileName ? h.fileName : "";
  // Must equal the bytes written below: seven counts, seven counters and three words make 34, plus
  // the name and the password. A field added here needs its size added too.
  const DWORD payload = CountedTextSize(name) + 7 * 2 + 7 * 2 + 3 * 2 + h.passwordLength;
  int status = BeginStreamBlock(payload, kBlockHeader);
  if (status == 0) status = WriteStreamString(name);
  // The order is the file's; both readers list the same fields in the same order.
  const WORD counts[] = {h.tableCount,      h.joinCount, h.viewCount, h.oldMacroCount,
                         h.connectionCount, h.codeCount, h.findCount};
  for (WORD c : counts)
    if (status == 0) status = WriteStreamShort(c);
  for (WORD c : h.viewNameCounters)
    if (status == 0) status = WriteStreamShort(c);
  if (status == 0) status = WriteStreamShort(h.displayWord);
  if (status == 0) status = WriteStreamShort(h.flags);
  if (status == 0) status = WriteStreamShort(h.firstView);
  // No length is stored. The reader takes whatever is left of the block as the password, so it
  // must stay last.
  if (status == 0 && h.passwordLength) status = WriteStreamBytes(h.password, h.passwordLength);
  return status;
}

int ReadHeaderBlock(WORD pool, StoredHeader* h) {
  std::memset(h, 0, sizeof *h);
  int status = 0;
  if (VersionAtMost(4)) {
    status = ReadOldHeader(pool, h);
  } else {
    status = ReadStreamStringAlloc(pool, &h->fileName);
    WORD* counts[] = {&h->tableCount,      &h->joinCount, &h->viewCount, &h->oldMacroCount,
                      &h->connectionCount, &h->codeCount, &h->findCount};
    for (WORD* c : counts)
      if (status == 0) status = ReadStreamShort(c);
    const int counters = StoredCounterCount();
    for (int i = 0; i < counters && status == 0; ++i) status = ReadStreamShort(&h->viewNameCounters[i]);
    if (status == 0 && VersionAtLeast(27)) {
      status = ReadStreamShort(&h->displayWord);
      h->hasDisplayWord = TRUE;
    }
    if (status == 0 && VersionAtLeast(9)) {
      status = ReadStreamShort(&h->flags);
      h->hasFlags = TRUE;
    }
    if (status == 0) status = ReadStreamShort(&h->firstView);
    if (status == 0 && VersionAtLeast(6)) {
      const DWORD left = GetStreamBlockLeft();
      if (left > kDocumentPasswordSize) {
        status = kStreamDamaged;
      } else if (left) {
        DWORD count = left;
        status = ReadStreamBytes(h->password, &count);
        h->passwordLength = static_cast<BYTE>(left);
      }
    }
  }
  // A failed read leaves an all-zero record that owns no name.
  if (status) {
    if (h->fileName) FreeSubmem(h->fileName);
    std::memset(h, 0, sizeof *h);
    return status;
  }
  if (h->hasFlags) {
    if (!(h->flags & kDocEmbedded)) h->flags &= static_cast<WORD>(~kDocViewFile);
    // For files before version 54 the stored bit is dropped and the user's setting decides: 0
    // leaves it clear, any other value sets it.
    if (!VersionAtLeast(54)) {
      h->flags &= static_cast<WORD>(~kDocAddNewFieldsToView);
      if (ReadIniInt(IDS_KEY_ADD_NEW_FIELDS_TO_VIEW, 1) != 0) h->flags |= kDocAddNewFieldsToView;
    }
  }
  if (VersionAtMost(20)) UpperCasePassword(h);
  return 0;
}
