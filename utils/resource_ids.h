// Ids of the program's string table (utils/utils.rc), shared by the script and the code.
#pragma once

#define IDS_JOIN_AND 163
#define IDS_JOIN_OR 164
#define IDS_DEFAULT_MACRO_NAME 405
#define IDS_TAG_DATE 640
#define IDS_TAG_PAGE 641
#define IDS_TAG_TIME 642
#define IDS_WORD_SKIP_SET 8802
#define IDS_PRODUCT_TITLE 32768
#define IDS_INTERNAL_ERROR 32769
#define IDS_INTERNAL_ERROR_RESOURCES 32770
#define IDS_MEMORY_FAILED 32800
#define IDS_MEMORY_LOW 32801
#define IDR_BIT_COUNTS 26996
