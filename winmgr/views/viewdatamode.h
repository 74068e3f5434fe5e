// A view showing a fixed copy of its data (a preview, a crosstab on its grid) and back to the live
// data: the view state's fixed-copy display flag, and the tables the view works on meanwhile, the
// ones the document's table-copy option names.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/records/viewstate.h"
#include "wintypes.h"

// The current view counts as showing a fixed copy of its data and works on the tables kind names
// (kind 0 counts as the live tables: a copy in use is left; a local copy of the main table is made
// when none is in use). The table-copy switch's answer: 1, or 0 when the copy was refused or could
// not be made (the flag is set all the same: the view shows a fixed copy of the live data); 0 with
// no current view (nothing changed).
int SetViewDataMode(WORD kind);
// The current view shows its live data again: the flag cleared and a copy in use left. 1 when a copy
// was put away, else 0.
int LeaveViewDataMode();
// The kind the document's table-copy option names. The document record keeps no such option yet, so
// it names no change: a view keeps the tables it works on (a copy it was given stays in use).
WORD DocumentDataMode(const DocumentData* document);

// While one lives the view counts as showing a fixed copy (as it already may), so nothing drawn or
// counted meanwhile reads records being replaced; the flag is as it was afterwards.
class FixedCopyWhile {
 public:
  explicit FixedCopyWhile(ViewState* state);
  ~FixedCopyWhile();
  FixedCopyWhile(const FixedCopyWhile&) = delete;
  FixedCopyWhile& operator=(const FixedCopyWhile&) = delete;

 private:
  ViewState* state_;
  WORD before_;
};
