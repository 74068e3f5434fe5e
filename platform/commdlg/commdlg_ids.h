// The string ids of the common dialogs' own table (module COMMDLG); shared by the script and the code.
#pragma once

#define IDS_FILEDLG_OPEN_TITLE 384
#define IDS_FILEDLG_SAVE_TITLE 385
#define IDS_FILEDLG_DRIVE 386
#define IDS_FILEDLG_INVALID_NAME 387
#define IDS_FILEDLG_PATH_NOT_FOUND 388
#define IDS_FILEDLG_FILE_NOT_FOUND 389
#define IDS_FILEDLG_CREATE_PROMPT 390
#define IDS_FILEDLG_OVERWRITE_PROMPT 391
#define IDS_FILEDLG_READ_ONLY 392
#define IDS_FILEDLG_IN_USE 393
