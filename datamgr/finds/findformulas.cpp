// Find conditions as formula text, compiled for a driver that evaluates expressions itself.
#include "datamgr/finds/findformulas.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "kernel/resource.h"

namespace {

// Operation codes that FindFormulaOperation has to know while stepping through compiled code: the
// end, and the ones followed by operands. A code not named here is taken as a one-byte
// instruction.
constexpr BYTE kEndOperation = 0;
constexpr BYTE kCallOperation = 15;
constexpr BYTE kNumberOperation = 16;
constexpr BYTE kTextOperation = 17;
constexpr BYTE kFieldOperation = 21;
constexpr BYTE kJumpOperation = 22;
constexpr BYTE kNumberPictureOperation = 23;
constexpr BYTE kDatePictureOperation = 26;
// Operand bytes behind the code (the code byte itself included).
constexpr DWORD kNumberInstruction = 9;
constexpr DWORD kFieldInstruction = 8;
constexpr DWORD kJumpInstruction = 3;
constexpr DWORD kCallInstruction = 5;
constexpr DWORD kSummaryCallInstruction = 7;
// A text instruction is this head plus the count in its second byte: a count of 5 makes 8 bytes to
// step over. The two kinds of picture are stepped over the same way.
constexpr DWORD kTextInstructionHead = 3;

constexpr WORD kNumberTextRoom = 256;
constexpr WORD kValueTextRoom = 64;

// The formula library's words and function names as its parser knows them.
constexpr char kAndWord[] = " and ";
constexpr char kOrWord[] = " or ";
constexpr char kPrefixName[] = "Prefix";
constexpr char kSoundsLikeName[] = "SoundsLike";
constexpr char kLikeName[] = "Like";
constexpr char kIsBlankName[] = "Isblank";
constexpr char kNotWord[] = "not ";

// Writes n bytes at the cursor, keeping one byte of the room for the closing zero.
SHORT Put(LPSTR* cursor, DWORD* room, const char* text, DWORD n) {
  if (n + 1 > *room) return kFormulaTextNoRoom;
  std::memcpy(*cursor, text, n);
  *cursor += n;
  *room -= n;
  return 0;
}
SHORT Put(LPSTR* cursor, DWORD* room, const char* text) {
  return Put(cursor, room, text, static_cast<DWORD>(std::strlen(text)));
}

// Puts the text from start to the cursor in parentheses.
SHORT Parenthesise(LPSTR start, LPSTR* cursor, DWORD* room) {
  if (3 > *room) return kFormulaTextNoRoom;
  const auto n = static_cast<size_t>(*cursor - start);
  // The text shifts one byte right over itself, hence memmove: for a=1 (n is 3) the opening
  // parenthesis goes to index 0 and the closing one to index 4, giving (a=1).
  std::memmove(start + 1, start, n);
  start[0] = '(';
  start[n + 1] = ')';
  *cursor += 2;
  *room -= 2;
  return 0;
}

// Writes the characters between single quotes, each quote inside doubled.
SHORT PutQuoted(LPSTR* cursor, DWORD* room, const char* text) {
  // O'Neil comes out as 'O''Neil'. Characters go in one by one, so running out of room can leave
  // part of the text behind with the cursor moved; a caller that retries has to begin again from
  // its own start.
  if (SHORT status = Put(cursor, room, "'", 1)) return status;
  for (const char* p = text; *p; ++p) {
    if (SHORT status = Put(cursor, room, p, 1)) return status;
    if (*p == '\'')
      if (SHORT status = Put(cursor, room, p, 1)) return status;
  }
  return Put(cursor, room, "'", 1);
}

const BYTE* OperandRecord(const BYTE* set, const ConditionOperand& operand) {
  return set + OperandOffset(operand);
}
// The compiled code of a formula operand, behind its record's prefix.
const FormulaCode* OperandCode(const BYTE* set, const ConditionOperand& operand) {
  return OperandRecord(set, operand) + kFindFormulaPrefixSize;
}

// A formula's text in parentheses (so that its own words cannot bind to the text around it), the
// field's table being the context table.
SHORT PutFormula(const BYTE* set, const ConditionOperand& operand, WORD table, DocumentData* d, LPSTR* cursor,
                 DWORD* room) {
  if (SHORT status = Put(cursor, room, "(", 1)) return status;
  // The library writes its zero inside the room it is given; the closing parenthesis needs one more.
  if (*room < 3) return kFormulaTextNoRoom;
  const DWORD allowed = *room - 1 > 0xFFFF ? 0xFFFF : *room - 1;
  WORD capacity = static_cast<WORD>(allowed);
  const SHORT status =
      ExpressionToText(OperandCode(set, operand), d, table, kDocumentReferences, &capacity, *cursor);
  if (status != 0) return status;
  // capacity comes back as the room left, with the closing zero counted as used: from 99 allowed
  // with 88 left, 11 bytes were used, of which 10 are text. Counting the zero as text would end
  // the whole formula at this point.
  const DWORD written = allowed - capacity - 1u;
  *cursor += written;
  *room -= written;
  return Put(cursor, room, ")", 1);
}

SHORT PutOperand(const BYTE* set, const ConditionOperand& operand, WORD table, DocumentData* d, LPSTR* cursor,
                 DWORD* room) {
  // The blank flag wins over the kind. Comparisons do not arrive here with it set, because compare
  // in ConditionToFormulaText sends them to PutBlankComparison; the Prefix, SoundsLike and Like
  // calls can, and get an empty text.
  if (operand.flags & kOperandBlank) return Put(cursor, room, "''", 2);
  switch (operand.kind) {
    case kOperandFormula:
      return PutFormula(set, operand, table, d, cursor, room);
    case kOperandNumber: {
      double value = 0;
      std::memcpy(&value, operand.value, sizeof value);
      char text[kNumberTextRoom] = "";
      DOUBLETOA(value, sizeof text, text);
      return Put(cursor, room, text);
    }
    case kOperandDate:
    case kOperandTime: {
      const auto day = static_cast<LONG>(ReadLE32(operand.value));
      char text[kValueTextRoom] = "";
      WORD status = 0;
      if (operand.kind == kOperandDate)
        DATETOA(day, sizeof text, text, &status);
      else
        TIMETOA(day, sizeof text, 3, text, &status);
      return PutQuoted(cursor, room, text);
    }
    case kOperandBoolean: {
      char text[kValueTextRoom] = "";
      BOOLTOA(ReadLE16(operand.value), text, sizeof text);
      return PutQuoted(cursor, room, text);
    }
    case kOperandText:
    case kOperandMemo: {
      // Text is held in the set and not in the operand, as a flag byte followed by zero-ended
      // characters. That byte can mark a blank of its own, so it is tested in addition to
      // operand.flags.
      const BYTE* value = OperandRecord(set, operand);
      if (value[0] & kOperandBlank) return Put(cursor, room, "''", 2);
      return PutQuoted(cursor, room, reinterpret_cast<const char*>(value + 1));
    }
    default:
      return Put(cursor, room, "''", 2);
  }
}

// A comparison with a blank operand. The library's empty text is no blank value, so it is written
// as the test for a blank field that it comes to: a blank sorts before every value and equals a
// blank.
SHORT PutBlankComparison(const char* op, const char* field, LPSTR* cursor, DWORD* room) {
  const std::string isBlank = std::string(kIsBlankName) + "(" + field + ")";
  const std::string notBlank = std::string(kNotWord) + isBlank;
  std::string text;
  // Nothing sorts before a blank, so at most a blank means exactly a blank.
  if (std::strcmp(op, "=") == 0 || std::strcmp(op, "<=") == 0) {
    text = isBlank;
  } else if (std::strcmp(op, "<>") == 0 || std::strcmp(op, ">") == 0) {
    text = notBlank;
  } else if (std::strcmp(op, ">=") == 0) {
    // Every value is at or above a blank, so the two halves together hold for every record; the
    // parentheses keep the or from binding to conditions around it.
    text = "(" + isBlank + kOrWord + notBlank + ")";
  } else {
    // What remains is <, and nothing lies below a blank: the two halves contradict each other and
    // the condition finds no record.
    text = "(" + isBlank + kAndWord + notBlank + ")";
  }
  return Put(cursor, room, text.c_str(), static_cast<DWORD>(text.size()));
}

// name(first,second) without blanks.
template <typename First, typename Second>
SHORT PutCall(LPSTR* cursor, DWORD* room, const char* name, First first, Second second) {
  if (SHORT status = Put(cursor, room, name)) return status;
  if (SHORT status = Put(cursor, room, "(", 1)) return status;
  if (SHORT status = first()) return status;
  if (SHORT status = Put(cursor, room, ",", 1)) return status;
  if (SHORT status = second()) return status;
  return Put(cursor, room, ")", 1);
}

bool EndsRequestGroup(WORD link) {
  return link == kLinkEndOfRequest || link == kLinkEndOfTable;
}

// Whether the walk of the text ends behind condition i (see BuildRequestFormulaText).
bool EndsText(const BYTE* set, WORD i, BOOL oneRequest) {
  const WORD link = ConditionAt(set, i)->link;
  // Must stop at the same condition as BuildRequestFormulaText; otherwise FormulaCaseRule would
  // judge conditions that never reach the text, or miss some that do. The last test ends the walk
  // at the set's last condition whatever its link says.
  return link == kLinkEndOfTable || (oneRequest && EndsRequestGroup(link)) || i + 1 >= ConditionCount(set);
}

WORD IndexOf(const BYTE* set, const FindCondition* c) {
  return static_cast<WORD>(c - ConditionAt(set, 0));
}

// The one case rule of the formula's text comparisons: the case flag of every comparison on a text
// or memo field and the rule of every formula written in; -1 when they disagree, since the library
// keeps one rule for a whole formula.
int FormulaCaseRule(const BYTE* set, WORD first, BOOL oneRequest, const DocumentData* d) {
  // Here -1 means no demand yet, while mixed records a disagreement apart from it. At the return,
  // no demand gives 0 (case ignored) and a disagreement gives -1: two text comparisons with flags
  // 1 and 0 end there.
  int rule = -1;
  bool mixed = false;
  auto require = [&](int flag) {
    if (rule >= 0 && rule != flag) mixed = true;
    rule = flag;
  };
  for (WORD i = first; i < ConditionCount(set); ++i) {
    const FindCondition* c = ConditionAt(set, i);
    for (const ConditionOperand* operand : {&c->first, &c->second})
      if (operand->kind == kOperandFormula && EXPRISCASESENS(OperandCode(set, *operand)) == 1) require(1);
    if (c->type >= kConditionAtLeast && c->type <= kConditionNotEqual) {
      const FieldDescriptor* f =
          GetFieldDescriptor(d, MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1u)));
      if (f && (f->type == EXPR_TEXT || f->type == EXPR_MEMO)) require(c->caseFlag ? 1 : 0);
    }
    if (EndsText(set, i, oneRequest)) break;
  }
  return mixed ? -1 : rule < 0 ? 0 : rule;
}

// Every field of the formula is given the formula's one case rule (context: the rule).
void GiveCaseRule(DWORD, WORD* flag, ExprContext context) {
  *flag = static_cast<WORD>(context);
}

// The library's per-function flag: a summary function's call carries two more bytes.
bool IsSummaryFunctionIndex(WORD index) {
  ExprSettings* settings = nullptr;
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) != 0 || !settings || !settings->summarySizes)
    return false;
  return index < EXPR_FUNCTION_COUNT && settings->summarySizes[index] != 0;
}

// A buffer that grows by the step and gives up before the limit.
bool Grow(char** buffer, DWORD* size) {
  // With a step of 1024 and a limit of 65536 the largest size reached is 64512, which still fits
  // the 16-bit length CompileGeneratedFormula hands to the parser.
  if (*size + kFindFormulaBufferStep >= kFindFormulaBufferLimit) return false;
  auto* grown = static_cast<char*>(std::realloc(*buffer, *size + kFindFormulaBufferStep));
  // A failed realloc leaves the old block alive and still in *buffer, so the caller has to free
  // it.
  if (!grown) return false;
  *buffer = grown;
  *size += kFindFormulaBufferStep;
  return true;
}

}  // namespace

SHORT ConditionToFormulaText(BYTE* set, const FindCondition* c, LPSTR* cursor, DWORD* room,
                             DocumentData* document) {
  DocumentData* d = document ? document : GetCurrentDocumentData();
  if (c->type == kConditionInactive || c->type >= kConditionTypeLimit) return static_cast<SHORT>(c->type - 1);
  if (c->type == kConditionFormula) {
    if (c->first.kind != kOperandFormula) return kConditionSetDamaged;
    return PutFormula(set, c->first, c->tableId, d, cursor, room);
  }

  char field[kReferenceTextRoom] = "";
  FormulaContext names{d, kNoTable, kDocumentReferences, nullptr};
  const DWORD fieldId = MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1u));
  if (!GetFieldDescriptor(d, fieldId) || WriteFormulaFieldName(fieldId, field, ToExprContext(&names)) != 0 ||
      field[0] == '\0')
    return kFormulaTextNoFieldName;

  auto putField = [&] { return Put(cursor, room, field); };
  auto putFirst = [&] { return PutOperand(set, c->first, c->tableId, d, cursor, room); };
  auto compare = [&](const char* op, const ConditionOperand& operand) -> SHORT {
    if (operand.flags & kOperandBlank) return PutBlankComparison(op, field, cursor, room);
    if (SHORT status = putField()) return status;
    if (SHORT status = Put(cursor, room, op)) return status;
    return PutOperand(set, operand, c->tableId, d, cursor, room);
  };
  switch (c->type) {
    case kConditionAtLeast:
      return compare(">=", c->first);
    case kConditionGreater:
      return compare(">", c->first);
    case kConditionBeginsWith:
      // A case-sensitive begins-with is still a prefix test: the formula's case rule makes it one.
      return PutCall(cursor, room, kPrefixName, putFirst, putField);
    // Both bounds are inclusive: 5 to 10 becomes field>=5 and field<=10. The parentheses are
    // written here because BuildRequestFormulaText adds them only around groups of two or more
    // conditions, and a range counts as one.
    case kConditionRange: {
      if (SHORT status = Put(cursor, room, "(", 1)) return status;
      if (SHORT status = compare(">=", c->first)) return status;
      if (SHORT status = Put(cursor, room, kAndWord)) return status;
      if (SHORT status = compare("<=", c->second)) return status;
      return Put(cursor, room, ")", 1);
    }
    case kConditionAtMost:
      return compare("<=", c->first);
    case kConditionLess:
      return compare("<", c->first);
    case kConditionEqual:
      return compare("=", c->first);
    case kConditionNotEqual:
      return compare("<>", c->first);
    case kConditionSoundsLike:
      // The field is the first argument here and in Like, the reverse of the Prefix call above.
      return PutCall(cursor, room, kSoundsLikeName, putField, putFirst);
    default:  // kConditionPattern
      return PutCall(cursor, room, kLikeName, putField, putFirst);
  }
}

// The four nested loops follow the links from the tightest to the loosest: And, Or, next field,
// next request. Conditions A (And), B (Or), C (next field), D (end of request) and E come out as
// (((A and B) or C) and D) or E. Groups of one get no parentheses, nor does the outermost row of
// requests.
SHORT BuildRequestFormulaText(BYTE* set, const FindCondition* first, LPSTR* cursor, DWORD* room,
                              BOOL oneRequest, DocumentData* document) {
  if (!set || !first || !cursor || !*cursor || !room || *room == 0) return kFormulaTextNoRoom;
  WORD i = IndexOf(set, first);
  const WORD count = ConditionCount(set);
  if (i >= count) return kFormulaTextNoRoom;
  for (;;) {
    LPSTR request = *cursor;
    WORD fieldGroups = 0;
    WORD link = 0;
    for (;;) {
      LPSTR field = *cursor;
      WORD alternatives = 0;
      for (;;) {
        LPSTR alternative = *cursor;
        WORD conditions = 0;
        for (;;) {
          const FindCondition* c = ConditionAt(set, i);
          if (SHORT status = ConditionToFormulaText(set, c, cursor, room, document)) return status;
          ++conditions;
          // The link of the condition just written drives all four loops: the inner ones see that
          // it is not theirs and end, until one of them goes on or the text is finished.
          link = c->link;
          // The bound keeps a last condition with an onward link from leaving a dangling word and
          // from reading past the set.
          if (link != kLinkAnd || i + 1 >= count) break;
          if (SHORT status = Put(cursor, room, kAndWord)) return status;
          ++i;
        }
        if (conditions > 1)
          if (SHORT status = Parenthesise(alternative, cursor, room)) return status;
        ++alternatives;
        if (link != kLinkOr || i + 1 >= count) break;
        if (SHORT status = Put(cursor, room, kOrWord)) return status;
        ++i;
      }
      if (alternatives > 1)
        if (SHORT status = Parenthesise(field, cursor, room)) return status;
      ++fieldGroups;
      if (link != kLinkNextField || i + 1 >= count) break;
      if (SHORT status = Put(cursor, room, kAndWord)) return status;
      ++i;
    }
    if (fieldGroups > 1)
      if (SHORT status = Parenthesise(request, cursor, room)) return status;
    if (oneRequest || link == kLinkEndOfTable || i + 1 >= count) break;
    if (SHORT status = Put(cursor, room, kOrWord)) return status;
    ++i;
  }
  **cursor = '\0';
  return 0;
}

// Works in stages: one case rule, the text, its compiled code, references made local, then a new
// list for the code. The text and code buffers belong to this function and are freed on success
// and failure alike; a stage that fails ends in null.
ExprList* CompileGeneratedFormula(BYTE* set, const FindCondition* first, WORD tableId, BOOL oneRequest,
                                  DocumentData* document) {
  DocumentData* d = document ? document : GetCurrentDocumentData();
  if (!set || !first || !d) return nullptr;
  const int caseRule = FormulaCaseRule(set, IndexOf(set, first), oneRequest, d);
  if (caseRule < 0) return nullptr;

  DWORD textSize = kFindFormulaBufferStep;
  auto* text = static_cast<char*>(std::malloc(textSize));
  if (!text) return nullptr;
  for (;;) {
    // Each try starts again at the beginning, since Grow may have moved the block and the failed
    // try may have left partial text.
    LPSTR cursor = text;
    DWORD room = textSize;
    const SHORT status = BuildRequestFormulaText(set, first, &cursor, &room, oneRequest, d);
    if (status == 0) break;
    // Lack of room is the one failure that a larger buffer can cure; another would come back the
    // same.
    if (status != kFormulaTextNoRoom || !Grow(&text, &textSize)) {
      std::free(text);
      return nullptr;
    }
  }

  DWORD codeSize = kFindFormulaBufferStep;
  auto* code = static_cast<char*>(std::malloc(codeSize));
  WORD length = 0;
  FormulaContext context{d, tableId, kDocumentReferences, nullptr};
  for (SHORT status = EXPR_ERR_NOROOM; code;) {
    // length goes in as the room and comes out as the code's length, so it is set anew for each
    // try.
    length = static_cast<WORD>(codeSize);
    WORD span = 0;
    status = EXPRPARSE(text, &length, reinterpret_cast<FormulaCode*>(code), &ResolveFormulaFieldName, nullptr,
                       &span, ToExprContext(&context));
    if (status == 0) break;
    if (status != EXPR_ERR_NOROOM || !Grow(&code, &codeSize)) {
      std::free(code);
      code = nullptr;
    }
  }
  std::free(text);
  if (!code) return nullptr;

  auto* bytes = reinterpret_cast<FormulaCode*>(code);
  LocalRefsContext local{tableId, FALSE};
  EXPRFINDFLD(bytes, &MakeRefsTableLocal, reinterpret_cast<ExprContext>(&local));
  ExprList* list = nullptr;
  WORD type = 0;
  WORD size = 0;
  if (!local.foreign && EXPRSETCASE(bytes, &GiveCaseRule, caseRule) == 0 &&
      EXPRTYPE(bytes, &type, &size) == 0 && EXPRCREATES(&list) == 0 && list) {
    if (EXPRADDS(bytes, length, type, size, 1, &list) != 0) {
      EXPRDELS(list);
      list = nullptr;
    }
  }
  std::free(code);
  return list;
}

const FormulaCode* FindFormulaOperation(const FormulaCode* code, BYTE operation) {
  if (!code) return nullptr;
  // Steps whole instructions instead of searching bytes, since an operand byte can have the same
  // value as the operation sought, such as a 21 inside a number.
  for (const FormulaCode* p = code; *p != kEndOperation;) {
    const BYTE op = *p;
    if (op == operation) return p + 1;
    switch (op) {
      case kNumberOperation:
        p += kNumberInstruction;
        break;
      case kTextOperation:
      case kNumberPictureOperation:
      case kDatePictureOperation:
        p += kTextInstructionHead + p[1];
        break;
      case kFieldOperation:
        p += kFieldInstruction;
        break;
      case kJumpOperation:
        p += kJumpInstruction;
        break;
      case kCallOperation:
        // A call's length depends on its function, whose 16-bit index follows the code byte: 7
        // bytes for a summary function, 5 for the rest. A wrong length would make the walk read
        // operand bytes as operations from there on.
        p += IsSummaryFunctionIndex(ReadLE16(p + 1)) ? kSummaryCallInstruction : kCallInstruction;
        break;
      default:
        ++p;
        break;
    }
  }
  return nullptr;
}

SHORT MakeRefsTableLocal(BYTE* reference, ExprContext context) {
  auto* c = reinterpret_cast<LocalRefsContext*>(context);
  const DWORD id = ReadLE32(reference + 1);
  // Field number 0 counts as foreign: less one it would wrap to 0xFFFF.
  if (FieldTable(id) == c->tableId && FieldNumber(id) != 0) {
    // Field 5 of the table becomes (0, 4). The table word is then 0, so a second pass over the
    // same code for a nonzero tableId would mark it foreign.
    WriteLE32(reference + 1, MakeFieldId(0, static_cast<WORD>(FieldNumber(id) - 1)));
  } else {
    c->foreign = TRUE;
  }
  return 0;
}
