// Ids of the Define Style dialog's pages (resource/styles/stylepages.rc; the two font templates' ids and
// those of the border pages, which the Lines & Colors and Background tabs show, are
// resource/catalogue/catalogue_ids.h's).
#pragma once

#define IDD_STYLE_PICTURE_PAGE 32677

// The tab captions, in tab order.
#define IDS_STYLE_TAB_FONT 720
#define IDS_STYLE_TAB_LINES 721
#define IDS_STYLE_TAB_LABEL 722
#define IDS_STYLE_TAB_PICTURE 723
#define IDS_STYLE_TAB_BACKGROUND 724

// The font pages' own controls beside the Font dialog's.
#define IDC_STYLE_POSITION 83
#define IDC_STYLE_TEXT_COLOUR 84
#define IDC_STYLE_LABEL_COLOUR 85
#define IDC_STYLE_ALIGN_LEFT 125
#define IDC_STYLE_ALIGN_CENTRE 126
#define IDC_STYLE_ALIGN_RIGHT 127
#define IDC_STYLE_ALIGN_GROUP 128
#define IDC_STYLE_RELIEF 135
// The picture page's choices.
#define IDC_STYLE_CROP 150
#define IDC_STYLE_SHRINK 151
#define IDC_STYLE_ALLOW_DRAWING 155
#define IDC_STYLE_STRETCH 156

// The label placements offered, with their ids as item data.
#define IDS_LABEL_DONT_CHANGE 9198
#define IDS_LABEL_NONE 9199
#define IDS_LABEL_ABOVE 9200
#define IDS_LABEL_LEFT 9201
#define IDS_LABEL_RIGHT 9202
#define IDS_LABEL_BELOW 9203

// The relief pictures, entry by entry: none, the second effect, the first, one the box does not name.
#define IDB_RELIEF_NONE 32377
#define IDB_RELIEF_INSET 32378
#define IDB_RELIEF_RAISED 32379
#define IDB_RELIEF_OTHER 32380
