// The messages of the object tables.
#pragma once

#define IDS_OBJECT_TABLE_DAMAGED 33990
