// Ids of opening files by name, the document file type, help, the About box, the splash window and
// the sound events (winmgr/openfiles.rc), shared by the script and the code. The document type and
// the recent-file keys are the documents' (datamgr/documents/documents_ids.h).
#pragma once

#include "datamgr/documents/documents_ids.h"  // the document type's description and extension
#include "resource/filedialogcheck_ids.h"     // the messages shared with the file dialogs' OK check

#define IDS_DOCUMENT_CLASS_KEY 513   // "VelquistView"
#define IDS_DOCUMENT_CLASS_NAME 514  // "Velquist View File"
#define IDS_PRINT_COMMAND_KEY 515
#define IDS_OPEN_COMMAND_KEY 516
#define IDS_PRINT_COMMAND_SUFFIX 517
#define IDS_OPEN_COMMAND_SUFFIX 518
#define IDS_FILE_NOT_FOUND 32932
#define IDS_HELP_NOT_OPENED 33276
#define IDS_BETA_LABEL 33342

// The sound events' keys in WIN.INI [Sounds]; each event's description is its key's id + 100.
#define IDS_SOUND_START_KEY 9300
#define IDS_SOUND_END_KEY 9301
#define IDS_SOUND_DONE_KEY 9302
#define IDS_SOUND_START_DESCRIPTION 9400
#define IDS_SOUND_END_DESCRIPTION 9401
#define IDS_SOUND_DONE_DESCRIPTION 9402

#define IDI_PROGRAM 30000

#define IDD_SPLASH 32722
#define IDC_SPLASH_TITLE 110
#define IDC_SPLASH_SUBTITLE 111
#define IDC_SPLASH_VERSION 112
#define IDC_SPLASH_STATUS 115

#define IDD_ABOUT 32764
#define IDC_ABOUT_RELEASE 105
