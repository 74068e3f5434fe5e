// The Add Field dialog that Insert Field runs in a text: its template and its list of fields.
#pragma once

#define IDD_ADD_FIELD 32413
#define IDC_ADD_FIELD_LIST 2341
