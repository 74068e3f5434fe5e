#include "datamgr/engine/filetypes.h"

// The formats come with import and export; until then the table ends with the driver types.
SHORT RegisterFileTypes() {
  return 0;
}
