// Ids of opening files by name and the document file type (winmgr/commands/openfiles.rc), shared by the
// script and the code. The document type and the recent-file keys are the documents'
// (datamgr/documents/documents_ids.h); the program's icon is helpsplash's.
#pragma once

#include "datamgr/documents/documents_ids.h"           // the document type's description and extension
#include "resource/filedialogs/filedialogcheck_ids.h"  // the messages shared with the file dialogs' OK check
#include "winmgr/program/helpsplash_ids.h"             // the program's icon

#define IDS_DOCUMENT_CLASS_KEY 513   // "VelquistView"
#define IDS_DOCUMENT_CLASS_NAME 514  // "Velquist View File"
#define IDS_PRINT_COMMAND_KEY 515
#define IDS_OPEN_COMMAND_KEY 516
#define IDS_PRINT_COMMAND_SUFFIX 517
#define IDS_OPEN_COMMAND_SUFFIX 518
#define IDS_FILE_NOT_FOUND 32932
