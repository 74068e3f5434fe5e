// Ids of the value texts' strings (datamgr/fields/fieldvaluetext.rc).
#pragma once

#define IDS_NOT_VALID_TYPE 33255  // "Not valid type"
