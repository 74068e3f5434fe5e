// Ids of the style values' strings (datamgr/styles/styles.rc), shared by the script and the code.
#pragma once

// The settings keys of what new objects and the "Normal" style take (the Preferences dialog saves
// them): colours, the line width, the two fonts, borders, label position, the field defaults and the
// design grid.
#define IDS_KEY_DEFAULT_FILL_COLOR 335
#define IDS_KEY_DEFAULT_PEN_COLOR 336
#define IDS_KEY_DEFAULT_TEXT_COLOR 337
#define IDS_KEY_DEFAULT_SHADOW_COLOR 338
#define IDS_KEY_DEFAULT_PEN_WIDTH 339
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

// The names of named styles: the document's first style, a copy ("%s": the style copied), a new
// style before it is made unique.
#define IDS_STYLE_NORMAL 307
#define IDS_STYLE_COPY_OF 308
#define IDS_STYLE_NEW_NAME 317
// A named style whose parent is missing or lies on its own chain ("%s": the style).
#define IDS_STYLE_PARENT_REPAIRED 33392

// The program-wide named styles' templates.
#define IDR_STYLE_TEMPLATES 26300
