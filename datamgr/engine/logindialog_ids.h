// Ids of the connect dialogs (resource/logins/logindialogs.rc): the engine chooses the dialog of a server
// type by its template, the program's dialogs carry it out. The login failure's text is the engine's
// (datamgr/engine/datamgr.rc), its id the program's messages' (utils/resource_ids.h).
#pragma once

#include "utils/resource_ids.h"

#define IDD_CONNECT_SQLSERVER 32718
#define IDD_CONNECT_DB2DDCS 32414
#define IDD_CONNECT_ORACLE 32721
#define IDD_CONNECT_DB2MDI 32698
#define IDD_CONNECT_OPTIONS 32697

#define IDC_CONNECT_SERVER 102
#define IDC_CONNECT_USER 104
#define IDC_CONNECT_PASSWORD 106
#define IDC_CONNECT_NETWORK 107
#define IDC_CONNECT_PRIOR 110
#define IDC_CONNECT_OPTIONS 115
#define IDC_OPTIONS_CATALOG 102
#define IDC_OPTIONS_TABLESPACE 101
