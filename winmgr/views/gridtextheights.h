// The height of a style's text as the grids lay their rows out.
#pragma once

#include "datamgr/grids/gridparts.h"
#include "wintypes.h"

// The font's text height (its metrics' height, internal leading included) in twips: on the view's
// text reference DC when it is mapped, else on a screen DC mapped to twips. The font's own size when
// no DC can be had.
DWORD MeasureStyleTextHeight(const RTextStyle& style);
// Makes MeasureStyleTextHeight the grid parts' measure of a style's text.
void InstallGridTextHeights();
