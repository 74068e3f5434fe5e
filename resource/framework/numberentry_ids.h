// Ids of the number-entry dialogs (resource/framework/numberentry.rc), shared by the script and the
// code; their edit is kNumberEntryEdit (dlgprocs.h).
#pragma once

#define IDD_GO_TO_PAGE 32699
#define IDD_GO_TO_RECORD 32700
#define IDC_NUMBER_ENTRY_EDIT 101
