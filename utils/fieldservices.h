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

// What each call below answers; the calls hand on to the installed services.
class FieldServices {
 public:
  virtual ~FieldServices() = default;
  virtual LONG LookupFieldByName(LPCSTR text) = 0;
  virtual int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) = 0;
  virtual int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags,
                                  const BYTE* record) = 0;
  virtual DWORD ProcessFieldPlaceholder(LPCSTR tagText) = 0;
  virtual WORD GetPlaceholderInstance() = 0;
};

// Before the document side installs its services: no document has tables or fields, so nothing
// names a field. The document side builds on it for what it does not answer yet.
class NoFieldServices : public FieldServices {
 public:
  LONG LookupFieldByName(LPCSTR text) override;
  int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) override;
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags,
                          const BYTE* record) override;
  DWORD ProcessFieldPlaceholder(LPCSTR tagText) override;
  WORD GetPlaceholderInstance() override;

 private:
  WORD instance_ = 1;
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
// Reads the name of a tag (the text between "<<" and ">>", with its optional "-" instance and display
// format) into a field id: kDateTagFieldId, kTimeTagFieldId, or kNoFieldId when it names no field. The
// instance is left for GetPlaceholderInstance (1 when the tag has none).
DWORD ProcessFieldPlaceholder(LPCSTR tagText);
WORD GetPlaceholderInstance();
