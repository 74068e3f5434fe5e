// The view records of a document as the view windows keep them: a view record freed is forgotten by
// every state that shows it and by the current view; a view taken out of its document (never its
// last); a view divided into columns.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

// A sheet of mailing labels in its own unit (a Measure unit code): labels across and down, whether
// it is fed continuously (its page is then computed from the sheet), one label's width and height,
// the margins and the gaps between labels.
struct LabelSheet {
  WORD columns;
  WORD rows;
  WORD continuousFeed;
  WORD unit;
  SHORT width;
  SHORT height;
  SHORT leftMargin;
  SHORT topMargin;
  SHORT horizontalGap;
  SHORT verticalGap;
};
// A label specification: the printer settings to use (a DEVMODE block, taken over) and the sheet.
struct LabelSpecification {
  HGLOBAL printerSetup;
  LabelSheet sheet;
};

// Where CreateViewRecord puts the new view.
enum class NewViewPlace { kAddToDocument, kNotAdded };
// A new view of the kind for the document, named "Form n" (the caller renames it), with one page
// of objects, the page from the label sheet or the printer's paper, the body, the page areas, the
// main layout and the panel table; added to the document unless asked not to. 0 without memory
// (nothing made is left behind).
HANDLE CreateViewRecord(DocumentData* document, WORD kindFlags, const LabelSpecification* labels,
                        NewViewPlace place = NewViewPlace::kAddToDocument);
// Adds a view made apart to the end of the document's views, with its OLE view object: 1, or 0
// (the view stays apart and the caller's) without memory.
int AddViewToDocument(DocumentData* document, HANDLE view);
// View units of a length in a Measure unit (2 1/100 cm, 3 1/1000 cm, 4 1/100 inch, 5 1/1000 inch).
LONG MeasureToViewUnits(WORD unit, LONG value);
// The paper a view takes while no printer is set up: US Letter, 8.5 by 11 inches, all printable.
inline constexpr LongRect kFallbackPageRect{960, 0, 196800, 253440};

// The states showing the view are left without one, and the current view record with it.
void ForgetViewRecord(HANDLE view);
// The view forgotten, then freed with what it holds.
void FreeViewRecord(HANDLE view);
// Takes the view out of the document's list: the document's first remaining view, or 0 when the
// document has fewer than two views (the view is then kept).
HANDLE RemoveViewFromDocument(DocumentData* document, HANDLE view);
// Divides the view (null: the current one) into n + 1 columns of equal width across its content
// area: n, or 0 when n is above the 9 the view has room for.
WORD SetViewColumns(ViewRecord* view, WORD n);
