// String and control ids of the start-up dialog and the outside programs, shared by the script and
// the code.
#pragma once

#define IDS_KEY_HIDE_STARTUP 581
#define IDS_EXISTING_FILE 9000
#define IDS_PROGRAMS_SECTION 9580
#define IDS_PROGRAM_KEY_FIRST 9581
#define IDS_PROGRAM_NAME_FIRST 9590
#define IDD_STARTUP 32400
#define IDR_DATABASE_TEMPLATES 26200
