// Ids of the database engine's strings in the program's string table (datamgr/engine/datamgr.rc);
// the record and read-only messages the error reporter prepares are declared with the program's messages.
#pragma once

#include "utils/resource_ids.h"

#define IDS_FILTER_DBASE3 258
#define IDS_INDEX_DBASE3 259
#define IDS_INDEX_FILTERS_DBASE3 260
#define IDS_FILTER_DBASE4 261
#define IDS_INDEX_DBASE4 262
#define IDS_INDEX_FILTERS_DBASE4 263
#define IDS_FILTER_FOXPRO 264
#define IDS_INDEX_FOXPRO 265
#define IDS_INDEX_FILTERS_FOXPRO 266
#define IDS_FILTER_TEXT_DELIMITED 267
#define IDS_FILTER_SHEETRIX 268
#define IDS_FILTER_QUERY 270
#define IDS_JOIN_FIELD_CHANGE 55552
#define IDS_COPY_STOP 55568
#define IDS_COPY_SKIP 55569
#define IDS_COPY_SKIP_ALL 55570
#define IDS_COPY_DUPLICATE_KEY 55571
#define IDS_COPY_DUPLICATES_LEFT_OUT 55572
#define IDS_KEY_NOT_UNIQUE 55573
#define IDS_COPY_UNCONVERTIBLE 55574
#define IDS_COPY_UNCONVERTED_COUNT 55575
#define IDS_COPY_MEMO_NOT_WRITTEN 55576
#define IDS_SERVER_NO_UNIQUE_INDEX 55644
#define IDS_SERVER_MULTI_TABLE_VIEW 55645
#define IDS_FIELD_NAME_QUOTES 60523
#define IDS_FIELD_NAME_TOO_LONG 60524
#define IDS_FIELD_NAME_EMPTY 60525
