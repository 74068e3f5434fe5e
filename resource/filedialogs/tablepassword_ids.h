// Ids of the "Enter dBASE Password" dialog (resource/filedialogs/tablepassword.rc), shared by the script and
// the code.
#pragma once

#define IDD_TABLE_PASSWORD 32703
#define IDC_TABLE_PASSWORD_EDIT 101
#define IDC_TABLE_PASSWORD_FILE 102
