// Test hook of the drawing layer: fails a chosen region, to stand for a GDI heap too full to make
// one (with sticky every later region fails as well, until the hook is turned off).
//
// Counted are the regions that CreateRectRgn, CreateEllipticRgn, CreateRoundRectRgn, CreatePolygonRgn,
// CreatePolyPolygonRgn and their Indirect forms are about to make, from 1 after each SetRegionFault.
// The failing call answers null and makes nothing. Not for program code.
#pragma once

// n = 0 turns the hook off (the count still runs, so that a test can learn how many regions a run
// makes).
void SetRegionFault(long n, bool sticky);
// Regions asked for since the last SetRegionFault.
long RegionFaultCount();
