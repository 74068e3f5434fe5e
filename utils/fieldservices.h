// Field services of the document side that other parts of the program call: looking fields up by the
// names users type, naming a field for display, the display text of a field's value, and the reading
// of field tags. The document side installs its services at start-up with SetFieldServices; until it
// does, no name or id names a field.
#pragma once

#include "utils/memory.h"
#include "wintypes.h"

struct DocumentData;

// Special field ids of the text tags (the id of no field, kNoFieldId, is the common services').
inline constexpr DWORD kDateTagFieldId = 0x7EEE0000;
inline constexpr DWORD kTimeTagFieldId = 0x7EEF0000;

// Placeholders ("<<" ... ">>") in text objects and form letters take three forms: typed, a field
// name as the user writes it or the date or time word, with an optional "-" instance; stored, the
// field id in hexadecimal, "-" the instance in decimal, "-" the display-format number in hexadecimal
// (lower case written, either case read); display, the field's reference text or the date or time
// word with "-" the instance when it is 2 or more.
enum PlaceholderMode : WORD {
  kPlaceholderTypedToStored = 1,
  kPlaceholderStoredToDisplay = 2,
  kPlaceholderValue = 3,  // the argument is the composite record (null: no value)
  kPlaceholderStoredId = 4,
  kPlaceholderIdToStored = 5,   // the argument: instance in the low, format in the high word
  kPlaceholderIdToDisplay = 6,  // as mode 5
  kPlaceholderRemapIds = 7,     // the argument is a PlaceholderMapProc
  kPlaceholderTypedId = 8,
  kPlaceholderRemapFormat = 9,  // the argument is a PlaceholderMapProc
};
// Maps a field id (isFormat FALSE) or a display-format number (TRUE, answered in the low word).
using PlaceholderMapProc = DWORD (*)(DWORD value, BOOL isFormat);
// Room for any form a placeholder is written in, with its zero; a value text is cut to 256.
inline constexpr WORD kPlaceholderTextRoom = 300;
inline constexpr WORD kPlaceholderValueLimit = 256;
// The format number a value without a display format is written with.
inline constexpr WORD kPlaceholderNoFormat = 0xFFFF;

// A placeholder read from its text. The name is cut to its room.
inline constexpr WORD kPlaceholderNameRoom = 256;
struct PlaceholderParts {
  char name[kPlaceholderNameRoom];
  WORD instance;      // 1 when none is given
  WORD format;        // 0 when none is given
  BOOL hasArguments;  // both numbers given and the instance at least 1
  LPCSTR end;         // just after ">>"
};
// Reads the placeholder the text begins with ("<<"); FALSE when it does not begin so or has no ">>"
// after it. The name ends at the first "-" outside double quotes; the instance follows in decimal
// and, behind a further "-", the format in hexadecimal.
BOOL ParsePlaceholder(LPCSTR text, PlaceholderParts* parts);
// Writes the stored form into out (size bytes); its length.
int WriteStoredPlaceholder(LPSTR out, int size, DWORD fieldId, WORD instance, WORD format);

// What each call below answers; the calls hand on to the installed services.
class FieldServices {
 public:
  virtual ~FieldServices() = default;
  virtual LONG LookupFieldByName(LPCSTR text) = 0;
  virtual int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) = 0;
  virtual int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags,
                                  const BYTE* record) = 0;
  virtual DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                        LPARAM argument) = 0;
};

// Before the document side installs its services: no document has tables or fields, so nothing
// names a field. The document side builds on it for what it does not answer yet.
class NoFieldServices : public FieldServices {
 public:
  LONG LookupFieldByName(LPCSTR text) override;
  int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) override;
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags,
                          const BYTE* record) override;
  DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                LPARAM argument) override;
};

// Installs the document side's services (null: none, nothing names a field); answers the previous
// ones (null for none).
FieldServices* SetFieldServices(FieldServices* services);

// The field id of the current document that a typed field reference names (optionally the table name,
// a period and the field name; names may stand in double quotes); 0, -1, -2 or -3 when it names no
// single field.
LONG LookupFieldByName(LPCSTR text);
// Writes the display text of a field reference (at most 255 characters and a zero) and answers its
// length: flag 1 always qualifies it with the table name, 2 never, 0 when the document has two or more
// tables. A null document is the current one. 0 and an empty text for an id that names no field.
int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags);
// Writes the text shown for the field's value in the composite record (at most maxLength characters and
// a zero) and answers its length; empty for the no-field id.
int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags, const BYTE* record);
// Reads the placeholder the text points at (its "<<"; modes 5 and 6 take the field id instead) and
// writes the form the mode asks for into out (size bytes; null for modes 4 and 8, which write
// nothing): modes 1, 5, 7 and 9 the stored form, 2 and 6 the display form, 3 the value text. Answers
// the field id (kDateTagFieldId, kTimeTagFieldId, kNoFieldId for a stored id that names no field
// while the placeholder carries its numbers), or 0 when it is refused and nothing was written.
DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode, LPARAM argument);
