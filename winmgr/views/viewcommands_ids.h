// The messages of the view window's own commands.
#pragma once

#define IDS_DELETE_VIEW 32916
#define IDS_DELETE_SWITCHED_VIEW 32920
