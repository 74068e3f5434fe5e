// Ids of the strings the international settings and the measures read (utils/intl.rc).
#pragma once

#define IDS_LONG_DATE_DEFAULT 96
#define IDS_DATA_TYPE_ANSI 117
#define IDS_UNIT_INCH 274
#define IDS_UNIT_MILLIMETRE 275
#define IDS_UNIT_CENTIMETRE 276
#define IDS_KEY_DEFAULT_DATA_TYPE 816
