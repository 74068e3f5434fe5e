// Key expressions of dBASE and FoxPro index files over a table's raw records: the table's fields as
// its file header describes them, and expressions of terms joined by "+", each a field name,
// optionally inside UPPER() and one of DTOS(), LEFT(field,n), SUBSTR(field,start[,n]) and
// STR(field[,length[,decimals]]). Shared by the index modules.
#pragma once

#include <string>
#include <vector>

#include "indexstatus.h"
#include "wintypes.h"

// A field of the table as its file header describes it.
struct TableField {
  char name[11];
  char type;
  WORD offset;  // within the record, after the deletion flag at 0
  BYTE width;
};

enum KeyTermKind : WORD { kTermAsStored, kTermPart, kTermNumberText };

// One term of a key expression: a field's characters as stored, a part of them (from start, count
// characters), or a number as text (count characters, decimals); optionally upper-cased.
struct KeyTerm {
  int field;
  BOOL upper;
  BOOL dateText;
  KeyTermKind kind;
  WORD start;
  WORD count;
  WORD decimals;
};

// The fields of the table file open under the handle: 0 or kEngineDamaged.
SHORT ReadTableFields(HFILE dbf, std::vector<TableField>* fields);
// FALSE for an expression this code cannot evaluate.
BOOL BindKeyExpression(const char* text, const std::vector<TableField>& fields, std::vector<KeyTerm>* terms);
// TRUE when the expression is one number or date field alone (a numeric key).
BOOL IsNumericKey(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields);
// The characters the expression gives over a raw record, padded with blanks or cut to the length.
void CharacterKey(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields,
                  const BYTE* record, WORD length, std::vector<BYTE>* key);
// The value of a numeric key: the number, or a date's day number (0 when blank).
double NumericKeyValue(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields,
                       const BYTE* record);
