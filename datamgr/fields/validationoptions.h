// A field's validation options: the rules a value must pass before its record is saved (filled in,
// unique, within a range, one of a list, present in another field, a formula that must be true), the
// text lists the range and the value list keep as the user typed them, and the names of the rules.
//
// The options are one block of the document's pool owned by the field descriptor: the head, then the
// range list, the value list and the formula record, each named by its offset from the block's start
// (0: none), so that a copy of the block is whole and one free releases everything.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

using ValidationOptions = ValidationHead;

// A list of texts: 16-bit count, 16-bit entry length, 8-bit kind, then count entries of entry length
// bytes, each a NUL-terminated text. Entry n lies at kTextListHeadSize + n x entry length.
#pragma pack(push, 1)
struct TextList {
  WORD count;
  WORD entryLength;
  BYTE kind;
};
#pragma pack(pop)
static_assert(sizeof(TextList) == kTextListHeadSize, "the entries follow the 5-byte head");
inline constexpr BYTE kTextListValues = 0;  // a value list: the allowed values
inline constexpr BYTE kTextListRange = 1;   // a range: two entries, from and to
inline constexpr WORD kRangeFrom = 0;
inline constexpr WORD kRangeTo = 1;

// A new zero-filled list (count x entry length + 5 bytes) in the pool, its head filled in; null when
// memory runs out or the list would not fit one block.
TextList* AllocTextList(BYTE kind, WORD count, WORD entryLength, WORD pool);
void FreeTextList(TextList* list);
// Entry n of the list (null past its end); SetTextListEntry copies the text in, cut to the entry.
const char* TextListEntry(const TextList* list, WORD n);
char* TextListEntry(TextList* list, WORD n);
void SetTextListEntry(TextList* list, WORD n, LPCSTR text);
// The list's size in bytes, its head included.
DWORD TextListBytes(const TextList* list);

// 0 when every entry converts to the field's type, else the first conversion's message id (32976,
// 32979, 32980, 32981; 32769 for a memo or picture field).
WORD ValidateTextList(const TextList* list, const FieldDescriptor* field);

// The options' parts, null when the options name none (or name one that does not lie inside them).
const TextList* ValidationRange(const ValidationOptions* options);
const TextList* ValidationValueList(const ValidationOptions* options);
const FormulaRecordHead* ValidationFormula(const ValidationOptions* options);
// The field's own options, or null.
const ValidationOptions* FieldValidation(const FieldDescriptor* field);

// What a new options block is made of; the lists and the formula are copied in (each may be null).
struct ValidationRules {
  BYTE required;
  BYTE unique;
  const TextList* range;
  const TextList* valueList;
  DWORD existingField;  // 0 for none
  const FormulaRecordHead* formula;
};
// Whether the rules ask for anything.
bool AnyValidationRule(const ValidationRules& rules);
// A new options block in the pool; null when memory runs out or the parts do not fit one block.
ValidationOptions* MakeValidationOptions(WORD pool, const ValidationRules& rules);
// The rules an options block holds (its parts pointing into it).
ValidationRules ReadValidationRules(const ValidationOptions* options);
// Frees the options with their lists and formula (null: nothing).
void FreeFieldOptions(ValidationOptions* options);

// The longest name of one rule, its NUL not counted.
inline constexpr int kRuleNameLimit = 127;
// The names of the rules set, in their order, joined by the list separator and a blank: a new text in
// the default pool (FreeMemory), null when no rule is set or memory runs out. The options are given
// as the field holds them (FieldDescriptor::validation), or null.
LPSTR DescribeValidation(const DocumentData* document, const void* options);
// The same for the field numbered fieldNumber (1-based, as in its field id) in the table.
LPSTR DescribeFieldValidation(const DocumentData* document, WORD fieldNumber, WORD tableId);
