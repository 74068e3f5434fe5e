#include "datamgr/styles/namedstyles.h"

namespace {

StyleArraySlotLookup g_lookup = nullptr;

}  // namespace

StyleArraySlotLookup SetStyleArraySlotLookup(StyleArraySlotLookup lookup) {
  const StyleArraySlotLookup previous = g_lookup;
  g_lookup = lookup;
  return previous;
}

RStyleArray** GetStyleArraySlot(BOOL documentStyles, DocumentData* document) {
  return g_lookup ? g_lookup(documentStyles, document) : nullptr;
}
