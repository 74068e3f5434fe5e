// The error reporter: turns a status code and what the caller knows about its context into the
// message the user sees, and answers the button pressed.
#pragma once

#include <cstdint>

#include "utils/status.h"
#include "wintypes.h"

struct DocumentData;

// Zeroed by the caller, then filled with what is known.
struct ErrorInfo {
  uint32_t detailNumber;
  int16_t code;        // kCancelled: cancelled or already reported
  uint16_t messageId;  // 0 lets the code choose; equal to the code (as unsigned) shows just that id
  DocumentData* document;
  uint32_t fieldId;
  uint16_t tableId;
  LPCSTR name;
  LPCSTR secondName;
  LPCSTR thirdName;
  uint16_t databaseType;
  uint16_t detailWord;
  int16_t number;
  LPCSTR fourthText;
  LPCSTR fifthText;
  uint32_t limit;
  uint16_t offerRetry;  // nonzero: shown with Retry and Cancel, for a caller that repeats on Retry
};

// The button pressed; kCancelled for a failure already reported (or cancelled), 1 for a failure that is not
// shown, 0 when nothing could be shown. The record's message id becomes the id finally chosen.
int ReportError(ErrorInfo* info);

// The program-wide hourglass count's setter (answers the previous count). Its owner installs it;
// ReportError sets the count to 0 while it reports and puts the old count back on every path.
using HourglassCountSetter = int (*)(int count);
void SetHourglassCountSetter(HourglassCountSetter setter);
// Sets the hourglass count through the installed setter; answers the previous count, 0 (and changes
// nothing) while none is installed.
int SetInstalledHourglassCount(int count);

// --- What the reporter reads of the context -------------------------------------------------------
// The sides that own fields, tables and database types install their lookups at start-up. A lookup
// that is missing or answers FALSE leaves that detail unknown, and the message is shown without it.

inline constexpr int kErrorTypeSlots = 8;  // field-type slots of a database type

struct ErrorFieldFacts {
  LPCSTR name;
  WORD type;  // 0 number, 1 text, 2 date, 3 time, 4 memo, 5 boolean, 6 picture
  WORD length;
  // The bounds of the field's range check, null when it has none.
  LPCSTR rangeLow;
  LPCSTR rangeHigh;
};

struct ErrorTableFacts {
  LPCSTR fileName;
  LPCSTR documentName;  // the table's name in the document (":2", ":3" for repeated tables)
  WORD access;
  WORD accessFlags;
};

struct ErrorTypeLimits {
  SHORT maxLength;
  SHORT maxDecimals;
  SHORT maxNameLength;
};

struct ErrorTypeFacts {
  LPCSTR name;
  ErrorTypeLimits limits[kErrorTypeSlots];
};

// The texts handed back stay valid until the report ends.
using ErrorFieldLookup = BOOL (*)(DocumentData* document, DWORD fieldId, ErrorFieldFacts* facts);
using ErrorTableLookup = BOOL (*)(DocumentData* document, WORD tableId, ErrorTableFacts* facts);
using ErrorTypeLookup = BOOL (*)(WORD typeIndex, ErrorTypeFacts* facts);
void SetErrorFieldLookup(ErrorFieldLookup lookup);
void SetErrorTableLookup(ErrorTableLookup lookup);
void SetErrorTypeLookup(ErrorTypeLookup lookup);

// One argument of a message: a number or a text. A text argument whose text is null is a detail not
// known: its conversion is left out together with the quotes around it and one space beside it.
struct MessageArg {
  bool isText;
  long number;
  LPCSTR text;
};

// printf-style formatting of at most count arguments into output (size bytes, always terminated):
// a conversion past the last argument, or one whose argument is of the other kind, shows nothing.
void FormatMessageArgs(LPCSTR format, const MessageArg* args, int count, LPSTR output, int size);
