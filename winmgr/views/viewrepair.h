// A document's views brought in line with its tables after tables, joins or fields changed: a view
// over a table that went leaves the document (which keeps a view: when it was the only one a default
// form comes first), and the others lose what no longer holds: sort and grouping keys on fields that
// went, fields an object can no longer show, band breaks on fields a band cannot group by, and
// repeating panels over tables that went, with their objects.
#pragma once

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Runs inside the pass that prunes the document's references (whose visitor prunes the key lists),
// after the layouts took their tables' new ids. Every window showing a removed view shows the
// document's first remaining one. 1 when the view the current view window showed was replaced.
int RepairViewsAfterTableChange(DocumentData* document);

// What a close of the table would do to the document's views: the names of those it deletes (the
// table is their main table) and of those that lose repeating panels over it.
void ListViewsOfTable(DocumentData* document, WORD table, std::vector<std::string>* deleted,
                      std::vector<std::string>* stripped);
