// The form letter's text placed on a new view: one text object over the letter's body, opened for
// typing, into which the letter's parts type their paragraphs.
#pragma once

#include "resource/assistants/letterparts.h"

// The letter's text object over the rectangle (view units against the body) on the current view,
// open for typing; its index, 0 when none was made.
WORD PlaceLetterBody(const LONG rect[4], LONG style);
// Installs the letter parts' host.
void InstallLetterPlacing();
