#include "datamgr/records/oldmacroparts.h"

#include "datamgr/finds/storedfinds.h"
#include "kernel.h"
#include "utils/submem.h"

void FreeMacroEntryParts(OldMacroRecord* entry) {
  if (entry == nullptr) return;
  if (entry->commands != nullptr) GlobalFree(entry->commands);
  FreeSubmemChecked(entry->formula);
  FreeSubmemChecked(entry->setFormula);
  // The key list is held as the block it was read into: its stored handle slot is the file's, so the
  // block goes by its own handle.
  if (entry->block != nullptr) GlobalFree(entry->block);
  const WORD find =
      static_cast<WORD>(entry->fixed[kOldMacroFindOffset] | (entry->fixed[kOldMacroFindOffset + 1] << 8));
  if (find != 0 && find != kNoStoredFind) ReleaseStoredFind(find);
}
