// The kernel stand-in: memory handles, files, settings files, code pages and the module's resources.
#pragma once

#include "kernel/atom.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/memory.h"
#include "kernel/profile.h"
#include "kernel/resource.h"
#include "kernel/time.h"
