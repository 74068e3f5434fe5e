// The text, font and format properties of text objects and of the text being edited.
#pragma once

#include "resource/framework/listhelpers.h"

int GetTextObjectProperty(WORD spare, PropQuery* query);
int TextObjectSetter(WORD spare, PropQuery* query);
