// Ids of the style values' strings (datamgr/styles/styles.rc), shared by the script and the code.
#pragma once

// The line width new objects and borders take ("iDefaultPenWidth"); the Preferences dialog saves it
// with the other defaults of new objects.
#define IDS_KEY_DEFAULT_PEN_WIDTH 339
