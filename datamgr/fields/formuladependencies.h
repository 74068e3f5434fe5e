// The calculation order of a table's fields and the flags of its formulas: each field comes after
// the fields its formula or formula default uses; formulas on a circular chain stay flagged 0x08.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct DependencyOrder {
  std::vector<WORD> order;          // field numbers of the table, dependencies first
  std::vector<bool> visitedFields;  // of the table being ordered
  std::vector<bool> visitedCalc;    // of the calculated fields
};

struct DependencyContext {
  DependencyOrder* state;
  DocumentData* document;
  WORD table;  // the table being ordered
  BOOL circular;
  BOOL summary;
  BOOL simple;
};

// The visitor of one reference (an ExprContext pointing at a DependencyContext); always 0.
SHORT AnalyseFormulaDependencies(BYTE* reference, ExprContext context);
// Clears the formulas' analysis flags and orders every field of the table. 1, 0 for no such table.
int BuildCalculationOrder(DocumentData* document, WORD tableId, std::vector<WORD>* order);
