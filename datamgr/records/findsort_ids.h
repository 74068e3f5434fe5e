// Ids of the find-and-sort strings (datamgr/records/findsort.rc).
#pragma once

#define IDS_FIND_NO_RECORDS 33008  // "No records found.  Do you want to Find Again?"
#define IDS_FIND_SORT_FAILED 33017
// A find needing more condition groups or summary key groups than a plan holds; also its status.
#define IDS_FIND_TOO_MANY_GROUPS 33019
// A report's break field whose values the view's sort does not keep together.
#define IDS_GROUPS_NOT_TOGETHER 55593
