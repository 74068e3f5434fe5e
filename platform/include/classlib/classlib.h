// The class-library stand-in: objects with run-time class records, exceptions, strings and
// collections.
#pragma once

#include "classlib/coll.h"
#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/object.h"
