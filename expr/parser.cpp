// Compiling formula text into formula code: a recursive-descent parser that accepts exactly the
// language of the LALR tables (precedence lowest first: AND, OR, comparisons, + -, * /, prefix
// operators) and emits the postfix code at the same reductions. There is no error recovery.
#include <cctype>
#include <cstring>

#include "expr/formulacode.h"
#include "expr/lexer.h"
#include "expr/valuestack.h"

namespace exprlib {

namespace {

// EXPRPARSE runs one Parser over the text: tokens pass through ParseExpression, ParseUnary and
// ParsePrimary and leave as bytes in the caller's buffer, operands before their operator. Failures
// travel in two ways. A syntax error returns false up the whole chain and stops the parse, while
// an unknown field, a wrong argument count or a full buffer is stored in the shared Expr() status
// and parsing goes on. A formula is therefore accepted only when Run is true and the status is
// zero.
constexpr int kMostStates = 150;
constexpr WORD kLongestTextLiteral = 255;
constexpr WORD kDateToText = 17;
constexpr WORD kNumToText = 84;

// What the parse knows of an expression: where its code begins and the text it covers.
struct Expression {
  DWORD code;
  DWORD textBegin;
  DWORD textEnd;
};

class Parser {
 public:
  Parser(LPCSTR text, FormulaCode* code, WORD capacity, FieldLookupProc lookup, WORD* summarySize,
         ExprContext context)
      : lexer_(text),
        code_(code),
        capacity_(capacity),
        lookup_(lookup),
        summaryWanted_(summarySize != nullptr),
        context_(context) {}

  // True when the text is a formula; the code then ends in its zero byte.
  bool Run() {
    // This byte is provisional: whether a field asks for case sensitivity is known only after the
    // whole text is read, so it is patched below. The length_ test there covers a capacity of 0,
    // where no header was written.
    Emit(kOpNoCaseHeader);
    Advance();
    if (!Formula()) return false;
    Emit(kOpEnd);
    if (caseSensitive_ && length_ > 0) code_[0] = kOpCaseHeader;
    return true;
  }

  WORD length() const { return static_cast<WORD>(length_); }
  WORD summarySize() const { return summarySize_; }
  WORD span() const { return span_; }

 private:
  bool Formula() {
    if (!ParseExpression(1) || token_ != kTokEnd) return false;
    return true;
  }

  // Token handling with one token of look-ahead beyond the current one (for NOT).
  void Advance() {
    previousEnd_ = value_.end;
    if (hasPeek_) {
      token_ = peekToken_;
      value_ = peekValue_;
      hasPeek_ = false;
    } else {
      token_ = lexer_.Next(value_);
    }
  }
  int Peek() {
    if (!hasPeek_) {
      peekToken_ = lexer_.Next(peekValue_);
      hasPeek_ = true;
    }
    return peekToken_;
  }

  void SetStatus(SHORT status) { Expr().status = status; }
  bool Room(DWORD n) {
    if (length_ + n <= capacity_) return true;
    SetStatus(EXPR_ERR_NOROOM);
    return false;
  }
  void Emit(BYTE byte) {
    if (length_ < capacity_) {
      code_[length_++] = byte;
    } else {
      SetStatus(EXPR_ERR_NOROOM);
    }
  }
  void Emit16(WORD word) {
    Emit(static_cast<BYTE>(word));
    Emit(static_cast<BYTE>(word >> 8));
  }

  // Called for each completed operand or operator, so after a failure span_ still measures the
  // last piece that parsed: (1+2 without its closing parenthesis leaves 3.
  void Recognised(const Expression& e) { span_ = static_cast<WORD>(e.textEnd - e.textBegin); }

  // The parse depth stands for the parser's state stack, which holds 150 states.
  bool Enter(int states) {
    // The count starts at 1 and reaching 150 fails: 148 nested parentheses bring it to 149 and
    // pass, one more does not. A refusal sets no status of its own. The limit also bounds the
    // recursion here.
    states_ += states;
    return states_ < kMostStates;
  }
  void Leave(int states) { states_ -= states; }

  // OR binds tighter than AND, so a AND b OR c groups as a AND (b OR c). Level 0 means the token
  // is no binary operator and ends the expression.
  static int BinaryLevel(int token) {
    switch (token) {
      case kTokAnd:
        return 1;
      case kTokOr:
        return 2;
      case '=':
      case '<':
      case '>':
      case kTokNotEqual:
      case kTokLessEqual:
      case kTokGreaterEqual:
        return 3;
      case '+':
      case '-':
        return 4;
      case '*':
      case '/':
        return 5;
      default:
        return 0;
    }
  }
  static BYTE BinaryOpcode(int token) {
    switch (token) {
      case kTokAnd:
        return kOpAnd;
      case kTokOr:
        return kOpOr;
      case '=':
        return kOpEqual;
      case '<':
        return kOpLess;
      case '>':
        return kOpGreater;
      case kTokNotEqual:
        return kOpNotEqual;
      case kTokLessEqual:
        return kOpLessEqual;
      case kTokGreaterEqual:
        return kOpGreaterEqual;
      case '+':
        return kOpAdd;
      case '-':
        return kOpSubtract;
      case '*':
        return kOpMultiply;
      default:
        return kOpDivide;
    }
  }

  // Takes operators of level lowest and above. The right operand is parsed one level higher, which
  // groups equal operators to the left: 8-3-2 emits 8 3 -, then loops to add 2 -. A tighter
  // operator stays inside the right operand, so 1+2*3 emits 1 2 3 * +.
  bool ParseExpression(int lowest, Expression* out = nullptr) {
    Expression left;
    if (!ParseUnary(left)) return false;
    for (;;) {
      const int level = BinaryLevel(token_);
      if (level == 0 || level < lowest) break;
      const BYTE op = BinaryOpcode(token_);
      if (!Enter(2)) return false;
      Advance();
      Expression right;
      const bool ok = ParseExpression(level + 1, &right);
      Leave(2);
      if (!ok) return false;
      Emit(op);
      left.textEnd = right.textEnd;
      Recognised(left);
    }
    if (out) *out = left;
    return true;
  }

  // Signs, AND and OR are left out on purpose of the grammar: before one of these NOT is read as a
  // field's name, so NOT - 1 is a subtraction while NOT x negates.
  static bool StartsOperand(int token) {
    return token == kTokName || token == kTokNumber || token == kTokText || token == kTokNot || token == '(';
  }

  bool ParseUnary(Expression& e) {
    const int token = token_;
    BYTE op = 0;
    if (token == '-') {
      op = kOpNegate;
    } else if (token == kTokNot && StartsOperand(Peek())) {
      op = kOpNot;
    } else if (token != '+') {
      return ParsePrimary(e);
    }
    const DWORD begin = previousEnd_;
    if (!Enter(1)) return false;
    Advance();
    const bool ok = ParseUnary(e);
    Leave(1);
    if (!ok) return false;
    if (op) Emit(op);
    // The nested call set textBegin to the operand's own start; moving it back makes the span
    // cover the prefix too.
    e.textBegin = begin;
    Recognised(e);
    return true;
  }

  static bool IsName(int token) {
    return token == kTokName || token == kTokNot || token == kTokAnd || token == kTokOr;
  }

  bool ParsePrimary(Expression& e) {
    e.code = length_;
    e.textBegin = previousEnd_;
    switch (token_) {
      case kTokNumber:
        if (Room(kNumberSize)) {
          code_[length_] = kOpNumber;
          WriteCodeNumber(code_ + length_ + 1, value_.number);
          length_ += kNumberSize;
        }
        Advance();
        break;
      case kTokText:
        EmitText(value_.slot);
        Advance();
        break;
      case '(': {
        if (!Enter(1)) return false;
        Advance();
        Expression inner;
        const bool ok = ParseExpression(1, &inner);
        Leave(1);
        if (!ok || token_ != ')') return false;
        Advance();
        Emit(kOpParens);
        break;
      }
      default:
        if (token_ == kTokName && Peek() == '(') {
          if (!ParseCall()) return false;
          break;
        }
        if (!IsName(token_) || !ParseField()) return false;
        // A field used as an expression: after a summary function it lies outside its arguments.
        if (summaryCount_ > 0) SetStatus(EXPR_ERR_SUMFIELD);
        break;
    }
    e.textEnd = previousEnd_;
    Recognised(e);
    return true;
  }

  void EmitText(SHORT slot) {
    LPCSTR text = slot >= 0 ? Expr().textSlots[slot] : "";
    const std::size_t n = std::strlen(text);
    if (n > kLongestTextLiteral) {
      SetStatus(EXPR_ERR_NOROOM);
      return;
    }
    // The 3 extra bytes are the opcode, the length and a terminating zero: abc takes 6 bytes and
    // stores the length 3.
    if (!Room(static_cast<DWORD>(n) + 3)) return;
    code_[length_] = kOpText;
    code_[length_ + 1] = static_cast<BYTE>(n);
    std::memcpy(code_ + length_ + 2, text, n);
    code_[length_ + 2 + n] = 0;
    length_ += static_cast<DWORD>(n) + 3;
  }

  // field: name, or name table-separator name; the token is a name. False for a syntax error.
  bool ParseField() {
    SHORT table = -1;
    SHORT field = value_.slot;
    Advance();
    if (token_ == kTokTableSep) {
      Advance();
      if (!IsName(token_)) return false;
      table = field;
      field = value_.slot;
      Advance();
    }
    ExprState& s = Expr();
    DWORD id = 0;
    WORD type = 0;
    WORD fieldLength = 0;
    WORD caseFlag = 0;
    LPCSTR tableName = table >= 0 ? s.textSlots[table] : nullptr;
    LPCSTR fieldName = field >= 0 ? s.textSlots[field] : "";
    // The lookup may not parse, but it may evaluate: the parse's status stays its own.
    const SHORT status = s.status;
    const SHORT answer =
        lookup_ ? lookup_(tableName, fieldName, &id, &type, &fieldLength, &caseFlag, context_) : SHORT{1};
    s.status = status;
    // A null lookup counts as the answer 1 and so ends in the same field error. Parsing continues
    // with the instruction written as usual.
    if (answer != 0 || type > EXPR_BOOLEAN) SetStatus(EXPR_ERR_FIELD);
    if (caseFlag) caseSensitive_ = true;
    if (!Room(kFieldSize)) return true;
    BYTE* p = code_ + length_;
    p[0] = kOpField;
    p[1] = static_cast<BYTE>(type);
    WriteLE32(p + 2, id);
    WriteLE16(p + 6, fieldLength);
    length_ += kFieldSize;
    return true;
  }

  SHORT FindFunction(LPCSTR name) const {
    LPSTR* names = Settings().funcNames;
    if (!names) return -1;
    for (SHORT i = 0; names[i] && i < EXPR_FUNCTION_COUNT; ++i) {
      LPCSTR a = names[i];
      if (!*a) continue;
      LPCSTR b = name;
      while (*a &&
             std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b))) {
        ++a;
        ++b;
      }
      // Both names must end together, so the mere beginning of a longer name is no match.
      if (!*a && !*b) return i;
    }
    return -1;
  }

  // NAME "(" args ")"; the token is the name and the next one "(".
  bool ParseCall() {
    const SHORT nameSlot = value_.slot;
    if (!Enter(3)) return false;
    Advance();  // the name
    Advance();  // "("
    const DWORD argsStart = length_;
    DWORD lastArgStart = argsStart;
    WORD count = 0;
    if (token_ == ')' || token_ == kTokArgSep) {
      Emit(kOpNoArgs);
    } else {
      if (!ParseExpression(1)) return false;
      count = 1;
    }
    // Each separator is emitted behind the argument it introduces: f(a,b,c) gives a b sep c sep
    // with a count of 3, and lastArgStart ends at the code of c.
    while (token_ == kTokArgSep) {
      if (!Enter(2)) return false;
      Advance();
      lastArgStart = length_;
      const bool ok = ParseExpression(1);
      Leave(2);
      if (!ok) return false;
      ++count;
      Emit(kOpArgSep);
    }
    Leave(3);
    if (token_ != ')') return false;
    Advance();
    // Compiling must come before the slot is freed, because the function is looked up by the name
    // still held there.
    CompileCall(nameSlot, count, argsStart, lastArgStart);
    FreeTextSlot(nameSlot);
    return true;
  }

  void CompileCall(SHORT nameSlot, WORD count, DWORD argsStart, DWORD lastArgStart) {
    const SHORT index = FindFunction(nameSlot >= 0 ? Expr().textSlots[nameSlot] : "");
    if (index < 0) {
      SetStatus(EXPR_ERR_FUNCNAME);
      return;
    }
    const SHORT expected = kArgCounts[index];
    if (expected != -1 && expected != count) {
      SetStatus(EXPR_ERR_ARGCOUNT);
      return;
    }
    const auto function = static_cast<WORD>(index);
    if (!IsSummaryFunction(function)) {
      if (!Room(kCallSize)) return;
      if ((function == kNumToText || function == kDateToText) && lastArgStart < length_ &&
          code_[lastArgStart] == kOpText) {
        BYTE* literal = code_ + lastArgStart;
        literal[0] = function == kNumToText ? kOpNumberPicture : kOpDatePicture;
        LPSTR chars = reinterpret_cast<LPSTR>(literal + 2);
        const SHORT status = function == kNumToText ? TokenizeNumberPicture(chars, literal[1])
                                                    : TokenizeDatePicture(chars, literal[1]);
        if (status != 0) SetStatus(status);
      }
      Emit(kOpCall);
      Emit16(function);
      Emit16(count);
      return;
    }
    if (!summaryWanted_) {
      SetStatus(EXPR_ERR_NOSUMAREA);
      return;
    }
    if (summaryCount_ > 0) {
      SetStatus(EXPR_ERR_SECONDSUM);
      return;
    }
    // Jump and call are reserved together before anything moves, so neither the shift nor the
    // writes after it can run out of room halfway.
    if (!Room(kJumpSize + kSummaryCallSize)) return;
    // A summary formula may use fields only inside the summary function's arguments.
    for (DWORD at = 0; at < argsStart; at += at + 2 < length_ ? InstructionSize(code_ + at, false) : 1) {
      // This finds fields ahead of the arguments; ParsePrimary finds those behind the call through
      // summaryCount_. With S a summary function, f + S(g) fails here and S(g) + f fails there.
      if (code_[at] == kOpField) {
        SetStatus(EXPR_ERR_SUMFIELD);
        break;
      }
    }
    const DWORD argsLength = length_ - argsStart;
    // The jump belongs in front of arguments that are already written, so they move up by its
    // size. Its operand is their length, which makes it land on the call: 8 bytes of arguments at
    // offset 1 put the jump at 1 with operand 8.
    std::memmove(code_ + argsStart + kJumpSize, code_ + argsStart, argsLength);
    code_[argsStart] = kOpJump;
    WriteLE16(code_ + argsStart + 1, static_cast<WORD>(argsLength));
    length_ += kJumpSize;
    Emit(kOpCall);
    Emit16(function);
    Emit16(count);
    // This is the state's offset in the summary area. It is 0 in code made here, since a second
    // summary call was refused above.
    Emit16(summarySize_);
    summarySize_ = static_cast<WORD>(summarySize_ + kSummarySizes[function]);
    ++summaryCount_;
  }

  Lexer lexer_;
  int token_ = kTokEnd;
  TokenValue value_;
  bool hasPeek_ = false;
  int peekToken_ = kTokEnd;
  TokenValue peekValue_;
  DWORD previousEnd_ = 0;

  FormulaCode* code_;
  DWORD capacity_;
  DWORD length_ = 0;
  FieldLookupProc lookup_;
  bool summaryWanted_;
  ExprContext context_;
  WORD summarySize_ = 0;
  int summaryCount_ = 0;
  bool caseSensitive_ = false;
  WORD span_ = 0;
  int states_ = 1;
};

}  // namespace

}  // namespace exprlib

using namespace exprlib;

// On entry *size is the buffer's capacity; on success it becomes the number of bytes used, header
// and end included. After a failure *size and *summarySize keep the caller's values, but *span is
// still set.
EXPRAPI SHORT EXPRPARSE(LPCSTR text, WORD* size, FormulaCode* code, FieldLookupProc lookup, WORD* summarySize,
                        WORD* span, ExprContext context) {
  ExprState& s = Expr();
  if (!s.initialised || !text || !size || !code) {
    if (span) *span = 0;
    return !s.initialised ? EXPR_ERR_MALFORMED : EXPR_ERR_SYNTAX;
  }
  // Slots already in use are remembered, so that the sweep at the end empties only those taken
  // during the parse, even when it stopped early.
  bool wasFree[kTextSlotCount];
  for (int i = 0; i < kTextSlotCount; ++i) wasFree[i] = s.textSlots[i] == nullptr;
  s.status = 0;
  s.caseSensitive = 0;

  Parser parser(text, code, *size, lookup, summarySize, context);
  const bool parsed = parser.Run();
  if (span) *span = parser.span();
  // A recorded fault outranks a syntax error, and of several faults the last one recorded is
  // reported.
  SHORT result = s.status;
  if (result == 0 && !parsed) result = EXPR_ERR_SYNTAX;
  if (result == 0) {
    *size = parser.length();
    if (summarySize) *summarySize = parser.summarySize();
  }
  for (int i = 0; i < kTextSlotCount; ++i) {
    if (wasFree[i]) s.textSlots[i] = nullptr;
  }
  s.status = 0;
  return result;
}
