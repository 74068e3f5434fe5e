// Formula code shown as formula text again: operands become pieces of text, operators join the top
// pieces. Nothing is invented: parentheses come back only where the code keeps them.
#include <cstring>
#include <string>
#include <vector>

#include "expr/exprlib.h"
#include "expr/formulacode.h"

namespace exprlib {

namespace {

constexpr std::size_t kMostPieces = 40;
constexpr WORD kNameRoom = 180;

// A stack of text pieces with one shared budget of characters. A step that fails leaves the pieces
// as they were and records the status.
class Pieces {
 public:
  explicit Pieces(WORD capacity) : capacity_(capacity) {}

  SHORT status() const { return status_; }
  std::size_t count() const { return pieces_.size(); }
  const std::string& top() const { return pieces_.back(); }

  bool Push(std::string text) {
    // Limits the operands waiting to be joined, not the length of the text.
    if (pieces_.size() >= kMostPieces) return Fail(EXPR_ERR_NOROOM);
    if (!Room(text.size())) return false;
    used_ += text.size();
    pieces_.push_back(std::move(text));
    return true;
  }
  // The top piece wrapped: before + piece + after.
  bool Wrap(const std::string& before, const std::string& after) {
    if (pieces_.empty()) return Fail(EXPR_ERR_MALFORMED);
    if (!Room(before.size() + after.size())) return false;
    used_ += before.size() + after.size();
    pieces_.back() = before + pieces_.back() + after;
    return true;
  }
  // The top two pieces joined: left + between + right.
  bool Join(const std::string& between) {
    if (pieces_.size() < 2) return Fail(EXPR_ERR_MALFORMED);
    if (!Room(between.size())) return false;
    used_ += between.size();
    // Moved out before pop_back destroys the piece; the left one is then extended where it stands.
    std::string right = std::move(pieces_.back());
    pieces_.pop_back();
    pieces_.back() += between;
    pieces_.back() += right;
    return true;
  }
  // Returns false so that callers can return it directly; the first status recorded is kept.
  bool Fail(SHORT status) {
    if (!status_) status_ = status;
    return false;
  }

 private:
  // Every piece and the terminating zero must fit in the caller's buffer.
  bool Room(std::size_t more) {
    // used_ counts the characters of all pieces together. A capacity of 10 allows 9 in total, and
    // a capacity of 0 refuses even an empty piece.
    if (used_ + more + 1 > capacity_) return Fail(EXPR_ERR_NOROOM);
    return true;
  }
  std::vector<std::string> pieces_;
  std::size_t used_ = 0;
  std::size_t capacity_;
  SHORT status_ = 0;
};

// Doubles the quotes inside, so it's becomes 'it''s'. The length is given because text in the code
// is counted, not zero-terminated.
std::string Quoted(const char* chars, std::size_t length) {
  std::string text = "'";
  for (std::size_t i = 0; i < length; ++i) {
    text.push_back(chars[i]);
    if (chars[i] == '\'') text.push_back('\'');
  }
  text.push_back('\'');
  return text;
}

const char* Word(LPSTR* list, int index) {
  return list && list[index] ? list[index] : "";
}

// Indexed by the opcode itself, with entry 0 unused; kArithmetic is indexed from kOpEqual. Both
// must keep the order of the opcodes.
const char* const kComparisons[] = {nullptr, " < ", " > ", " <= ", " >= "};
const char* const kArithmetic[] = {" = ", " <> ", " + ", " - ", " * ", " / "};

}  // namespace

}  // namespace exprlib

using namespace exprlib;

// On entry size holds the buffer's room; on success it receives the room left after the text and
// its zero. On failure it keeps its value.
EXPRAPI SHORT EXPRDISPLAY(const FormulaCode* code, WORD* size, LPSTR text, FieldNameProc names,
                          ExprContext context) {
  if (!size || !text) return EXPR_ERR_NOROOM;
  const WORD capacity = *size;
  if (capacity) text[0] = '\0';
  if (!code) return EXPR_ERR_MALFORMED;
  const ExprSettings& s = Settings();
  Pieces pieces(capacity);
  for (const BYTE* p = code;; p += InstructionSize(p, false)) {
    const BYTE op = *p;
    bool ok = true;
    switch (op) {
      case kOpEnd:
        // Complete code leaves exactly one piece; an operand too many or none at all is malformed.
        if (pieces.count() != 1) return EXPR_ERR_MALFORMED;
        // Fits without a further check, because Room has counted these characters and the zero
        // against the capacity.
        std::memcpy(text, pieces.top().c_str(), pieces.top().size() + 1);
        *size = static_cast<WORD>(capacity - pieces.top().size() - 1);
        return 0;
      case kOpLess:
      case kOpGreater:
      case kOpLessEqual:
      case kOpGreaterEqual:
        ok = pieces.Join(kComparisons[op]);
        break;
      case kOpEqual:
      case kOpNotEqual:
      case kOpAdd:
      case kOpSubtract:
      case kOpMultiply:
      case kOpDivide:
        ok = pieces.Join(kArithmetic[op - kOpEqual]);
        break;
      case kOpAnd:
      case kOpOr:
        // The word list holds the words for and, not and or at 0, 1 and 2.
        ok = pieces.Join(std::string(" ") + Word(s.operatorWords, op == kOpAnd ? 0 : 2) + " ");
        break;
      case kOpNot:
        ok = pieces.Wrap(std::string(" ") + Word(s.operatorWords, 1) + " ", "");
        break;
      case kOpNegate:
        ok = pieces.Wrap(" -", "");
        break;
      case kOpArgSep:
        // Arguments are joined into a single piece, so the call that follows has one piece to
        // wrap: 1 and 2 with separator ; become "1; 2".
        ok = pieces.Join(std::string(1, s.listSep) + " ");
        break;
      case kOpParens:
        ok = pieces.Wrap("(", ")");
        break;
      case kOpNoArgs:
        // An empty piece stands for the missing arguments, giving the call something to wrap into
        // "()".
        ok = pieces.Push(std::string());
        break;
      case kOpCall: {
        const WORD index = ReadLE16(p + 1);
        if (index >= EXPR_FUNCTION_COUNT) return EXPR_ERR_MALFORMED;
        ok = pieces.Wrap(std::string(Word(s.funcNames, index)) + "(", ")");
        break;
      }
      case kOpNumber: {
        char number[kNameRoom];
        DOUBLETOA(ReadCodeNumber(p + 1), sizeof number, number);
        ok = pieces.Push(number);
        break;
      }
      case kOpText:
        ok = pieces.Push(Quoted(reinterpret_cast<const char*>(p + 2), p[1]));
        break;
      case kOpNumberPicture:
      case kOpDatePicture: {
        std::string picture(reinterpret_cast<const char*>(p + 2), p[1]);
        // The picture is converted in a copy, as the code is const and the conversion writes in
        // place up to a zero. The text may become shorter, so its length is measured again
        // afterwards.
        picture.push_back('\0');
        if (op == kOpNumberPicture) {
          CONVNUMFMTFRM(picture.data());
        } else {
          CONVDATEFMTFRM(picture.data());
        }
        ok = pieces.Push(Quoted(picture.c_str(), std::strlen(picture.c_str())));
        break;
      }
      case kOpField: {
        char name[kNameRoom] = {};
        if (!names) return EXPR_ERR_MALFORMED;
        // A nonzero answer from the host ends the display and is returned unchanged.
        const SHORT result = names(ReadLE32(p + 2), name, context);
        if (result) return result;
        // Ends the name even if the host filled the whole buffer.
        name[kNameRoom - 1] = '\0';
        ok = pieces.Push(name);
        break;
      }
      // These steer the evaluation and have no text of their own.
      case kOpJump:
      case kOpCaseHeader:
      case kOpNoCaseHeader:
        break;
      default:
        return EXPR_ERR_MALFORMED;
    }
    if (!ok) {
      // What fitted stays for the caller to see; it retries with a larger buffer.
      if (capacity && pieces.count()) {
        const std::string& partial = pieces.top();
        // Only the top piece is copied, cut to leave room for the zero: 12 characters in a buffer
        // of 10 leave 9.
        const std::size_t n = partial.size() < capacity ? partial.size() : capacity - 1u;
        std::memcpy(text, partial.data(), n);
        text[n] = '\0';
      }
      return pieces.status();
    }
  }
}
