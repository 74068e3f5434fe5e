/*
 * Forwards each reference taken or dropped to the record services, so callers can pass empty
 * numbers unchecked.
 */
#include "datamgr/records/storedfinds.h"

#include "datamgr/records/recordservices.h"

void AddStoredFindRef(WORD number) {
  if (number != 0 && number != kNoStoredFind) GetRecordServices().AddStoredFindRef(number);
}

void ReleaseStoredFind(WORD number) {
  if (number != 0 && number != kNoStoredFind) GetRecordServices().ReleaseStoredFind(number);
}
