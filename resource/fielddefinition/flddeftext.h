// The texts of the Field Definition dialog: the Formula / Options column (a calculated field's formula
// and summary, a variable's type and initial value, a Pixelane field's OLE choice, a table field's
// default value and validation rules) and the Data Type editor's list for a database type.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/dataentry.h"
#include "datamgr/fields/validationoptions.h"
#include "user.h"

// The room of an options text, its terminator included.
inline constexpr int kFieldOptionsTextSize = 512;

// A field's flag: its Pixelane values take no OLE objects.
inline constexpr WORD kMarkNoOleObjects = 0x0400;

// Writes the options text of the field into out (kFieldOptionsTextSize bytes); its length.
int FormatFieldOptionsText(DocumentData* document, DWORD fieldId, LPSTR out);

// Joins two option texts with the list separator and a blank into out (kFieldOptionsTextSize bytes),
// either alone when the other is empty or null, each cut so that the whole fits.
void JoinOptionTexts(LPCSTR first, LPCSTR second, LPSTR out);

// "Running Total" for a running summary, then the summary's description; its length.
int DescribeRunningSummary(const FormulaRecordHead* formula, LPCSTR description, LPSTR out, int size);
// "Type: Numeric, Initial Value: '12'" for a variable; its length.
int DescribeVariableOptions(const FieldDescriptor* variable, LPSTR out, int size);

// The description of a calculated field's summary, from the Formula dialog's side once it exists;
// without one a summary has no description. Answers the previous describer.
using SummaryDescriber = int (*)(const DocumentData* document, const FieldDescriptor* field, LPSTR out,
                                 int size);
SummaryDescriber SetSummaryDescriber(SummaryDescriber describer);

// Fills the Data Type editor: "Calculated" and "Variable", then each field type the database type
// offers, each entry with its type name id as item data.
void FillFieldTypeList(HWND list, int typeIndex);
