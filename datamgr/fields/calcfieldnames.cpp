/*
 * Checks the name typed for a calculated field or variable, leaving quoted names to
 * NormaliseFormulaName and only measuring the length of unquoted ones.
 */
#include "datamgr/fields/calcfieldnames.h"

#include <cstring>

#include "datamgr/fields/formulas.h"

namespace {

constexpr size_t kLongestName = 32;

}  // namespace

SHORT CheckQuotedName(LPSTR text) {
  if (text[0] == '"') return NormaliseFormulaName(text);
  const size_t length = std::strlen(text);
  if (length == 0) return kFormulaNameEmpty;
  if (length > kLongestName) return kFormulaNameTooLong;
  return 0;
}
