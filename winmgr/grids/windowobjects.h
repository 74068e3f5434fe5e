// The lightweight window objects the grids and the assistants' sample windows are built of: a tree of
// rectangles drawn into one real window. Not built yet: the base record is empty, and nothing makes
// one.
#pragma once

struct mmBaseWin {};
