/*
 * Cuts the right half-circle, from -pi/2 to pi/2, into adjoining sectors and finds the one holding
 * a given angle. InitDirectionSectors scales the constant fractions by kPi into one shared table,
 * which the other two functions hand out by pointer, so it has to run before them.
 */
#include "winmgr/objects/directionsectors.h"

namespace {

constexpr double kPi = 3.1415926535;
// The ten bounds as fractions of pi.
constexpr double kBounds[kDirectionSectorCount + 1] = {-1.0 / 2, -3.0 / 8, -7.0 / 24, -5.0 / 24, -1.0 / 8,
                                                       1.0 / 8,  5.0 / 24, 7.0 / 24,  3.0 / 8,   1.0 / 2};
constexpr SHORT kSteps[kDirectionSectorCount][4] = {{-1, 0, 1, -1}, {-1, 1, 1, -1}, {-1, 1, 0, -1},
                                                    {0, 1, 0, -1},  {0, 1, -1, -1}, {1, 1, -1, -1},
                                                    {1, 1, -1, 0},  {-1, 0, 1, 0},  {0, 0, 0, 0}};

DirectionSector sectors[kDirectionSectorCount];

}  // namespace

int InitDirectionSectors() {
  for (int i = 0; i < kDirectionSectorCount; ++i) {
    sectors[i].lower = kPi * kBounds[i];
    sectors[i].upper = kPi * kBounds[i + 1];
    for (int k = 0; k < 4; ++k) sectors[i].steps[k] = kSteps[i][k];
  }
  return 0;
}

const DirectionSector* DirectionSectors() {
  return sectors;
}

const DirectionSector* DirectionSectorOf(double angle) {
  // Angle 0 lies between -pi/8 and pi/8, so it answers row 4 with the steps 0, 1, -1, -1.
  for (int i = 0; i < kDirectionSectorCount; ++i)
    if (angle >= sectors[i].lower && angle < sectors[i].upper) return &sectors[i];
  if (angle == sectors[kDirectionSectorCount - 1].upper) return &sectors[kDirectionSectorCount - 1];
  return nullptr;
}
