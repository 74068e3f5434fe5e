// String and control ids of the start-up dialog and the outside programs, shared by the script and
// the code.
#pragma once

#define IDS_KEY_HIDE_STARTUP 581
#define IDS_EXISTING_FILE 9000
#define IDS_PROGRAMS_SECTION 9580
#define IDS_PROGRAM_KEY_FIRST 9581
#define IDS_PROGRAM_NAME_FIRST 9590
#define IDD_STARTUP 32400
#define IDC_STARTUP_OPEN 61
#define IDC_STARTUP_NEW 62
#define IDC_STARTUP_RECENT 65
#define IDC_STARTUP_TEMPLATES 66
#define IDC_STARTUP_DONT_SHOW 70
#define IDC_STARTUP_PICTURE 75
#define IDB_WELCOME 27497
#include "utils/databasetemplates_ids.h"
