/*
 * Builds, reads, checks and describes a field's validation options. MakeValidationOptions measures
 * the caller's lists and formula and has them copied behind a head into one pool block;
 * ReadValidationRules goes the other way and returns pointers into that block, which are good only
 * until FreeFieldOptions. Text lists are allocated on their own and filled entry by entry, and the
 * caller still owns them after they have been copied. ValidateTextList tries the entries against a
 * field without storing a value.
 */
#include "datamgr/fields/validationoptions.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/fieldoptions.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/fields/validationoptions_ids.h"
#include "utils/message.h"
#include "utils/strings.h"
#include "utils/submem.h"

namespace {

// DescribeValidation sizes its arrays by this and adds at most one name for each rule, so a
// seventh rule needs a larger count.
constexpr int kRuleCount = 6;

// Does not check n; TextListEntry does that before calling. The size_t factor keeps the product
// out of int, where 65535 x 65535 would overflow.
BYTE* EntryAt(const TextList* list, WORD n) {
  auto* bytes = reinterpret_cast<BYTE*>(const_cast<TextList*>(list));
  return bytes + kTextListHeadSize + size_t{n} * list->entryLength;
}

// The bytes of a formula record: its head, code and running-summary area.
DWORD FormulaBytes(const FormulaRecordHead* formula) {
  if (!formula) return 0;
  const DWORD block = GetSubmemSize(formula);
  // A size below the head's cannot be that of a whole record, so the length is then worked out
  // from the head: the end of the code or of the summary area, whichever comes later.
  if (block >= kFormulaHeadSize) return block;
  const DWORD code = DWORD{kFormulaHeadSize} + formula->codeLength;
  const DWORD summary = formula->summaryOffset ? DWORD{formula->summaryOffset} + formula->summarySize : 0;
  return summary > code ? summary : code;
}

int LoadRuleName(UINT id, LPSTR out) {
  // Emptied first, so that out is a valid text even when the load writes nothing.
  out[0] = '\0';
  return LoadStringChecked(id, out, kRuleNameLimit + 1);
}

}  // namespace

TextList* AllocTextList(BYTE kind, WORD count, WORD entryLength, WORD pool) {
  const DWORD size = kTextListHeadSize + DWORD{count} * entryLength;
  auto* list = static_cast<TextList*>(NewPoolBlock(size, pool));
  if (!list) return nullptr;
  list->count = count;
  list->entryLength = entryLength;
  list->kind = kind;
  return list;
}

void FreeTextList(TextList* list) {
  if (list) FreeSubmemChecked(list);
}

const char* TextListEntry(const TextList* list, WORD n) {
  // A zero entry length also gives null, which keeps entryLength - 1u in SetTextListEntry from
  // wrapping.
  if (!list || n >= list->count || list->entryLength == 0) return nullptr;
  return reinterpret_cast<const char*>(EntryAt(list, n));
}

char* TextListEntry(TextList* list, WORD n) {
  return const_cast<char*>(TextListEntry(static_cast<const TextList*>(list), n));
}

void SetTextListEntry(TextList* list, WORD n, LPCSTR text) {
  char* entry = TextListEntry(list, n);
  if (!entry) return;
  // Clearing the whole entry supplies the NUL and removes what a longer earlier text left behind:
  // "red" written over "changed" would otherwise read "rednged".
  std::memset(entry, 0, list->entryLength);
  const size_t length = text ? strnlen(text, list->entryLength - 1u) : 0;
  if (length) std::memcpy(entry, text, length);
}

DWORD TextListBytes(const TextList* list) {
  return list ? kTextListHeadSize + DWORD{list->count} * list->entryLength : 0;
}

WORD ValidateTextList(const TextList* list, const FieldDescriptor* field) {
  if (!list || !field) return 0;
  // The converted values land here and are thrown away; only the conversion's answer counts.
  std::vector<BYTE> scratch(field->valueSize + 2u, 0);
  // One byte more than an entry, so that an entry filled to its last byte is still NUL-terminated
  // when it is converted.
  std::vector<char> text(list->entryLength + 1u, '\0');
  for (WORD i = 0; i < list->count; ++i) {
    const char* entry = TextListEntry(list, i);
    std::memcpy(text.data(), entry, list->entryLength);
    if (const WORD fault = SetFieldFromText(scratch.data(), text.data(), field, nullptr)) return fault;
  }
  return 0;
}

const TextList* ValidationRange(const ValidationOptions* options) {
  return options ? reinterpret_cast<const TextList*>(ValidationListAt(options, options->rangeOffset))
                 : nullptr;
}

const TextList* ValidationValueList(const ValidationOptions* options) {
  return options ? reinterpret_cast<const TextList*>(ValidationListAt(options, options->listOffset))
                 : nullptr;
}

const FormulaRecordHead* ValidationFormula(const ValidationOptions* options) {
  return options ? ValidationFormulaAt(options) : nullptr;
}

const ValidationOptions* FieldValidation(const FieldDescriptor* field) {
  return field ? static_cast<const ValidationOptions*>(field->validation) : nullptr;
}

bool AnyValidationRule(const ValidationRules& rules) {
  return rules.required || rules.unique || rules.range || rules.valueList || rules.existingField ||
         rules.formula;
}

ValidationOptions* MakeValidationOptions(WORD pool, const ValidationRules& rules) {
  ValidationHead head{};
  head.required = rules.required;
  head.unique = rules.unique;
  head.existingField = rules.existingField;
  void* block = nullptr;
  if (AssembleValidationOptions(pool, head, reinterpret_cast<const BYTE*>(rules.range),
                                TextListBytes(rules.range), reinterpret_cast<const BYTE*>(rules.valueList),
                                TextListBytes(rules.valueList), rules.formula, FormulaBytes(rules.formula),
                                &block) != 0)
    return nullptr;
  return static_cast<ValidationOptions*>(block);
}

ValidationRules ReadValidationRules(const ValidationOptions* options) {
  ValidationRules rules{};
  if (!options) return rules;
  rules.required = options->required;
  rules.unique = options->unique;
  rules.range = ValidationRange(options);
  rules.valueList = ValidationValueList(options);
  rules.existingField = options->existingField;
  rules.formula = ValidationFormula(options);
  return rules;
}

void FreeFieldOptions(ValidationOptions* options) {
  // The lists and the formula lie inside the one block.
  if (options) FreeSubmemChecked(options);
}

LPSTR DescribeValidation(const DocumentData* document, const void* block) {
  const auto* options = static_cast<const ValidationOptions*>(block);
  if (!options) return nullptr;
  // The pointers in texts lead into names, so both must stay in place until JoinStringList has
  // built the joined text.
  char names[kRuleCount][kRuleNameLimit + 1] = {};
  LPCSTR texts[kRuleCount] = {};
  int count = 0;
  auto add = [&](UINT id) {
    LoadRuleName(id, names[count]);
    texts[count] = names[count];
    ++count;
  };
  if (options->required) add(IDS_RULE_FILLED_IN);
  if (options->unique) add(IDS_RULE_UNIQUE);
  if (options->rangeOffset) add(IDS_RULE_RANGE);
  if (options->listOffset) add(IDS_RULE_VALUE_LIST);
  if (options->existingField) {
    char format[kRuleNameLimit + 1];
    LoadRuleName(IDS_RULE_EXISTING_FIELD, format);
    const FieldDescriptor* other = document ? GetFieldDescriptor(document, options->existingField) : nullptr;
    // When the other field is not found its name is left blank, but the rule is still listed. The
    // result is cut at 127 characters.
    std::snprintf(names[count], sizeof names[count], format, other ? other->name : "");
    texts[count] = names[count];
    ++count;
  }
  if (options->formulaOffset) add(IDS_RULE_FORMULA);
  if (count == 0) return nullptr;
  return JoinStringList(count, texts, kJoinLastWithSeparator);
}

LPSTR DescribeFieldValidation(const DocumentData* document, WORD fieldNumber, WORD tableId) {
  return DescribeValidation(document, GetFieldValidationOptions(document, fieldNumber, tableId));
}
