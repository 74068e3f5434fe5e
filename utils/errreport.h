// The error reporter: turns a status code and what the caller knows about its context into the
// message the user sees, and answers the button pressed.
#pragma once

#include <cstdint>

#include "wintypes.h"

struct DocumentData;

// Zeroed by the caller, then filled with what is known.
struct ErrorInfo {
  uint32_t detailNumber;
  int16_t code;        // -999: already reported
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
};

constexpr int16_t kAlreadyReported = -999;

// The button pressed; -999 for an already reported failure, 1 for a failure that is not shown, 0 when
// nothing could be shown. The record's message id becomes the id finally chosen.
int ReportError(ErrorInfo* info);

// The program-wide hourglass count's setter (answers the previous count). Its owner installs it;
// ReportError sets the count to 0 while it reports and puts the old count back on every path.
using HourglassCountSetter = int (*)(int count);
void SetHourglassCountSetter(HourglassCountSetter setter);

// One argument of a message: a number or a text.
struct MessageArg {
  bool isText;
  long number;
  LPCSTR text;
};

// printf-style formatting of at most count arguments into output (size bytes, always terminated):
// a conversion past the last argument, or one whose argument is of the other kind, shows nothing.
void FormatMessageArgs(LPCSTR format, const MessageArg* args, int count, LPSTR output, int size);
