// The class library's collections: arrays, lists and maps.
#pragma once

#include "classlib/array.h"
#include "classlib/list.h"
#include "classlib/map.h"
#include "classlib/plex.h"
