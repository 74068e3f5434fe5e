// Ids of the field lists' strings (datamgr/fields/fieldlists.rc) and controls.
#pragma once

#define IDS_FIELD_COUNT_MANY 9525  // "%d fields"
#define IDS_FIELD_COUNT_ONE 9544   // "%d field"
// The static of a dialog that shows a table's field count.
#define IDC_FIELD_COUNT 100
