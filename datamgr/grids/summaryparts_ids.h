// Ids of the summary parts' strings (datamgr/grids/summaryparts.rc).
#pragma once

#define IDS_SUMMARY_TOTAL 8789  // "Total"
