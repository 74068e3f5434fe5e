// A host for compiling and running formulas in tests: a table of fields that the lookup resolves
// and the value procedure fetches, and helpers that compile and evaluate formula text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "expr/tests/testhost.h"

namespace formulahost {

// Runs formula text through EXPRPARSE and EXPREVAL, with a shared table of fields standing in for
// a database. Compile passes Lookup to the parser, which turns a name into an id, type and length;
// Evaluate passes Values to the evaluator, which turns that id into the field's present value.
// Both read the vector behind Fields(), so SetFields must come before compiling, and the ids must
// still be in the table at evaluation. The fixture fills the table in SetUp, and its Run chains
// both steps.
struct Field {
  const char* table;  // null: any table (and unqualified names)
  const char* name;   // as the lookup receives it, quotes included
  DWORD id;
  WORD type;
  WORD length;
  WORD caseSensitive;
  double number;
  const char* text;
  // Also holds a boolean's truth and a memo's length; a negative value, as in Notes, makes Values
  // measure the memo text with strlen.
  LONG day;
  WORD blank;
};

inline std::vector<Field>& Fields() {
  static std::vector<Field> fields;
  return fields;
}

inline void SetFields(std::vector<Field> fields) {
  Fields() = std::move(fields);
}

// The pointer goes stale once the table grows or is replaced. With duplicate ids the first entry
// wins.
inline Field* FindById(DWORD id) {
  for (Field& f : Fields()) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

inline SHORT Lookup(LPCSTR table, LPCSTR name, DWORD* id, WORD* type, WORD* length, WORD* caseSensitive,
                    ExprContext) {
  for (const Field& f : Fields()) {
    if (lstrcmpi(f.name, name) != 0) continue;
    // A qualified name skips fields whose table is null, while an unqualified one matches on the
    // name alone, so plain Name finds the Orders field.
    if (table && (!f.table || lstrcmpi(f.table, table) != 0)) continue;
    *id = f.id;
    *type = f.type;
    *length = f.length;
    *caseSensitive = f.caseSensitive;
    return 0;
  }
  return 1;
}

inline SHORT Values(DWORD id, LPVOID destination, WORD* blank, ExprContext) {
  const Field* f = FindById(id);
  if (!f) return 1;
  *blank = f->blank;
  // Leaves the destination unwritten; the blank flag alone carries the answer.
  if (f->blank) return 0;
  switch (f->type) {
    case EXPR_NUMBER:
      // The destination holds the address of the buffer, hence the extra dereference; for a memo
      // it is the record itself.
      std::memcpy(*static_cast<void**>(destination), &f->number, 8);
      break;
    case EXPR_TEXT:
      std::snprintf(*static_cast<char**>(destination), f->length + 1u, "%s", f->text);
      break;
    case EXPR_MEMO: {
      auto* memo = static_cast<ExprMemoValue*>(destination);
      memo->text = const_cast<LPSTR>(f->text);
      memo->length = f->day >= 0 ? static_cast<DWORD>(f->day) : static_cast<DWORD>(std::strlen(f->text));
      break;
    }
    case EXPR_BOOLEAN: {
      const WORD flag = f->day ? 1 : 0;
      std::memcpy(*static_cast<void**>(destination), &flag, 2);
      break;
    }
    default:
      std::memcpy(*static_cast<void**>(destination), &f->day, 4);
      break;
  }
  return 0;
}

// Compiles text; the code vector holds exactly the code on success.
inline SHORT Compile(const std::string& text, std::vector<BYTE>& code, WORD* summarySize = nullptr,
                     WORD capacity = 2000, WORD* span = nullptr) {
  // Bytes the parser leaves unwritten stay 0xEE instead of looking like valid zeros. After a
  // failure the vector keeps its full capacity.
  code.assign(capacity, 0xEE);
  WORD size = capacity;
  WORD ownSpan = 0;
  const SHORT status =
      EXPRPARSE(text.c_str(), &size, code.data(), Lookup, summarySize, span ? span : &ownSpan, 0);
  if (status == 0) code.resize(size);
  return status;
}

// One evaluated value, copied out of library memory.
struct Value {
  SHORT status = 0;
  WORD type = 0;
  WORD blank = 0;
  double number = 0;
  std::string text;
  LONG day = 0;
  WORD flag = 0;
};

inline Value Evaluate(const std::vector<BYTE>& code, LPVOID summaryArea = nullptr) {
  EvalResult r{};
  Value v;
  v.status = EXPREVAL(code.data(), &r, Values, summaryArea, 0);
  if (v.status) return v;
  v.type = r.type;
  v.blank = r.blank;
  // A blank result keeps the default number, text and day, and its address is never read.
  if (r.blank) return v;
  switch (r.type) {
    case EXPR_NUMBER:
      std::memcpy(&v.number, r.address, 8);
      break;
    case EXPR_TEXT:
      // Copying by length keeps zero bytes inside the text, which the Chr(0) separator case relies
      // on.
      v.text.assign(static_cast<const char*>(r.address), r.length);
      EXPECT_EQ(static_cast<const char*>(r.address)[r.length], '\0');
      break;
    case EXPR_BOOLEAN:
      std::memcpy(&v.flag, r.address, 2);
      break;
    default:
      std::memcpy(&v.day, r.address, 4);
      break;
  }
  return v;
}

// Fixture: the library started with US settings and a standard set of fields.
class Formulas : public testhost::Conversions {
 protected:
  void SetUp() override {
    testhost::Conversions::SetUp();
    SetFields({
        {nullptr, "Price", 1, EXPR_NUMBER, 8, 0, 2.5, nullptr, 0, 0},
        {nullptr, "Qty", 2, EXPR_NUMBER, 8, 0, 4, nullptr, 0, 0},
        {nullptr, "Nothing", 3, EXPR_NUMBER, 8, 0, 0, nullptr, 0, 1},
        {"Orders", "Name", 4, EXPR_TEXT, 20, 0, 0, "Widget", 0, 0},
        {nullptr, "NoText", 5, EXPR_TEXT, 10, 0, 0, "", 0, 1},
        {nullptr, "Shipped", 6, EXPR_DATE, 4, 0, 0, nullptr, 730120, 0},
        {nullptr, "Late", 7, EXPR_TIME, 4, 0, 0, nullptr, 8280000, 0},
        {nullptr, "Paid", 8, EXPR_BOOLEAN, 2, 0, 0, nullptr, 1, 0},
        {nullptr, "Notes", 9, EXPR_MEMO, 4, 0, 0, "memo text", -1, 0},
        {nullptr, "Code", 10, EXPR_TEXT, 8, 1, 0, "AbC", 0, 0},
        {nullptr, "\"My Field\"", 11, EXPR_NUMBER, 8, 0, 7, nullptr, 0, 0},
        {nullptr, "and", 12, EXPR_NUMBER, 8, 0, 1, nullptr, 0, 0},
        {nullptr, "or", 13, EXPR_NUMBER, 8, 0, 0, nullptr, 0, 0},
        {nullptr, "not", 14, EXPR_NUMBER, 8, 0, 3, nullptr, 0, 0},
        {nullptr, "x", 15, EXPR_NUMBER, 8, 0, 1, nullptr, 0, 0},
        {nullptr, "Picture", 16, 6, 8, 0, 0, nullptr, 0, 0},
        {nullptr, "NoDate", 17, EXPR_DATE, 4, 0, 0, nullptr, 0, 1},
    });
  }

  // Compile and evaluation failures come back in the same status. The summary size is dropped and
  // no summary area is passed.
  Value Run(const std::string& text) {
    std::vector<BYTE> code;
    WORD summary = 0;
    Value v;
    v.status = Compile(text, code, &summary);
    if (v.status) return v;
    return Evaluate(code);
  }
};

}  // namespace formulahost
