// Ids of the progress window's and the busy dialogs' templates and texts (resource/framework/progress.rc).
#pragma once

#define IDD_PROGRESS 32415
#define IDD_BUSY 32702
#define IDD_PRINT_STATUS 32723
#define IDC_PRINT_STATUS_DEVICE 201
#define IDC_PRINT_STATUS_PORT 202
#define IDC_PRINT_STATUS_DOCUMENT 203
#define IDC_PROGRESS_STAGE 100
#define IDC_PROGRESS_GAUGE 113
#define IDS_STAGE_FIRST 496
#define IDS_KEY_ABORT_X 26930
#define IDS_KEY_ABORT_Y 26931
#define IDS_KEY_THERMO_X 26932
#define IDS_KEY_THERMO_Y 26933
#define IDS_KEY_PRINT_X 26934
#define IDS_KEY_PRINT_Y 26935
