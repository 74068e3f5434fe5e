// Views of the document file that this program cannot read (an object kind nobody here reads, a page
// that is not what it says): each is kept as the bytes it was read from, its view block with the page
// and layout blocks after it, and written back in its place unchanged, so that a document opened and
// saved loses nothing of it. Its name stays taken while the document holds it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Keeps count bytes of whole blocks (headers included) as the view at place (its 0-based position
// among all the views of the file), named name (empty when its name did not come). 0, or
// kStreamNoMemory.
int KeepViewBlocks(DocumentData* document, const BYTE* bytes, DWORD count, LPCSTR name, WORD place);
// The number of views kept so.
WORD KeptViewCount(const DocumentData* document);
// Frees what the document keeps.
void FreeKeptViews(DocumentData* document);
// Whether a view of the document, read or kept, has the name (compared without case).
bool DocumentViewNameTaken(DocumentData* document, LPCSTR name);

// The 1-based position among the views read of the view at the 1-based position among all the
// file's views; 0 when that one is kept (or there is none).
WORD ReadViewPosition(const DocumentData* document, WORD filePosition);
// The 1-based position among all the views written of the view at the 1-based position among the
// views read.
WORD FileViewPosition(const DocumentData* document, WORD readPosition);
// Writes the views in the file's order: the kept ones at their places, each read view by writeView
// (in the list's order). 0 or the first failing status.
int WriteViewsInPlace(DocumentData* document, int (*writeView)(DocumentData* document, HANDLE view));
