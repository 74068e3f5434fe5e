// The one gate through which a view's edited record is committed. No field of a view is edited in
// place yet, so no record is ever pending and each commit succeeds at once.
#pragma once

#include "wintypes.h"

// Commits the current record of the current view: 0 when the commit was refused.
int CommitRecord(WORD how, WORD flags);
