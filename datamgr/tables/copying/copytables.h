// Copying a document's tables when it is saved under a new name with new table files: each table
// goes to the file its target in the working copy names, copied whole through its driver when type
// and character set stay, else created anew and filled with the records its copy mode asks for.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// The working copy's targets (datamgr/documents/docsaveas.h) name the new files. 1 on success: the
// document holds the new tables, reconciled with their files, and the working copy the old ones. 0
// on failure, reported: the document is as it was and the files made so far are deleted again.
int CopyDocumentTables(DocumentData* document, DocumentData* copy);

// Exchanges the descriptors of the tables the working copy has new files for, and of the further
// uses of those files.
void SwapTableDescriptors(DocumentData* document, DocumentData* copy);

// Installs the copying as Save As's table copier, and the view side's hourglass and painting for
// applying a restructure.
void InstallTableCopying();
