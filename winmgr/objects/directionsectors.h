// The nine sectors a line's direction falls in, from straight up to straight down through the right:
// each holds its lower and upper angle (radians) and the four steps its double drawing offsets the two
// strokes by (x and y of the first, x and y of the second, in pixels). Filled once at start-up.
#pragma once

#include "wintypes.h"

struct DirectionSector {
  double lower;
  double upper;
  SHORT steps[4];
};
inline constexpr int kDirectionSectorCount = 9;

// Fills the table; answers 0.
int InitDirectionSectors();
const DirectionSector* DirectionSectors();
// The row an angle falls in (its upper bound belongs to the next row, pi/2 to the last); null
// outside -pi/2 to pi/2 or before the table is filled.
const DirectionSector* DirectionSectorOf(double angle);
