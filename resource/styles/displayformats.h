// Display format editing: the format formulas made from the choices of the Field Format page, a
// stored format read back into those choices, the number presets of the international settings,
// the page's sample, the properties panel's format properties and the putting of the page's format
// on the selected field objects. A format is a formula over the placeholder field "X" made from the
// string table's templates; its block is kFormatBufferSize bytes (resource/styles/fieldformat.h).
//
// The page's window, its date and time helpers and the panel are the design side's: the Field
// Format dialog (resource/styles/fieldformat.h) hosts the page and the panel answers through
// resource/styles/formatpanel.h.
#pragma once

#include "resource/styles/displayformats_ids.h"
#include "resource/styles/fieldformat_ids.h"
#include "resource/styles/propertyids.h"
#include "user.h"

#include <string>

// The types a field's format may be made for, as bits of FormatPageRecord::allowedTypes: bit n
// stands for the value type n of the formula library.
inline constexpr WORD kFormatForNumber = 0x01;
inline constexpr WORD kFormatForText = 0x02;
inline constexpr WORD kFormatForDate = 0x04;
inline constexpr WORD kFormatForTime = 0x08;
inline constexpr WORD kFormatForAll = 0x0F;

// A sample value: a flag byte (0 present, kSampleBlank blank), then the value's bytes.
inline constexpr BYTE kSampleBlank = 128;
inline constexpr int kSampleValueSize = 99;

// The format record the page works on.
struct FormatPageRecord {
  HWND page;          // set by InitFormatPage
  BYTE* format;       // the format block, kFormatBufferSize bytes
  WORD allowedTypes;  // kFormatFor... bits of the field's type
  BOOL inputFormats;  // the field takes formatting on input
  BOOL formatOnInput;
  BOOL initialising;  // while InitFormatPage sets the controls
  WORD inForce;       // the display-format number in force on the selection, 0 none
  BOOL onInputInForce;
  BYTE sampleDate[1 + kSampleValueSize];
  BYTE sampleTime[1 + kSampleValueSize];
};

// The record a page keeps (null for another window).
FormatPageRecord* FormatPageRecordOf(HWND page);

// The template with the list mark (string 101) made the international list separator: its length,
// 0 when the string cannot be loaded.
int LoadFormatTemplate(UINT id, LPSTR buffer, int size);
// The pattern with l, d and t made the list, decimal and thousands separators; 0 when missing.
int LoadNumberPattern(UINT id, LPSTR buffer, int size);

// The number pattern of preset n (0 Integer, 1 General, 2 Currency, 3 Currency with decimals) for
// the international currency placement (0-3), negative-currency order (0-10) and decimals.
void MakeNumberPreset(int n, LPCSTR symbol, WORD placement, WORD negativeOrder, char thousands, char point,
                      WORD decimals, LPSTR buffer, int size);
// Fills the pattern combo with the four international patterns and the presets 128-133, and the
// name list with their names; the first pattern selected. FALSE when a string is missing.
BOOL BuildNumberPresets(HWND patterns, HWND names);

// The date pattern of the page's order, part and separator controls, at most 100 characters.
void BuildDatePattern(HWND page, LPSTR buffer, int size);
// Makes and compiles the page's date format into the block.
void MakeDateFormat(HWND page, BYTE* format);
// Builds and compiles the format of the checked kind into the record's block: the kind's button
// (IDC_FORMAT_AS_ENTERED to IDC_FORMAT_TEXT), 0 when a template is missing.
WORD ReadFormatChoice(HWND page, FormatPageRecord* record);

// Sets the page's controls from the record's stored format and the kinds its field allows.
void InitFormatPage(HWND page, FormatPageRecord* record);
// Lets the page's window go of its record, as the page is destroyed.
void ReleaseFormatPage(HWND page);

// One date part of a pattern: its kind and its letter count.
inline constexpr WORD kDatePartNone = 0;
inline constexpr WORD kDatePartDay = 1;
inline constexpr WORD kDatePartMonth = 2;
inline constexpr WORD kDatePartYear = 3;
struct DatePart {
  WORD kind;
  WORD count;
};
// Checks the order button that the three parts (in pattern order) stand for and clicks it: 1, or
// 0 when no order fits (the caller then takes "Other"); a month then year has its year moved to the
// third place. Any other first kind answers 1 and leaves the buttons.
BOOL SelectDateOrderRadio(HWND page, DatePart* parts);

// The time format text of the page's time controls for time form 1 to 4; empty without its template.
std::string TimeFormatText(HWND page, int format);
// The value (a flag byte's blank, then the value of the type) as the format block shows it; empty
// when the format fails or the text does not fit.
std::string FormatSampleText(BYTE* block, WORD valueType, const BYTE* value, bool blank);

// Writes the sample of the checked kind into the sample box.
void ShowFormatSample(HWND page);
void EnableTextFormats(HWND page, BOOL enable);

// Properties panel's format properties: their ids are in resource/styles/propertyids.h.
struct FormatPropertyQuery {
  WORD property;
  LONG value;   // a button id, a selection or a flag
  LPCSTR text;  // for the text properties
};
// Sets the matching control of the panel's hidden page and applies it: 1 when a control was set.
LRESULT SetFormatProperty(const FormatPropertyQuery* query);
// The panel's writes: format properties of a selection of field objects (or text) go to
// SetFormatProperty, the rest to the panel's general handler.
LRESULT FormatPropertyFilter(const FormatPropertyQuery* query);

// Puts the page's format on the selected objects: registered with the current document's display
// formats, then the panel's selected text re-tagged, or else each selected object of the current
// view (not an embedded grid) whose field has an allowed type sent it. Unless flag is set nothing is
// applied when neither the format nor "Format on input" changed from those in force. 1 when applied.
BOOL ApplyFormatToSelection(HWND page, WORD flag);
