// A field's data-entry option (its automatic default value) checked against the field it is to serve:
// a serial number needs a text or number field its starting number fits, the current date a date or
// text field, the current time a time or text field, a fixed value must convert to the field's type
// and a formula must give the field's type (or any type for a text field).
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// 0 when the option suits the field, which then holds it (an earlier option of the field, unless the
// same block, is freed; a null option removes it); else the message id of the fault, the field left
// as it was. The field's value size is worked out again from its type and length first.
WORD ValidateAutoEnterOption(DefaultValueHead* option, FieldDescriptor* field);
