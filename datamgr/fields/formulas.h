// The program's side of the formula language: compiled formula records, the context handed with every
// call into the formula library, the names of fields while a formula is parsed and written back as
// text, and the three ways table, field and formula names are quoted.
//
// A formula is never stored as text: its text is made again from the code whenever it is shown.
#pragma once

#include <cstdint>

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

// A compiled formula: the 14-byte head, the code, then the running-summary area (one pool block).
using FormulaRecord = FormulaRecordHead;

// The flags word of a formula record: bit 3 marks a formula on a circular chain of references.
inline constexpr WORD kFormulaCircular = kFormulaUnderAnalysis;

inline constexpr WORD kFormulaCodeRoom = 1024;

// Reference modes of a FormulaContext. In single-table mode a reference carries the field's 0-based
// index within the context table in its low word and 0 in its high word.
inline constexpr WORD kDocumentReferences = 0;
inline constexpr WORD kSingleTableMode = 1;

// Special field ids of formulas.
inline constexpr DWORD kSequenceParameterId = 0x55555555;  // the sequence number of a plan step
inline constexpr DWORD kSampleFieldId = MakeFieldId(kNoTableAlt, 0);
inline constexpr WORD kAnyTable = 0xFFFF;

// Handed to every parse, display and evaluation call and passed back to the callbacks unchanged.
struct FormulaContext {
  DocumentData* document;
  WORD table;
  WORD mode;
  BYTE* record;  // the composite record being evaluated, or null
};
// The context of AccumulateJoinSummary: the formula whose running summaries grow.
struct SummaryFormulaContext {
  FormulaContext base;
  FormulaRecord* formula;
};

inline ExprContext ToExprContext(const FormulaContext* context) {
  return reinterpret_cast<ExprContext>(context);
}
inline const FormulaContext* FromExprContext(ExprContext context) {
  return reinterpret_cast<const FormulaContext*>(context);
}
inline FormulaCode* FormulaCodeOf(FormulaRecord* formula) {
  return reinterpret_cast<FormulaCode*>(formula) + kFormulaHeadSize;
}
inline const FormulaCode* FormulaCodeOf(const FormulaRecord* formula) {
  return reinterpret_cast<const FormulaCode*>(formula) + kFormulaHeadSize;
}
// The field id a reference of code compiled in the context's mode stands for (inline: every fetch of
// a formula's value asks).
inline DWORD ContextFieldId(const FormulaContext* c, DWORD id) {
  if (c && c->mode == kSingleTableMode && FieldTable(id) == 0)
    return MakeFieldId(c->table, static_cast<WORD>(FieldNumber(id) + 1));
  return id;
}

// Status of CompileFormula when the record cannot be allocated ("Not enough memory ...").
inline constexpr int kFormulaNoMemory = 32800;

// Compiles the text against the document: 0 with a new record of the document's pool in *out (null
// on any failure), the library's code (-2000 when the code needs more than 1024 bytes), or 32800.
int CompileFormula(LPCSTR text, DocumentData* document, WORD table, WORD mode, FormulaRecord** out);

// While non-zero, every name the parser asks about resolves to this field id.
void SetForcedFieldId(DWORD fieldId);
DWORD GetForcedFieldId();

// The library's name callback (FieldLookupProc) over a FormulaContext: 0 with the field, -3 for an
// unknown table, -2 for an unknown, ambiguous or (single-table mode) foreign field. Unqualified names
// are calculated fields and variables first, then the tables in order; a name in two tables is none.
SHORT ResolveFormulaFieldName(LPCSTR tableName, LPCSTR fieldName, DWORD* fieldId, WORD* valueType,
                              WORD* length, WORD* caseSensitive, ExprContext context);

// The formula of the field, null when the field does not exist or has none.
FormulaRecord* GetFieldFormulaRecord(const DocumentData* document, DWORD fieldId);

// Case rule of a field: a table's by its database type, a calculated field's or summary key's by its
// formula. *flag becomes 1 or 0.
void IsFieldCaseSensitive(const FormulaContext* context, WORD* flag, DWORD fieldId);

// Wraps the name in double quotes (in place) when it holds a blank, apostrophe, < > = + - / * ( ) , .
// or tab, or only digits; inner quotes are left as they are. The buffer holds kFieldNameRoom + 2
// bytes at least. 0.
SHORT QuoteFormulaName(LPSTR name);
// The keyword of the no-field id and the name of the sample field, from the string table.
LPCSTR NoFieldKeyword();
LPCSTR SampleFieldName();
// Whether the name is the no-field keyword (any letter case, at most 32 characters compared).
bool IsNoFieldKeyword(LPCSTR name);

// Status codes of NormaliseFormulaName.
inline constexpr SHORT kFormulaNameEmpty = -5011;
inline constexpr SHORT kFormulaNameTooLong = -5012;
inline constexpr SHORT kFormulaNameUnclosed = -5013;
inline constexpr SHORT kFormulaNameBadCharacter = -5014;
// A name typed in a formula as stored names compare: a good quoted name loses its quotes. 0 or one
// of the codes above, the text left as it was on failure.
SHORT NormaliseFormulaName(LPSTR name);

// --- Formula text ---------------------------------------------------------------------------------

// Flags of FormatFieldReference.
inline constexpr WORD kReferenceQualify = 0x01;
inline constexpr WORD kReferenceNoTable = 0x02;
inline constexpr WORD kReferenceQuoteAll = 0x04;
inline constexpr WORD kReferenceQuoteSyntax = 0x08;
// Room of the library's name buffer for one reference.
inline constexpr WORD kReferenceTextRoom = 180;

// Writes a field reference as formula text into out (size bytes, the text cut to fit); its length.
// The document's side of FormatFieldReference (utils/fieldservices.h).
int FormatDocumentFieldReference(const DocumentData* document, DWORD fieldId, LPSTR out, int size,
                                 WORD flags);
// The library's display callback (FieldNameProc) over a FormulaContext. 0.
SHORT WriteFormulaFieldName(DWORD fieldId, LPSTR text, ExprContext context);
// EXPRDISPLAY of the code in the context (document, table, mode).
SHORT ExpressionToText(const FormulaCode* code, DocumentData* document, WORD table, WORD mode, WORD* capacity,
                       LPSTR out);
// ExpressionToText of the record's code (what follows its header), the other arguments as given.
SHORT FormulaRecordToText(const FormulaRecord* formula, DocumentData* document, WORD table, WORD mode,
                          WORD* capacity, LPSTR out);
// The text of the formula in a new heap block (free with FreeFormulaText); null on a library error;
// kFormulaTextNoMemory after the memory message when memory fails.
LPSTR GetFormulaText(const FormulaRecord* formula, DocumentData* document, WORD table, WORD mode);
inline LPSTR const kFormulaTextNoMemory = reinterpret_cast<LPSTR>(~std::uintptr_t{0});
void FreeFormulaText(LPSTR text);
// How many times GetFormulaText grew its buffer in its last call (for the tests of its rounds).
WORD GetFormulaTextRounds();

// The record's result type and length worked out again from its code, as a compile sets them (a
// memo result is 2 bytes long: its slot holds a handle); unchanged when the code does not type. 0 or
// the library's status.
SHORT RetypeFormulaRecord(FormulaRecord* formula);

// 1 when the two records hold the same compiled formula (the summary marks of the dependency pass
// left out, so a fresh compile matches a field's formula).
int SameCompiledFormula(const FormulaRecord* a, const FormulaRecord* b);

// The date as "YYYYMMDD" (8 characters and a zero); eight blanks for a blank or out-of-range date.
void DateKeyText(LONG date, LPSTR out);

// Where FormatDateNumber and FormatTimeNumber get the text of a value in a display format from (the
// field display's formatter, registered by the display code): text written into out, its length.
using ValueFormatProc = int (*)(LPSTR out, int size, const BYTE* slot, const FieldDescriptor* field,
                                WORD format);
ValueFormatProc SetValueFormatter(ValueFormatProc formatter);
// A date or time number as text in the display format, as a field of that type without options shows
// it; the length.
int FormatDateNumber(LPSTR out, int size, LONG date, WORD format);
int FormatTimeNumber(LPSTR out, int size, LONG time, WORD format);
