// The progress window over copies of whole tables (Save As, a converted file): one stage "Saving
// As ..." per table over its record count, a step per record copied, and the window's cancel
// stopping the copy. Shown while the object lives.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "wintypes.h"

// The stage whose text is "Saving As ...".
inline constexpr WORD kStageSavingAs = 10;

class TableCopyProgress {
 public:
  explicit TableCopyProgress(WORD stages);
  ~TableCopyProgress();
  TableCopyProgress(const TableCopyProgress&) = delete;
  TableCopyProgress& operator=(const TableCopyProgress&) = delete;

  // The next table's stage; its record count read from its driver first when unknown (it stays
  // unknown, -1, when that fails).
  void Stage(TableDescriptor* source);

 private:
  bool shown_;
  CopyProgress previous_ = nullptr;
};
