// A find run as a query by the table's driver. Until it is built it declines, so the find driver
// goes on to the table's indexes and the record pass.
#include "datamgr/records/findstrategies.h"

SHORT FindThroughDriverQuery(const FindStrategyArgs*) {
  return kStrategyDeclined;
}
