// Ids shared by the test script and the tests that read its resources.
#pragma once

#define IDD_ABOUT 100
#define IDD_EXTENDED 101
#define IDC_NAME 1001
#define IDC_LIST 1002
#define IDC_OPTION (IDC_NAME + 10)
#define IDM_MAIN 200
#define IDM_OPEN 1002
#define IDA_MAIN 29000
#define IDS_TITLE 32768
#define IDS_LONG 32769
#define ID_BLOCK_SIZE 0x10L

inline int NotSeenByTheCompiler() { return 1 / 1; }  // C++ in a shared header is skipped
