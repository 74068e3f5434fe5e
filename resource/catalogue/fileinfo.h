// "Velquist File Info" over a document: the dialog's record filled from the document's information,
// tables, views, macros and variable fields, and its choices stored back.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "wintypes.h"

// The record as the dialog shows the document; a document without its information record shows
// only its lists.
void FillFileInfoRecord(const DocumentData* document, FileInfoRecord* record);
// The author, description and keywords and the variable fields' marks back into the document,
// which is then marked modified.
void StoreFileInfoRecord(const FileInfoRecord& record, DocumentData* document);
// Frame command 1015 over the current document: 1 after OK, 0 when cancelled or without a document.
int RunFileInfoDialog(HWND owner);
// The document information command of a view: the field edit in progress is ended first (a refused
// entry keeps the edit and shows no dialog: 0), then RunFileInfoDialog's answer.
int RunDocumentInfoDialog(HWND owner, HWND view);
