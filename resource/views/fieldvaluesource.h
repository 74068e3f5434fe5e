// The value-list drop-down's reader over the data: the distinct values of the list's value field
// through the current view's value-list cache, installed at start-up.
#pragma once

#include "resource/framework/valuelistpaging.h"

// The reader itself (tests install it on their own); the current view's composite record decides
// the filter value.
ValueSource* GetFieldValueSource();
// Makes it the drop-down's reader.
void InstallFieldValueSource();
