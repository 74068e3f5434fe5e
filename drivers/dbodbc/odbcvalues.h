// Values between the program's memory record and the data source: the program's texts are in the
// Windows code page (cp1252), the data sources' in UTF-8; dates are day numbers (1 January of year 1
// is day 1), times hundredths of a second since midnight.
#pragma once

#include <string>

#include "wintypes.h"

namespace odbcvalues {

std::string AnsiToUtf8(const std::string& text);
// Characters the code page lacks become "?".
std::string Utf8ToAnsi(const std::string& text);

// "YYYY-MM-DD" (anything after it is ignored) to a day number; -1 when it is no date.
LONG TextToDayNumber(const std::string& text);
// A day number to "YYYY-MM-DD"; empty for a day before year 1 or after 9999.
std::string DayNumberToText(LONG day);
// "HH:MM:SS" with optional fraction to hundredths; -1 when it is no time of day.
LONG TextToHundredths(const std::string& text);
std::string HundredthsToText(LONG hundredths);
// "1", "t", "true", "y", "yes" (any case) are true; everything else false.
bool TextToBoolean(const std::string& text);

}  // namespace odbcvalues
