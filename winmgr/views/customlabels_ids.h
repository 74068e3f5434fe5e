// The settings of the custom label sheets in VELQUIST.INI: the program section's highest number used,
// one section a sheet and its keys.
#pragma once

#define IDS_CUSTOM_LABEL_SECTION 768
#define IDS_CUSTOM_LABEL_NAME 769
#define IDS_CUSTOM_LABEL_HEIGHT 770
#define IDS_CUSTOM_LABEL_WIDTH 771
#define IDS_CUSTOM_LABEL_COLUMNS 772
#define IDS_CUSTOM_LABEL_ROWS 773
#define IDS_CUSTOM_LABEL_TOP_MARGIN 774
#define IDS_CUSTOM_LABEL_LEFT_MARGIN 775
#define IDS_CUSTOM_LABEL_HORIZ_GAP 776
#define IDS_CUSTOM_LABEL_VERT_GAP 777
#define IDS_CUSTOM_LABEL_FEED 778
#define IDS_MAX_LABEL_INDEX 779
#define IDS_CUSTOM_LABEL_MAP_MODE 780
