/*
 * Gives the error reporter a callback that turns a database-type index into that type's display
 * name and field limits. The facts are read from the type table at each call, not at installation.
 */
#include "datamgr/engine/errorcontext.h"

#include "datamgr/engine/dbtypes.h"
#include "utils/errreport.h"

namespace {

// The loop below fills both arrays by one index, so differing counts would overrun one or leave
// limits unset.
static_assert(kErrorTypeSlots == kFieldTypeLimitCount, "one limit record for each field-type slot");

// A stored name length of 0 stands for the longest name a field may have.
constexpr SHORT kDefaultNameLength = 32;

BOOL LookUpDatabaseType(WORD index, ErrorTypeFacts* facts) {
  const DatabaseType* type = GetDatabaseType(index);
  if (type == nullptr) return FALSE;
  facts->name = type->displayName;
  for (int slot = 0; slot < kFieldTypeLimitCount; ++slot) {
    const FieldTypeLimits& limits = type->fieldLimits[slot];
    facts->limits[slot] =
        ErrorTypeLimits{limits.maxWidth, limits.maxDecimals,
                        limits.maxNameLength != 0 ? limits.maxNameLength : kDefaultNameLength};
  }
  return TRUE;
}

}  // namespace

void InstallErrorTypeLookup() {
  SetErrorTypeLookup(LookUpDatabaseType);
}
