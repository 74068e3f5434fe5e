// The names of formulas: the keyword of the no-field id, and the quoting of the names of pseudo-table
// fields and of names typed in formulas. The names of tables and of their fields are quoted by their
// database type instead (QuoteFieldName); the two character sets must not be mixed.
#include <cstring>

#include "datamgr/fields/formulas.h"
#include "datamgr/fields/formulas_ids.h"
#include "kernel/codepage.h"
#include "utils/message.h"

namespace {

constexpr size_t kLongestFormulaName = 32;
// Characters that a name in a formula cannot hold without double quotes.
constexpr char kFormulaSyntaxCharacters[] = " '<>=+-/*(),.\t";

struct KeywordText {
  UINT id;
  const char* fallback;
  char text[kLongestFormulaName + 1];
  bool loaded;
};

KeywordText g_noField = {IDS_NO_FIELD_KEYWORD, "NO_FIELD_REFERENCE", "", false};
KeywordText g_sample = {IDS_SAMPLE_FIELD, "Sample", "", false};

LPCSTR Keyword(KeywordText& k) {
  if (!k.loaded) {
    if (LoadStringChecked(k.id, k.text, sizeof k.text) <= 0) lstrcpyn(k.text, k.fallback, sizeof k.text);
    k.loaded = true;
  }
  return k.text;
}

bool DigitsOnly(LPCSTR name, size_t length) {
  return length > 0 && std::strspn(name, "0123456789") == length;
}

}  // namespace

LPCSTR NoFieldKeyword() {
  return Keyword(g_noField);
}

LPCSTR SampleFieldName() {
  return Keyword(g_sample);
}

bool IsNoFieldKeyword(LPCSTR name) {
  return name && lstrcmpi(name, NoFieldKeyword()) == 0;
}

SHORT QuoteFormulaName(LPSTR name) {
  const size_t length = std::strlen(name);
  if (std::strpbrk(name, kFormulaSyntaxCharacters) == nullptr && !DigitsOnly(name, length)) return 0;
  std::memmove(name + 1, name, length);
  name[0] = '"';
  name[length + 1] = '"';
  name[length + 2] = '\0';
  return 0;
}

SHORT NormaliseFormulaName(LPSTR name) {
  const size_t length = std::strlen(name);
  if (length > 0 && name[0] == '"') {
    if (length < 2 || name[length - 1] != '"') return kFormulaNameUnclosed;
    if (length <= 2) return kFormulaNameEmpty;
    const size_t inner = length - 2;
    if (inner > kLongestFormulaName) return kFormulaNameTooLong;
    if (std::memchr(name + 1, '"', inner) != nullptr) return kFormulaNameBadCharacter;
    std::memmove(name, name + 1, inner);
    name[inner] = '\0';
    return 0;
  }
  if (length > kLongestFormulaName) return kFormulaNameTooLong;
  if (length == 0) return kFormulaNameEmpty;
  if (std::strpbrk(name, kFormulaSyntaxCharacters) != nullptr || std::strchr(name, '"') != nullptr ||
      DigitsOnly(name, length))
    return kFormulaNameBadCharacter;
  return 0;
}
