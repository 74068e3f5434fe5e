// Ids of the settings keys of the defaults for new view objects (resource/preferences/objectdefaults.rc),
// shared by the script and the code. The pen width's key (339) is the style values' own
// (datamgr/styles/styles_ids.h).
#pragma once

#define IDS_KEY_DEFAULT_FILL_COLOR 335
#define IDS_KEY_DEFAULT_PEN_COLOR 336
#define IDS_KEY_DEFAULT_TEXT_COLOR 337
#define IDS_KEY_DEFAULT_SHADOW_COLOR 338
#define IDS_KEY_DEFAULT_FONT_NAME 340
#define IDS_KEY_DEFAULT_FONT_STYLE 341
#define IDS_KEY_DEFAULT_FONT_SIZE 342
#define IDS_KEY_DEFAULT_LABEL_FONT_NAME 343
#define IDS_KEY_DEFAULT_LABEL_FONT_STYLE 344
#define IDS_KEY_DEFAULT_LABEL_FONT_SIZE 345
#define IDS_KEY_DEFAULT_BORDERS 346
#define IDS_KEY_DEFAULT_LABEL_POSITION 347
#define IDS_KEY_DEFAULT_CHECKBOX_TYPE 348
#define IDS_KEY_DEFAULT_PICTURE_FLAGS 349
#define IDS_KEY_DEFAULT_FIELD_TYPE 350
#define IDS_KEY_DEFAULT_READ_ONLY 351
#define IDS_KEY_DEFAULT_GRID 352
