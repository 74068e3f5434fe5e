// Ids of the file password prompts (resource/filedialogs/filepassword.rc), shared by the script and the code.
#pragma once

#define IDD_ENTER_FILE_PASSWORD 32712
#define IDD_CONFIRM_PASSWORD 32696
#define IDD_CONFIRM_FILE_PASSWORD 32735

#define IDC_FILE_PASSWORD_EDIT 101
#define IDC_FILE_PASSWORD_SHORT_MENUS 105

#define IDS_PASSWORDS_DONT_MATCH 32943
#define IDS_KEY_SHORT_MENUS 375
