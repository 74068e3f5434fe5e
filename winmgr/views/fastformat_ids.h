#pragma once

// The paint brush the pointer shows while Fast Format holds a style to apply.
#define IDCUR_FAST_FORMAT 18
