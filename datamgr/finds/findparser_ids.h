// Ids of the find parser's strings (datamgr/finds/findparser.rc): the words of find texts, which
// the user types and a translation may change, and the builder's message.
#pragma once

#define IDS_FIND_NOT_EQUAL 51        // "<>"
#define IDS_FIND_AT_MOST 52          // "<="
#define IDS_FIND_AT_LEAST 53         // ">="
#define IDS_FIND_LESS 58             // "<"
#define IDS_FIND_GREATER 59          // ">"
#define IDS_FIND_EQUAL 60            // "="
#define IDS_FIND_ANY_RUN 9980        // "*"
#define IDS_FIND_ANY_ONE 9981        // "?"
#define IDS_FIND_AND 9982            // "&"
#define IDS_FIND_RANGE_LONG 9983     // "..."
#define IDS_FIND_RANGE_SHORT 9984    // ".."
#define IDS_FIND_FORMULA_VALUE 9986  // "@"
#define IDS_FIND_CASE_MARK 9987      // "!"
#define IDS_FIND_SOUNDS_LIKE 9988    // "~"
#define IDS_FIND_IF 9989             // "if"
#define IDS_FIND_TOO_MANY_TABLES 33018
