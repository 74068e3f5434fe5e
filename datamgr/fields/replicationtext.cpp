#include "datamgr/fields/replicationtext.h"

#include "kernel.h"
#include "utils/fieldexchange.h"

namespace {

constexpr WORD kShowTextEntry = 8;
constexpr int kReplicationTextRoom = 256;

// The program's text buffer for the library's texts.
char g_text[kReplicationTextRoom];

}  // namespace

LONG ShowReplicationText(LONG argument, UINT stringId) {
  const FieldExchangeEntries* library = GetFieldExchangeEntries();
  if (!library || !library->strings || !library->entries[kShowTextEntry]) return 0;
  if (LoadString(library->strings, stringId, g_text, sizeof g_text) <= 0) return 0;
  using ShowText = LONG (*)(LPCSTR, LONG);
  return reinterpret_cast<ShowText>(library->entries[kShowTextEntry])(g_text, argument);
}
