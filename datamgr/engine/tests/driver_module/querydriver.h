// The state a test reads and sets in the query driver module "dbquery.so" (through its export
// "GetQueryDriverState"). The module serves dBASE III+ tables through the built-in engine's entries
// and runs driver queries over them itself.
#pragma once

#include "datamgr/driverapi.h"

// The module's type code.
inline constexpr WORD kQueryDriverTypeCode = 57;

struct QueryDriverState {
  WORD refuseJoins;     // ExtJoinTrue answers 0
  WORD refuseCounting;  // SearchCount answers kEngineMissingEntry
  SHORT addExprStatus;  // non-zero: ExtAddExpr answers it and adds nothing
  int busyAddExpr;      // ExtAddExpr answers busy this many times first
  int failAddExprCall;  // non-zero: that call of ExtAddExpr (counting from 1) answers kEngineFileError
  WORD refuseUnions;    // ExtAddExpr with a null formula answers kEngineCannotServe
  int liveQueries;      // made by ExtCreate and not yet dropped
  int createCalls;
  int addExprCalls;
  int addJoinCalls;
  int combineCalls;
  int unionCalls;  // ExtAddExpr with a null formula
  int joinTrueCalls;
  int countCalls;
  int searchCalls;    // Search, SearchIdx and their Next entries with the query code
  int deleteCalls;    // DeleteIndex with a query handle
  int lookupJoins;    // ExtAddJoin without a child query
  WORD lastKeyCount;  // entries of the key list the last ExtCreate received (0 for none)
};

using QueryDriverStateProc = QueryDriverState* (*)();
