// The views' band layouts in the field-reference passes: what a document keeps of each view's
// layout tree follows renumbered tables and fields. The objects on the views' pages and the views
// as a whole are the view windows' to follow (DocumentParts::RemapViewFieldIds).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// Pass 1, for every view of the document: each layout of its band layout tree (parent before its
// children) takes its table's new id, its key list loses the keys of fields that go and follows the
// others, and each band that breaks on a field follows that field (0xAAAAAAAA when it goes). A key
// list whose stored code does not hold together is left as it is.
void RemapViewLayouts(DocumentData* document);
// The layout's sort or grouping key list through the running pass: the keys naming fields that go
// are dropped (the list with them when none is left), the others follow their fields. A list whose
// stored code does not hold together is left as it is.
void PruneLayoutKeys(BandLayout* layout);
