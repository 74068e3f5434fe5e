// The field type a type name of the dialogs' type lists stands for (the inverse of
// GetFieldTypeNameId), and whether a database type offers a field type.
#pragma once

#include "wintypes.h"

struct DatabaseType;
struct FieldDescriptor;

// For a type name id (144 Numeric ... 152 Variable): clears the template's flag word and sets its
// type; Calculated and Variable keep the type it had. 0, or kNoTypeName for any other id (the
// template then untouched).
int SetFieldTypeFromNameId(int nameId, FieldDescriptor* field);

// Nonzero when the database type offers fields of the value type (0 number ... 7).
BOOL TypeOffersFieldType(const DatabaseType& type, WORD fieldType);
