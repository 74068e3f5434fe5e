// Bringing the views of another document file into the current document in design mode: their
// calculated and pseudo-table fields, the field links between the two documents' tables, their
// shared entries and the other document's macros come with them. The other document is opened for
// the command alone; its views change owner instead of being copied. Its named styles join the
// target's.
#pragma once

#include <vector>

#include "classlib/map.h"
#include "datamgr/documents/macrorecords.h"
#include "wintypes.h"

struct DocumentData;

// The views a document holds at most; a merge brings no more.
inline constexpr WORD kMaxDocumentViews = 100;

// The view-name map of a merge (a source view's name before it, its name in the target) with that
// block size; null without memory.
CMapStringToString* NewStringMap(WORD blockSize);

// Reserves in the target the field numbers of the source's calculated fields and pseudo-table
// 32766 fields that have no partner: each is noted with its own number and linked to the next number
// of the target's same table, whose count rises. 0.
int CopyPseudoTableFields(DocumentData* source, DocumentData* target);
// Grows the target's two pseudo-tables to their raised counts and moves each reserved source field
// (a copy with its own records in the target's pool) into the number it was linked to; a table whose
// array cannot grow is skipped. 0.
int MergeFormulaTables(DocumentData* source, DocumentData* target);
// For each view of the current (source) document, made current in turn: a name the target already
// has becomes a new one by the target's rules, old and new names go into the map (when there is one),
// every object's attached macros move up by the target's macro count, and the named styles its
// objects and panels follow are those the target numbers them by (styleNumbers: by source index, as
// the styles' merge gave them; null leaves them). 0.
int SetMergeContext(DocumentData* source, DocumentData* target, CMapStringToString* map,
                    const std::vector<int>* styleNumbers = nullptr);
// Adapts each step of the macro to the target document, in order.
void AdaptMacroSteps(DocumentData* target, const CMapStringToString* map, Macro30* macro);
// Appends copies of the source's macros after the target's, each step adapted and a name the target
// already has made unique. 0, or -1 when the source is not the current document or has no macros.
int CopyMacrosToDocument(DocumentData* target, DocumentData* source, const CMapStringToString* map);

// The merge proper, the source opened and current: fields matched (the mapping dialog when the
// matcher asks), linked and carried across, then the shared entries, the views, the macros. TRUE
// when merged; FALSE when the user cancelled the mapping or memory ran out first (after the
// low-memory message), the target then as it was. Views past the document's limit stay with the
// source and the user is told how many.
BOOL MergeDocumentViews(DocumentData* target, DocumentData* source);

// The design-mode Import command: the user picks a document file, which opens in a window of its
// own for the merge and is closed again; the current view window is current again at the end.
void MergeViewsFromDocument();
