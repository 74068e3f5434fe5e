// RString: the program's string object. It has no run-time class record and no base; its only
// virtual operation is the destructor. Its one member, a class-library string, owns the text, which
// is never null (an empty RString holds ""). Like CString, running out of memory raises the class
// library's memory exception; the operations themselves report nothing.
#pragma once

#include "classlib/cstring.h"
#include "wintypes.h"

class RString {
 public:
  RString() = default;
  explicit RString(LPCSTR text) : m_text(text) {}
  RString(const RString& source) = default;
  RString& operator=(const RString& source) = default;
  virtual ~RString();

  CString m_text;
};

// In-place construction and destruction, for RStrings that live inside records of raw memory:
// `object` is storage of sizeof(RString) bytes. A null text gives the empty text.
RString* ConstructRStringFromText(LPCSTR text, void* object);
// The first length characters of the text (none for a length of 0 or below).
RString* ConstructRStringFromTextLength(LPCSTR text, int length, void* object);
RString* CopyRString(const RString& source, void* target);
void DestroyRString(RString* object);
// Destroys and frees an RString made with new; null is ignored.
void DeleteString(RString* object);

RString& AssignString(RString& target, const RString& source);
RString& AssignStringText(RString& target, LPCSTR text);  // null = empty
RString& AppendString(RString& target, const RString& source);
RString& AppendStringText(LPCSTR text, RString& target);  // null appends nothing
RString& AppendStringChar(char ch, RString& target);      // '\0' appends nothing
// result := first + second; result may be either of them.
RString& ConcatenateStrings(RString& result, const RString& first, const RString& second);

LPCSTR GetStringText(const RString& object);

// By the system collation comparison (lstrcmp): 1 or 0.
BOOL StringsEqual(const RString& a, const RString& b);
BOOL StringDiffers(const RString& a, const RString& b);

// Index of the last occurrence of ch, stepping over double-byte characters; -1 when absent.
int FindLastCharInString(char ch, const RString& object);
// Index of the first byte equal to ch; -1 when absent.
int FindCharInString(char ch, const CString& string);
