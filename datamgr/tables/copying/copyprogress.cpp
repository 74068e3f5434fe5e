#include "datamgr/tables/copying/copyprogress.h"

#include "datamgr/engine/dispatch.h"
#include "datamgr/finds/findprogress.h"

namespace {

BOOL StepCopy(DWORD, DWORD) {
  return StepFindProgress() ? FALSE : TRUE;
}

}  // namespace

TableCopyProgress::TableCopyProgress(WORD stages) : shown_(ShowFindProgress(stages) != FALSE) {
  previous_ = SetCopyProgress(&StepCopy);
}

TableCopyProgress::~TableCopyProgress() {
  SetCopyProgress(previous_);
  if (shown_) EndFindProgress();
}

void TableCopyProgress::Stage(TableDescriptor* source) {
  if (source->recordCount < 0) {
    DWORD count = 0;
    source->recordCount = source->openTable && GetTableRecordCount(source->openTable, &count, 0) == 0
                              ? static_cast<LONG>(count)
                              : -1;
  }
  if (shown_)
    SetFindProgressStage(source->recordCount > 0 ? static_cast<DWORD>(source->recordCount) : 0,
                         kStageSavingAs);
}
