// The Save dialogs: saving an untitled document ("Save Velquist File"), Save As of a document with
// its choice of copying the databases ("Save Velquist File As"), Copy to File of a picture and Add
// Index. Each builds its type list, runs the common dialog on the program's template and hook, and
// answers whether a name was chosen (after the low-memory message when the lists cannot be made).
#pragma once

#include "resource/filedialogs/filedialogs.h"
#include "wintypes.h"

struct OpenRequest;

// The request's name is the initial one and, on OK, the checked name.
int RunSaveDocumentDialog(OpenRequest* request);
// As RunSaveDocumentDialog; *choice receives the Save As choice taken (kChoiceExactCopy ...).
int RunSaveDocumentAsDialog(OpenRequest* request, WORD* choice);
// "Save Database As" for one table: its type (the request's type index) preselected. 1 chosen, 0
// cancelled, else the dialog's extended error negated.
int RunSaveDatabaseAsDialog(OpenRequest* request);
// The picture formats are the caller's document types (GetPictureFileTypes: bitmaps and metafiles).
int RunCopyToFileDialog(OpenRequest* request, const DocumentTypeEntry* pictureFormats);
const DocumentTypeEntry* GetPictureFileTypes();
// names (size bytes, at least 144) holds the initial name and receives the chosen ones in the
// common dialog's multiple-selection form: the folder, then each file, separated by blanks.
int RunAddIndexDialog(LPSTR names, DWORD size, const DocumentTypeEntry* indexTypes);

// Installs the Save and Save As dialogs as those the documents side asks through (start-up).
void InstallSaveDialogs();
