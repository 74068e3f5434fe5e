// The messages of reading and writing picture files.
#pragma once

#define IDS_PICTURE_FILE_NOT_OPENED 55538
#define IDS_PICTURE_NOT_LOCKED 33088
#define IDS_FILTER_ENTRY_MISSING 33245
#define IDS_DRAG_LABEL_PACKAGE 209
