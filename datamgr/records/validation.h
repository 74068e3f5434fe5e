// Validating entered values against a field's validation options (filled in, unique, within a
// range, one of a list, present in another field, a formula that must be true), for one value or a
// whole table record image, and storing a formula's result into a field, which converts, validates
// and stores in one go.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/validationoptions.h"
#include "utils/errreport.h"
#include "wintypes.h"

// The messages of the rules, in the order they are checked ("%s" the field's name).
inline constexpr WORD kValueRequired = 32982;
inline constexpr WORD kValueNotUnique = 32983;
inline constexpr WORD kValueOutOfRange = 32984;
inline constexpr WORD kValueNotInList = 32985;
inline constexpr WORD kValueNotInField = 32986;
inline constexpr WORD kValueInvalid = 32987;

// Checks the value (flag byte, then value) of field fieldNumber (1-based) of the table against its
// options; the formula rule only with a composite record. 0 when it passes, else the message of the
// first rule that fails. The unique and in-existing-field rules search an index, building it first
// when it is missing; when the build or the search fails the rule fails and *failure (when given,
// else 0 there) holds the driver's code, for the caller to report instead of the message.
WORD ValidateFieldValue(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record,
                        SHORT* failure = nullptr);

// Every field of the table's record image (values at their value offsets) that has options, in
// number order: 1 when all pass, else 0 with the error filled for the first that fails (its message
// in both the code and the message word, or the driver's code with message 0), the document, the
// field and the table.
int ValidateTableFields(const BYTE* image, WORD tableId, BYTE* record, ErrorInfo* error);

// Whether the value lies within the range (kind kTextListRange: both bounds inclusive, in either
// order, a blank bound open) or equals an item of the value list, each item converted to the field's
// type first (an item that does not convert fails the check). Texts compare without case, numbers by
// the exact sign of their difference. 1 when it passes.
int CheckRangeOrList(const TextList* list, const FieldDescriptor* field, const BYTE* value);

// Stores the formula's result for the record into the field (fieldId) of the view's pending edit:
// converted to the field's form (a number through its text, so that it is cut as the field shows
// it; a memo as text of at most 255 characters), validated, and saved at once when no edit was
// pending before. 0, 1 when the edit routines refused the record, or a message id for the caller
// to show (32800 without memory for the result). *changed is set when the record changed.
WORD SetFieldToFormula(BYTE* record, DWORD fieldId, const FormulaRecordHead* formula, BOOL* changed);
