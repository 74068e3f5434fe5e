// Ids of the Paradox Network Connection dialog (resource/logins/paradoxconnect.rc).
#pragma once

#define IDD_PARADOX_NETWORK 32720

#define IDC_PARADOX_VERSION_35 105
#define IDC_PARADOX_VERSION_4X 106
#define IDC_PARADOX_USER_LABEL 103
#define IDC_PARADOX_USER 104
#define IDC_PARADOX_CONTROL_PATH 108
