// String ids of the data-entry options: the kinds' names and the failure of a default.
#pragma once

// The kinds' names: the serial number's comes first, then the previous record's, then kinds 3 to 9 in
// order.
#define IDS_DATA_ENTRY_SERIAL 9528
#define IDS_DATA_ENTRY_PREVIOUS 9529
#define IDS_DATA_ENTRY_CREATION_DATE 9530
#define IDS_DATA_ENTRY_CREATION_TIME 9531
#define IDS_DATA_ENTRY_DATA 9532
#define IDS_DATA_ENTRY_CREATION_FORMULA 9533
#define IDS_DATA_ENTRY_MODIFICATION_DATE 9534
#define IDS_DATA_ENTRY_MODIFICATION_TIME 9535
#define IDS_DATA_ENTRY_MODIFICATION_FORMULA 9536
// "The automatic field entry failed for %s." (the field's name)
#define IDS_DATA_ENTRY_FAILED 55626
