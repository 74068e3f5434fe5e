// The texts of the tags a report shows on its summary panels.
#pragma once

#define IDS_LABEL_LEADING_EVERY 84
#define IDS_LABEL_LEADING_BY 85
#define IDS_LABEL_LEADING_GRAND 86
#define IDS_LABEL_TRAILING_EVERY 87
#define IDS_LABEL_TRAILING_BY 88
#define IDS_LABEL_TRAILING_GRAND 89
