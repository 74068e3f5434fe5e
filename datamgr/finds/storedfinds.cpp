#include "datamgr/finds/storedfinds.h"

#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/recordservices.h"
#include "kernel/memory.h"
#include "utils/submem.h"

void AddStoredFindRef(WORD number) {
  if (number != 0 && number != kNoStoredFind) GetRecordServices().AddStoredFindRef(number);
}

void ReleaseStoredFind(WORD number) {
  if (number != 0 && number != kNoStoredFind) GetRecordServices().ReleaseStoredFind(number);
}

namespace {

// A copy of a pool block of its whole size in the pool; true for no block.
bool CopyPoolBlock(const BYTE* from, WORD pool, BYTE** to) {
  *to = nullptr;
  if (!from) return true;
  const DWORD size = GetSubmemSize(from);
  if (size == 0 || size > 0xFFFF) return false;
  *to = static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(size), pool));
  if (!*to) return false;
  std::memcpy(*to, from, size);
  return true;
}

}  // namespace

WORD CopyStoredFind(DocumentData* target, DocumentData* source, WORD n, BOOL share) {
  if (!target || !source || n == 0 || n > source->findCount) {
    ReportCallerError("CopyStoredFind", n);
    return 0;
  }
  const WORD k = NewStoredFind(target, FALSE);
  if (k == 0) return 0;
  // Taken now: the source entry may move when the target is the source.
  const StoredFind& from = source->finds[n - 1];
  StoredFind* to = &target->finds[k - 1];
  if (share && from.conditions &&
      (target != GetCurrentDocumentData() || source != GetCurrentDocumentData())) {
    ReportCallerError("CopyStoredFind", n);
  }
  if (from.conditions)
    to->conditions = share ? ShareConditionSet(from.conditions) : CopyConditionSet(from.conditions);
  bool copied = (to->conditions != nullptr) == (from.conditions != nullptr) &&
                CopyPoolBlock(from.keyBlock, target->pool, &to->keyBlock);
  to->second = from.second;
  to->specialKind = from.specialKind;
  if (copied && from.specialKeys) {
    const auto size = GlobalSize(from.specialKeys);
    to->specialKeys = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    copied = to->specialKeys != nullptr;
    if (copied && size) {
      std::memcpy(GlobalLock(to->specialKeys), GlobalLock(from.specialKeys), size);
      GlobalUnlock(to->specialKeys);
      GlobalUnlock(from.specialKeys);
    }
  }
  if (!copied) {
    FreeStoredFind(to);
    return 0;
  }
  return k;
}

WORD MapStoredFind(DocumentData* target, DocumentData* source, WORD n) {
  if (n == 0 || n == kNoStoredFind) return n;
  if (!target || !source || n > source->findCount) {
    ReportCallerError("MapStoredFind", n);
    return 0;
  }
  WORD k = source->finds[n - 1].copyNumber;
  if (k == 0 || k > target->findCount) {
    k = CopyStoredFind(target, source, n, FALSE);
    if (k == 0) return 0;
    source->finds[n - 1].copyNumber = k;
  }
  ++target->finds[k - 1].useCount;
  return k;
}
