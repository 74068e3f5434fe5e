// The check of a field's data entry (validation) option against the field.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// The from/to and one-of values must convert for the field and a validation formula must give a
// yes/no value. On success the option becomes the field's (an option that asks for nothing is
// dropped) and the answer is 0; else the id of the message that says what is wrong, the field's
// option left as it was.
WORD CheckValidationOption(FieldDescriptor* field, void* option);
