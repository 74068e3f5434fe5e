// The lists of the Field Definition dialog: the combo of database templates offered when a new
// database is created, and the field grid with the table's fields, the calculated fields and the
// fields of the pseudo-table of initial values.
#pragma once

#include "resource/fielddefinition/flddefstate.h"
#include "user.h"

struct DocumentData;

// Control ids of the Field Definition dialog used here.
#define IDC_FIELD_DEFINITION_DATABASE 101
#define IDC_FIELD_DEFINITION_DATABASE_LABEL 102
#define IDC_FIELD_DEFINITION_TEMPLATES 124

// Loads the database templates into the state; nonzero when loaded. Until the fields side installs
// its loader, the template list resource of the program is read.
using DatabaseTemplateLoader = BOOL (*)(FieldDefinitionState* state);
// Installs the loader (null: the program's resource); answers the previous one.
DatabaseTemplateLoader SetDatabaseTemplateLoader(DatabaseTemplateLoader loader);

// Loads the templates and adds each entry's name to the combo, in list order: nonzero when they were
// loaded and listed, 0 when memory ran out.
BOOL FillTemplateCombo(HWND combo, FieldDefinitionState* state);

// The dialog opened to create a new database: the template combo in place of the database combo,
// under the label "&Template:". 0 when the templates cannot be loaded: the low-memory message is
// shown and the dialog ended.
BOOL ShowTemplateChoice(HWND dialog, FieldDefinitionState* state);

// Builds the grid's field lists: the dialog's table, the calculated fields, then the pseudo-table of
// initial values. A list that cannot be built shows the low-memory message; the next is still built.
void FillFieldDefinitionList(FieldDefinitionState* state, WORD flags);
