// Ids of helpsplash.rc: the program's icon, the splash window, the About box, help and the sound events.
#pragma once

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
