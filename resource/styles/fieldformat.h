// The display format of a field or text object: the "Field Format" dialog over a copy of the format,
// and the editing of an object's format number in the current document's list of formats.
#pragma once

#include "resource/styles/displayformats.h"
#include "resource/styles/fieldformat_ids.h"
#include "user.h"

// A format block: its total size (0 = no format), the offset in the code of the placeholder field
// "X" (0xFFFF none), then the compiled code.
inline constexpr WORD kFormatBufferSize = 1028;
inline constexpr WORD kFormatHeaderSize = 4;
inline constexpr WORD kNoPlaceholder = 0xFFFF;

// The format kinds the dialog leaves in its kind word.
inline constexpr WORD kFormatAsEntered = 0xFFFF;
inline constexpr WORD kFormatKindText = 2;
inline constexpr WORD kFormatKindNumeric = 3;
inline constexpr WORD kFormatKindDate = 6;
inline constexpr WORD kFormatKindTime = 10;
inline constexpr WORD kFormatOnInput = 0x4000;

// The dialog's parameter record: the page's format record, the kind word and the procedure.
struct FieldFormatRecord : FormatPageRecord {
  WORD kind;
  DLGPROC procedure;
};

// The compiled "Today()" and "CurrTime()" the samples come from, as the start-up compiles them: two
// records of result type, code length and code. Null (or a record that does not evaluate) leaves
// that sample blank.
void SetFieldFormatClockFormulas(const void* block);

// Compiles a format formula over the placeholder "X" into the block; a text that does not compile
// gives the "Incomplete format" formula. The block's total size.
WORD CompileFormatExpression(LPCSTR text, BYTE* block);

// Runs the dialog on the format buffer (kFormatBufferSize bytes) and the kind word: nonzero after
// OK, 0 after Cancel or when the dialog cannot start. The kind word goes back to the caller either way.
INT_PTR RunFieldFormatDialog(BYTE* buffer, WORD* kind);

// Lets the user edit format number n (0 none) of the current document for an object: nonzero when the
// format changed and the object's number was set (0 for no format), 0 when cancelled or unchanged.
BOOL EditDisplayFormat(WORD* objectFormat, WORD number, WORD* kind);
// The display format editor design mode and the text objects run: edits format number `number` into
// *format and the field kinds mask (bit 1 << field type; 0x4000 formats on input); nonzero when the
// format changed. EditDisplayFormat unless a test sets another (null puts it back); answers the
// previous one.
using DisplayFormatEditor = BOOL (*)(WORD* format, WORD number, WORD* mask);
DisplayFormatEditor SetDisplayFormatEditor(DisplayFormatEditor editor);
BOOL RunDisplayFormatEditor(WORD* format, WORD number, WORD* mask);

// The parameter record of an open Field Format dialog (null for another window).
const FieldFormatRecord* FieldFormatRecordOf(HWND dialog);

// The design side's helpers of the page: the date and time controls filled and defaulted from the
// international settings, the hour form with its morning and evening texts, the four time samples,
// and the date controls set from a pattern ("Other" with the pattern when the controls cannot show it).
void LoadFormatPageSettings(HWND page);
void SetFormatHourForm(HWND page, BOOL hours24);
void FillTimeSamples(HWND page);
void SetDateControlsFromPattern(HWND page, LPCSTR pattern);

extern "C" {
// The dialog's procedure; its parameter is a FieldFormatRecord.
INT_PTR CALLBACK FieldFormatProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
