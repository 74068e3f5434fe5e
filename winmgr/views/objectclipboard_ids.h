// The messages of pasting and restoring design objects.
#pragma once

#define IDS_PASTE_OBJECT_FAILED 8110
