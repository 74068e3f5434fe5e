#include "utils/rstring.h"

#include <cstring>
#include <new>

#include "kernel/codepage.h"
#include "utils/textsearch.h"

RString::~RString() = default;

RString* ConstructRStringFromText(LPCSTR text, void* object) {
  return new (object) RString(text);
}

RString* ConstructRStringFromTextLength(LPCSTR text, int length, void* object) {
  auto* string = new (object) RString();
  if (text != nullptr && length > 0) string->m_text = CString(text, length);
  return string;
}

RString* CopyRString(const RString& source, void* target) {
  return new (target) RString(source);
}

void DestroyRString(RString* object) {
  if (object != nullptr) object->~RString();
}

void DeleteString(RString* object) {
  delete object;
}

RString& AssignString(RString& target, const RString& source) {
  target.m_text = source.m_text;
  return target;
}

RString& AssignStringText(RString& target, LPCSTR text) {
  target.m_text = text;
  return target;
}

RString& AppendString(RString& target, const RString& source) {
  target.m_text += source.m_text;
  return target;
}

RString& AppendStringText(LPCSTR text, RString& target) {
  if (text != nullptr) target.m_text += text;
  return target;
}

RString& AppendStringChar(char ch, RString& target) {
  if (ch != '\0') target.m_text += ch;
  return target;
}

RString& ConcatenateStrings(RString& result, const RString& first, const RString& second) {
  result.m_text = first.m_text + second.m_text;
  return result;
}

LPCSTR GetStringText(const RString& object) {
  return object.m_text;
}

BOOL StringsEqual(const RString& a, const RString& b) {
  return lstrcmp(GetStringText(a), GetStringText(b)) == 0 ? 1 : 0;
}

BOOL StringDiffers(const RString& a, const RString& b) {
  return StringsEqual(a, b) ? 0 : 1;
}

int FindLastCharInString(char ch, const RString& object) {
  LPCSTR text = GetStringText(object);
  LPCSTR found = FindLastCharInText(text, ch);
  return found != nullptr ? static_cast<int>(found - text) : -1;
}

int FindCharInString(char ch, const CString& string) {
  if (ch == '\0') return -1;
  LPCSTR text = string;
  LPCSTR found = std::strchr(text, ch);
  return found != nullptr ? static_cast<int>(found - text) : -1;
}
