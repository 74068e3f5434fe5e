// The drag of a document that a Ctrl-click in browse mode starts: the document's OLE object hands
// out its data object and the drag loop runs with the program's drop source, allowing a copy only.
// No other program on this desktop takes an OLE drop, so the drag can end only on the program's own
// windows that registered a target (none takes a document yet), by Esc or by releasing the button.
#pragma once

struct DocumentData;

// Runs the drag of the document and returns when it ended; nothing while OLE does not run or when
// the document has no OLE object or no data object to drag.
void StartDocumentDrag(DocumentData* document);
