// The formula library VELQEXPR (libvelqexpr.so): its exports and the records it shares with its host.
//
// The library parses, checks, evaluates and displays formulas and converts and formats numbers,
// dates, times and booleans. It calls back into its host only through the procedures the host hands
// it: the three slots of ExprHostProcs and the callbacks that single calls take. Exports return a
// 16-bit status (0 success, negative codes below) or their value and never show a message.
#pragma once

#include "wintypes.h"

#ifdef __cplusplus
#define EXPR_EXTERN_C extern "C"
#else
#define EXPR_EXTERN_C
#endif
#define EXPRAPI EXPR_EXTERN_C __attribute__((visibility("default")))

// Status codes.
#define EXPR_OK 0
#define EXPR_ERR_AGAIN (-1)         // EXPRINIT again without reuse; code without a header
#define EXPR_ERR_MEMORY (-1000)     // out of memory
#define EXPR_ERR_NOROOM (-2000)     // a buffer, the text pool or the text slots are full
#define EXPR_ERR_ARGCOUNT (-2001)   // wrong number of arguments to a built-in function
#define EXPR_ERR_SYNTAX (-2002)     // not a formula
#define EXPR_ERR_MALFORMED (-2003)  // malformed code; blank or invalid date for a picture
#define EXPR_ERR_FIELD (-2004)      // a field reference could not be resolved or fetched
#define EXPR_ERR_STACK (-2005)      // more than 120 values stacked
#define EXPR_ERR_NOSUMAREA (-2006)  // a summary function where no summary area was asked for
#define EXPR_ERR_SUMCODE (-2007)    // malformed summary code
#define EXPR_ERR_FUNCNAME (-2008)   // unknown function name
#define EXPR_ERR_SUMFIELD (-2009)   // a field outside the summary function's arguments
#define EXPR_ERR_RESOURCE (-2010)   // a resource is missing (or the settings block failed) at EXPRINIT
#define EXPR_ERR_SECONDSUM (-2011)  // a second summary function in one formula
#define EXPR_ERR_NOTFIELD (-3001)   // GETSORTFIELD: the entry is not a bare field reference
// The answer of an export whose work this build of the library does not carry yet.
#define EXPR_ERR_UNAVAILABLE EXPR_ERR_AGAIN

// Value types.
#define EXPR_NUMBER 0
#define EXPR_TEXT 1
#define EXPR_DATE 2
#define EXPR_TIME 3
#define EXPR_MEMO 4
#define EXPR_BOOLEAN 5

#define EXPR_FUNCTION_COUNT 86
#define EXPR_BLANK_DATE (-1)
#define EXPR_BLANK_TIME (-1)

// The value handed through to the host's callbacks (its document record, a window, ...).
using ExprContext = LPARAM;

// Compiled formula code: a run of bytes in postfix order ended by the byte 0.
using FormulaCode = BYTE;

// One cell of the value stack.
struct ValueText {
  LPSTR chars;
  WORD length;  // without the terminating zero
  SHORT slot;   // text-slot index, -1 when the pool does not own the characters
};
struct ValueCell {
  union {
    double number;
    ValueText text;
    LONG day;   // date or time
    WORD flag;  // boolean
  } value;
  WORD type;
  WORD blank;
};

// The result of EXPREVAL; address points into library memory until the next library call.
struct EvalResult {
  WORD length;
  WORD type;
  LPVOID address;
  WORD blank;
};

// An expression list: one movable global block, locked while it exists, whose address is the list.
// The entry table is followed by the codes of the entries; an empty list is the header alone
// (offsetof(ExprList, entries) bytes, the handle being pointer-sized).
struct ExprListEntry {
  WORD codeOffset;  // from the start of the block
  WORD valueType;
  WORD keyLength;
  WORD codeLength;
  WORD ascending;
};
struct ExprList {
  HGLOBAL handle;
  WORD size;
  WORD reserved;
  WORD count;
  ExprListEntry entries[1];
};

// Resolves a field name while parsing; 0 when the field is known.
typedef SHORT (*FieldLookupProc)(LPCSTR tableName, LPCSTR fieldName, DWORD* fieldId, WORD* valueType,
                                 WORD* length, WORD* caseSensitive, ExprContext context);
// A memo value as a FieldValueProc hands it over.
struct ExprMemoValue {
  LPSTR text;    // stays valid until the evaluation ends
  DWORD length;  // 65536 or more fails; a zero at the end is not counted
};
// Fetches a field's value for evaluation; 0 on success. Always writes blank. The destination is, by
// the reference's type: for a number, date, time or boolean the address of a pointer to the 8, 4, 4
// or 2 value bytes to write; for a text the address of a pointer to a reserve of the field's length
// plus one bytes to write the text and a zero into (or to point at a zero-terminated text of the
// host's own); for a memo an ExprMemoValue to fill. The procedure cannot see the reference's type
// byte, so code from a document should have its references checked against the fields (EXPRFINDFLD)
// as well as by ExprCheckCode before it runs.
typedef SHORT (*FieldValueProc)(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context);
// Visits the 7 operand bytes of a field reference; non-zero stops the walk.
typedef SHORT (*FieldVisitProc)(BYTE* reference, ExprContext context);
// Writes a field's name as formula text into a 180-byte buffer; 0 on success.
typedef SHORT (*FieldNameProc)(DWORD fieldId, LPSTR text, ExprContext context);
// Sets flag non-zero when comparisons on the field respect case.
typedef void (*FieldCaseProc)(DWORD fieldId, WORD* flag, ExprContext context);

// The three host procedures, null until the host sets them.
typedef SHORT (*LastRecordProc)(ExprContext context);
typedef SHORT (*TableRelationProc)(WORD tableId, DWORD fieldId, WORD* table);
typedef FormulaCode* (*FieldCodeProc)(DWORD fieldId);
struct ExprHostProcs {
  LastRecordProc isLastRecord;       // slot 0
  TableRelationProc isTableRelated;  // slot 1
  FieldCodeProc fieldCode;           // slot 2
};

// The settings block handed out by EXPRINIT. The host fills the international fields (thousandSep
// to dateSep) before it parses or converts anything and reads the rest. The name arrays and their
// texts lie in the same block behind the record.
struct ExprSettings {
  LPSTR* funcNames;        // 86 names in function-index order, then null
  LPSTR* monthNames;       // 12
  LPSTR* monthShortNames;  // 12
  LPSTR* dayNames;         // 7, Sunday first
  LPSTR* dayShortNames;    // 7
  LPSTR* ordNumbers;       // "1st" .. "4th"
  LPSTR* ordWords;         // "First" .. "Fourth"
  LPSTR* operatorWords;    // "and", "not", "or", then null
  char thousandSep;
  char decimalSep;
  char listSep;
  WORD timeForm;  // 0 12-hour clock, otherwise 24-hour
  char timeSep;
  char morningSuffix[9];
  char afternoonSuffix[9];  // with the 24-hour clock the suffix of every time
  WORD hourLeadingZero;
  WORD monthLeadingZero;
  WORD dayLeadingZero;
  WORD fourDigitYear;
  WORD dateOrder;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char dateSep;
  char trueWord[15];
  char falseWord[15];
  WORD trueWordLength;
  WORD falseWordLength;
  const SHORT* argCounts;    // per function, -1 for a variable count
  const WORD* summarySizes;  // per function, bytes of summary state (0: not a summary function)
  BYTE bitCounts[256];       // set bits of each byte value
  ExprHostProcs hostProcs;
  char formatLetters[13];  // date-picture letters, 0 where the library has none
};

#define EXPR_DATE_MDY 0
#define EXPR_DATE_DMY 1
#define EXPR_DATE_YMD 2

// The start of a value descriptor (CONVERTVAL): the program's field descriptors begin this way.
struct ExprValueDesc {
  WORD type;
  WORD length;    // text width in bytes for a text target
  WORD decimals;  // for reading numbers
};

// Library frame.
EXPRAPI SHORT WEP(WORD reason);
EXPRAPI SHORT EXPRINIT(HINSTANCE host, ExprSettings** settings, ExprHostProcs** hostProcs, WORD reuse);
EXPRAPI SHORT EXPREXIT();
// The export with the given ordinal (1 to 52), null for any other: for hosts that bind by ordinal.
EXPRAPI void* ExprProcByOrdinal(WORD ordinal);

// Parsing, type checking and evaluation.
EXPRAPI SHORT EXPRPARSE(LPCSTR text, WORD* size, FormulaCode* code, FieldLookupProc lookup, WORD* summarySize,
                        WORD* span, ExprContext context);
EXPRAPI SHORT EXPRTYPE(const FormulaCode* code, WORD* type, WORD* size);
// Checks length bytes of code that come from outside the library (a document) before any other call
// walks them: every opcode, operand and function index, the values each instruction takes, and the
// end byte as the last of the bytes. 0 when sound; EXPR_ERR_MALFORMED, or EXPR_ERR_STACK when more
// than 120 values would be stacked. Exported by name only.
EXPRAPI SHORT ExprCheckCode(const FormulaCode* code, DWORD length);
EXPRAPI SHORT EXPREVAL(const FormulaCode* code, EvalResult* result, FieldValueProc fields, LPVOID summaryArea,
                       ExprContext context);

// Field queries, display and case sensitivity.
EXPRAPI SHORT EXPRUSESFLD(const FormulaCode* code, DWORD fieldId);
EXPRAPI SHORT EXPRFINDFLD(FormulaCode* code, FieldVisitProc visit, ExprContext context);
EXPRAPI SHORT EXPRFINDFLDSPECIAL(FormulaCode* code, FieldVisitProc visit, ExprContext context);
EXPRAPI SHORT EXPRISCASESENS(const FormulaCode* code);
EXPRAPI SHORT EXPRSETCASE(FormulaCode* code, FieldCaseProc procedure, ExprContext context);
EXPRAPI SHORT EXPRDISPLAY(const FormulaCode* code, WORD* size, LPSTR text, FieldNameProc names,
                          ExprContext context);

// Expression lists, keys and value comparison.
EXPRAPI SHORT EXPRCREATES(ExprList** list);
EXPRAPI SHORT EXPRDELS(ExprList* list);
EXPRAPI SHORT EXPRADDS(const FormulaCode* code, WORD codeLength, WORD valueType, WORD keyLength,
                       WORD ascending, ExprList** list);
EXPRAPI SHORT EXPRDELPARTS(ExprList* list, WORD index);
EXPRAPI WORD EXPRSIZES(const ExprList* list);
EXPRAPI SHORT EXPRCMPS(const ExprList* a, const ExprList* b);
EXPRAPI SHORT EXPRUSESFLDS(const ExprList* list, DWORD fieldId);
EXPRAPI SHORT EXPRFINDFLDS(ExprList* list, FieldVisitProc visit, ExprContext context);
EXPRAPI SHORT EXPRSETCASES(ExprList** list, FieldCaseProc procedure, ExprContext context);
// The context of EXPREXTRACTS points at the host's record whose first 16-bit word is its table count.
EXPRAPI SHORT EXPREXTRACTS(const ExprList* list, WORD tableId, ExprList** newList, BYTE** tableMap,
                           ExprContext context);
EXPRAPI SHORT EXPREVALS(const ExprList* list, FieldValueProc fields, ExprContext context, BYTE** key);
EXPRAPI SHORT EXPRCMPVALS(const BYTE* a, const BYTE* b, const ExprList* list);
EXPRAPI SHORT CMPVALUES(const BYTE* a, const BYTE* b, WORD valueType, WORD caseSensitive);
EXPRAPI SHORT EXPRCONVERTVALS(const BYTE* key, BYTE* newKey, const ExprList* source, const ExprList* target);
EXPRAPI SHORT GETSORTFIELD(const ExprList* list, DWORD* fieldId, WORD* ascending, WORD index);

// Running summaries.
EXPRAPI SHORT EXPRSUMINIT(const FormulaCode* code, LPVOID area);
EXPRAPI SHORT EXPRSUMINC(const FormulaCode* code, FieldValueProc fields, LPVOID area, ExprContext context);
EXPRAPI SHORT EXPRSUMDEC(const FormulaCode* code, FieldValueProc fields, LPVOID area, ExprContext context);
// A host that adds many records to the same code may keep the plan of its summary calls and skip
// the comparison of the code with the plan's at every record. The plan serves the code as it was
// when planned, never reading it again: the host must drop it once any of the *planned bytes from
// the code's start is changed (compiled again in place, a block reused). 0 with the plan; for
// damaged code EXPR_ERR_SUMCODE and no plan (EXPRSUMINC then reports how far it goes); -2000
// without memory. Exported by name only.
struct ExprSummaryPlan;
EXPRAPI SHORT ExprPlanSummaries(const FormulaCode* code, ExprSummaryPlan** plan, WORD* planned);
// EXPRSUMINC through a kept plan: the same states and statuses as EXPRSUMINC on the planned code.
EXPRAPI SHORT ExprAccumulatePlan(const ExprSummaryPlan* plan, FieldValueProc fields, LPVOID area,
                                 ExprContext context);
EXPRAPI void ExprFreeSummaryPlan(ExprSummaryPlan* plan);

// Value encodings and conversions. A date is a day number (1 January of year 1 is day 1), a time
// hundredths of a second since midnight; -1 is blank for both.
EXPRAPI LONG TODATE(WORD year, WORD month, WORD day);
EXPRAPI SHORT CONVDATE(LONG date, WORD* year, WORD* month, WORD* day);
EXPRAPI LONG TOTIME(WORD hours, WORD minutes, WORD seconds, WORD hundredths);
EXPRAPI WORD CONVTIME(LONG time, WORD* hours, WORD* minutes, WORD* seconds, WORD* hundredths);
EXPRAPI LONG ATODATE(LPCSTR text, WORD* status);
EXPRAPI void DATETOA(LONG date, WORD size, LPSTR buffer, WORD* status);
EXPRAPI LONG ATOTIME(LPCSTR text, WORD* status);
EXPRAPI void TIMETOA(LONG time, WORD size, WORD form, LPSTR buffer, WORD* status);
EXPRAPI WORD ATOBOOL(LPCSTR text);
EXPRAPI void BOOLTOA(WORD flag, LPSTR buffer, WORD size);
EXPRAPI double ATODOUBLE(LPCSTR text, WORD width, SHORT decimals, WORD* status);
EXPRAPI void DOUBLETOA(double value, WORD size, LPSTR buffer);
EXPRAPI SHORT CONVERTVAL(const ExprValueDesc* source, WORD blank, const void* value,
                         const ExprValueDesc* target, WORD* status, LPVOID buffer);

// Number and date pictures.
EXPRAPI SHORT EXPRFMTCVT(FormulaCode* code, WORD flag);
EXPRAPI WORD CONVNUMFMTFRM(LPSTR picture);
EXPRAPI WORD CONVDATEFMTFRM(LPSTR picture);
EXPRAPI WORD NUMFORMAT(LPCSTR picture, double value, LPSTR output);
EXPRAPI LPSTR NUMFMTMAXDIGIT(LPSTR picture, WORD* length);
EXPRAPI SHORT DATEFORMAT(LPCSTR picture, LONG date, DWORD room, LPSTR output);

// Text services of the built-in functions.
EXPRAPI WORD MAKESOUND(LPCSTR text, LPSTR code);
EXPRAPI WORD CMPLIKE(LPCSTR text, LPCSTR pattern);
EXPRAPI WORD CMPPREFIX(LPCSTR first, WORD firstBlank, LPCSTR second, WORD secondBlank, WORD caseSensitive,
                       WORD inside);
