// Whether a table lies on the join path between two others in a document.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// 1 when b is met walking from c toward root r through the join matrix (c itself never counts; r
// does), else 0; 0 without a matrix.
int IsOnJoinPath(const DocumentData* document, WORD r, WORD b, WORD c);
