// Formula code turned back into text: field references written with the names and quotes formula
// syntax needs, the text of a compiled formula, comparing compiled formulas, and the texts of date
// keys and of date and time numbers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "kernel/codepage.h"
#include "utils/message.h"

namespace {

// A name with its quotes: room for the longest table name, two quotes and the zero.
constexpr int kNameRoom = kTableNameSize + 3;

WORD g_textRounds = 0;
// Null until a formatter is registered; FormatNumberOfType then falls back to the library's plain
// conversions.
ValueFormatProc g_formatter = nullptr;

bool IsQuoted(LPCSTR name) {
  const size_t length = std::strlen(name);
  // The length test keeps a lone quote character from counting as both the opening and the closing
  // quote.
  return length >= 2 && name[0] == '"' && name[length - 1] == '"';
}

void PutInQuotes(LPSTR name) {
  const size_t length = std::strlen(name);
  // The buffer must hold kNameRoom bytes. A name that would not fit with two quotes and the zero
  // stays unquoted.
  if (length + 3 > static_cast<size_t>(kNameRoom)) return;
  std::memmove(name + 1, name, length);
  name[0] = '"';
  name[length + 1] = '"';
  name[length + 2] = '\0';
}

bool IsPseudoTableId(WORD table) {
  return table == kCalcTableId || table == kVariableTableId || table == kPseudoTableId;
}

DWORD ConnectionArgument(const TableDescriptor* t) {
  return t && t->connection ? t->connection->handle : 0;
}

// Decides whether the table name is written. Fields of pseudo-tables never get one, and
// kReferenceQualify wins when both flags are set.
bool Qualifies(const DocumentData* d, WORD table, LPCSTR fieldName, WORD flags) {
  if (IsPseudoTableId(table)) return false;
  if (flags & kReferenceQualify) return true;
  if (flags & kReferenceNoTable) return false;
  if (d->tableCount >= 2) return true;
  // With a single table the name alone is enough, unless a calculated field or variable shares it:
  // the lookup of unqualified names tries those first and would read the text back as the wrong
  // field.
  return FindFieldByName(d, fieldName, kBothPseudoTables) != 0;
}

// The result is the length after cutting, not that of the full text.
int CopyText(LPSTR out, int size, LPCSTR text) {
  if (!out || size <= 0) return 0;
  lstrcpyn(out, text, size);
  return static_cast<int>(std::strlen(out));
}

}  // namespace

// The whole reference is built in a local buffer and cut only at the end. An unknown field gives
// an empty text and 0.
int FormatDocumentFieldReference(const DocumentData* d, DWORD fieldId, LPSTR out, int size, WORD flags) {
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  if (fieldId == kNoField) return CopyText(out, size, NoFieldKeyword());
  if (fieldId == kSampleFieldId) return CopyText(out, size, SampleFieldName());
  const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  if (!f) return 0;
  if (f->name[0] == '\0') return CopyText(out, size, NoFieldKeyword());
  const WORD table = FieldTable(fieldId);
  const TableDescriptor* t = GetTableDescriptor(d, table);
  const bool quoting = (flags & (kReferenceQuoteAll | kReferenceQuoteSyntax)) != 0;
  // Holds two names of at most kNameRoom - 1 characters, the point between them and the zero.
  char text[kNameRoom * 2 + 2] = "";
  if (t && Qualifies(d, table, f->name, flags)) {
    char name[kNameRoom];
    lstrcpyn(name, t->name, sizeof name);
    if (quoting) QuoteFieldName(t->typeIndex, ConnectionArgument(t), name, sizeof name);
    // The quoting by database type may leave a name bare; kReferenceQuoteAll then adds the quotes,
    // and the test keeps them from being doubled.
    if ((flags & kReferenceQuoteAll) && !IsQuoted(name)) PutInQuotes(name);
    std::strcat(text, name);
    std::strcat(text, ".");
  }
  char name[kNameRoom];
  lstrcpyn(name, f->name, sizeof name);
  if (quoting) {
    if (IsPseudoTableId(table) || !t) {
      QuoteFormulaName(name);
    } else {
      QuoteFieldName(t->typeIndex, ConnectionArgument(t), name, sizeof name);
      // A field name must suit both the database type and the formula syntax. The second quoting
      // runs only on a name still bare, because QuoteFormulaName would wrap a quoted name holding
      // a blank once more.
      if (!IsQuoted(name)) QuoteFormulaName(name);
    }
  }
  if ((flags & kReferenceQuoteAll) && !IsQuoted(name)) PutInQuotes(name);
  std::strcat(text, name);
  return CopyText(out, size, text);
}

SHORT WriteFormulaFieldName(DWORD fieldId, LPSTR text, ExprContext context) {
  const FormulaContext* c = FromExprContext(context);
  const DocumentData* d = c ? c->document : GetCurrentDocumentData();
  // In single-table mode index 4 becomes field number 5 of the context table, which the descriptor
  // lookup needs.
  DWORD id = ContextFieldId(c, fieldId);
  // A field that lost its name stands for the field it is linked to; the bound stops a cycle of links.
  for (int steps = 0; steps < 0x10000; ++steps) {
    const FieldDescriptor* f = GetFieldDescriptor(d, id);
    if (!f || f->name[0] != '\0' || f->linkedField == 0) break;
    id = f->linkedField;
  }
  // No kReferenceQualify here, so the table name appears only where Qualifies finds it needed.
  FormatDocumentFieldReference(d, id, text, kReferenceTextRoom, kReferenceQuoteSyntax);
  return 0;
}

SHORT ExpressionToText(const FormulaCode* code, DocumentData* d, WORD table, WORD mode, WORD* capacity,
                       LPSTR out) {
  FormulaContext context{d, table, mode, nullptr};
  return EXPRDISPLAY(code, capacity, out, &WriteFormulaFieldName, ToExprContext(&context));
}

SHORT FormulaRecordToText(const FormulaRecord* formula, DocumentData* d, WORD table, WORD mode,
                          WORD* capacity, LPSTR out) {
  return ExpressionToText(FormulaCodeOf(formula), d, table, mode, capacity, out);
}

// The length of the text is not known beforehand, so the display is repeated with 256 bytes more
// each time the library reports too little room. A text needing 300 bytes takes two rounds, with
// 256 and then 512.
LPSTR GetFormulaText(const FormulaRecord* formula, DocumentData* d, WORD table, WORD mode) {
  g_textRounds = 0;
  if (!formula) return nullptr;
  LPSTR block = nullptr;
  WORD capacity = 0;
  for (;;) {
    // Keeps the WORD from wrapping: after 255 rounds the capacity is 65280, and a further step
    // would make it 0.
    if (capacity > 0xFFFF - 256) {
      std::free(block);
      return nullptr;
    }
    capacity = static_cast<WORD>(capacity + 256);
    ++g_textRounds;
    // Kept apart from block because a failed realloc leaves the old block allocated, and it still
    // has to be freed.
    auto* grown = static_cast<LPSTR>(std::realloc(block, capacity));
    if (!grown) {
      ShowMemoryMessage(kMemoryMessageFailed);
      std::free(block);
      return kFormulaTextNoMemory;
    }
    block = grown;
    // The library gets a copy to write to, so that capacity keeps the true size of the block for
    // the next step.
    WORD room = capacity;
    const SHORT status = ExpressionToText(FormulaCodeOf(formula), d, table, mode, &room, block);
    if (status == 0) return block;
    if (status != EXPR_ERR_NOROOM) {
      std::free(block);
      return nullptr;
    }
  }
}

void FreeFormulaText(LPSTR text) {
  // The no-memory marker is not a heap address and must not reach free; null may.
  if (text != kFormulaTextNoMemory) std::free(text);
}

WORD GetFormulaTextRounds() {
  return g_textRounds;
}

int SameCompiledFormula(const FormulaRecord* a, const FormulaRecord* b) {
  if (a == b) return 1;
  if (!a || !b) return 0;
  // The summary marks come from the dependency pass, which a fresh compile has not met; equal code
  // over the same fields gets equal marks from it.
  constexpr WORD kPassMarks = kFormulaSummaries | kFormulaSimpleSummaries;
  // The other flags still count, so a formula marked as circular differs from a fresh compile of
  // the same text.
  const WORD flagsA = a->flags & static_cast<WORD>(~kPassMarks);
  const WORD flagsB = b->flags & static_cast<WORD>(~kPassMarks);
  if (a->table != b->table || flagsA != flagsB || a->resultLength != b->resultLength ||
      a->resultType != b->resultType || a->summarySize != b->summarySize || a->codeLength != b->codeLength)
    return 0;
  // The running-summary area is left out: its size was compared above, but its contents are values
  // and not part of the formula.
  return std::memcmp(FormulaCodeOf(a), FormulaCodeOf(b), a->codeLength) == 0 ? 1 : 0;
}

void DateKeyText(LONG date, LPSTR out) {
  WORD year = 0;
  WORD month = 0;
  WORD day = 0;
  if (CONVDATE(date, &year, &month, &day) == -1 || year > 9999 || month > 12 || day >= 32) {
    // Nine bytes are eight blanks and the zero, so out needs that room in both cases.
    std::memcpy(out, "        ", 9);
    return;
  }
  char text[16];
  // 5 March 2024 gives "20240305"; the fixed width makes the texts sort in date order.
  std::snprintf(text, sizeof text, "%04u%02u%02u", unsigned{year}, unsigned{month}, unsigned{day});
  std::memcpy(out, text, 9);
}

// Returns the formatter replaced, so that a caller can put it back.
ValueFormatProc SetValueFormatter(ValueFormatProc formatter) {
  const ValueFormatProc previous = g_formatter;
  g_formatter = formatter;
  return previous;
}

namespace {

int FormatNumberOfType(LPSTR out, int size, LONG value, WORD type, WORD format) {
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  FieldDescriptor field{};
  field.type = type;
  field.valueSize = 4;
  BYTE slot[5] = {static_cast<BYTE>(value == -1 ? 0x80 : 0)};
  std::memcpy(slot + 1, &value, 4);
  if (g_formatter) return g_formatter(out, size, slot, &field, format);
  // Without the field display's formatter: the settings' plain form.
  if (value == -1) return 0;
  WORD status = 0;
  const WORD room = static_cast<WORD>(size > 0xFFFF ? 0xFFFF : size);
  if (type == EXPR_DATE) {
    DATETOA(value, room, out, &status);
  } else {
    TIMETOA(value, room, 3, out, &status);
  }
  // A failed conversion gives an empty text and length 0.
  if (status != 0) out[0] = '\0';
  return static_cast<int>(std::strlen(out));
}

}  // namespace

int FormatDateNumber(LPSTR out, int size, LONG date, WORD format) {
  return FormatNumberOfType(out, size, date, EXPR_DATE, format);
}

int FormatTimeNumber(LPSTR out, int size, LONG time, WORD format) {
  return FormatNumberOfType(out, size, time, EXPR_TIME, format);
}
