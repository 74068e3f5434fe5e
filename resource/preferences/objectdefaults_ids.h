// Ids of the settings keys of the defaults for new view objects: the named styles build their
// "Normal" style from the same keys, so they are the style values' own (datamgr/styles/styles_ids.h).
#pragma once

#include "datamgr/styles/styles_ids.h"
