// The window layer: window classes, the window tree, messages, painting, timers, focus and input.
#pragma once

#include "gdi.h"
#include "kernel/atom.h"     // IWYU pragma: export
#include "kernel/time.h"     // IWYU pragma: export
#include "user/clipboard.h"  // IWYU pragma: export
#include "user/controls.h"   // IWYU pragma: export
#include "user/dialog.h"     // IWYU pragma: export
#include "user/extension.h"  // IWYU pragma: export
#include "user/input.h"      // IWYU pragma: export
#include "user/mdi.h"        // IWYU pragma: export
#include "user/menu.h"       // IWYU pragma: export
#include "user/message.h"    // IWYU pragma: export
#include "user/messages.h"   // IWYU pragma: export
#include "user/metrics.h"    // IWYU pragma: export
#include "user/misc.h"       // IWYU pragma: export
#include "user/paint.h"      // IWYU pragma: export
#include "user/screen.h"     // IWYU pragma: export
#include "user/scroll.h"     // IWYU pragma: export
#include "user/testing.h"    // IWYU pragma: export
#include "user/window.h"     // IWYU pragma: export
