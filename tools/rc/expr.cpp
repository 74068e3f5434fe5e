#include "expr.h"

namespace rc {

namespace {

// Binary operators by precedence, loosest first.
const std::vector<std::vector<std::string>> kLevels = {
    {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
    {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
constexpr std::size_t kBitOrLevel = 2;
constexpr int kMaxNesting = 200;  // parentheses and unary operators, so bad input cannot exhaust the stack

class Evaluator {
 public:
  Evaluator(const std::vector<Token>& t, std::size_t& pos, Diagnostics& d, const IdentResolver& r)
      : t_(t), pos_(pos), diag_(d), resolve_(r) {}

  bool Binary(std::size_t level, std::int64_t& v) {
    if (level == kLevels.size()) return Unary(v);
    if (!Binary(level + 1, v)) return false;
    for (;;) {
      const Token& op = t_[pos_];
      if (op.kind != TokenKind::Punct) return true;
      bool found = false;
      for (const std::string& s : kLevels[level]) found = found || op.text == s;
      if (!found) return true;
      ++pos_;
      std::int64_t r = 0;
      if (!Binary(level + 1, r)) return false;
      if (!Apply(op, v, r)) return false;
    }
  }

  bool Unary(std::int64_t& v) {
    const Token& t = t_[pos_];
    if (++depth_ > kMaxNesting) return diag_.Fail(t, "expression nested too deeply");
    const bool ok = UnaryBody(t, v);
    --depth_;
    return ok;
  }

  bool UnaryBody(const Token& t, std::int64_t& v) {
    if (t.kind == TokenKind::Punct && (t.text == "-" || t.text == "~" || t.text == "!" || t.text == "+")) {
      ++pos_;
      if (!Unary(v)) return false;
      if (t.text == "-") v = -v;
      if (t.text == "~") v = ~v;
      if (t.text == "!") v = (v == 0);
      v = Wrap(v);
      return true;
    }
    return Primary(v);
  }

  bool Primary(std::int64_t& v) {
    const Token& t = t_[pos_];
    switch (t.kind) {
      case TokenKind::Number:
        ++pos_;
        v = t.value;
        isLong_ = isLong_ || t.isLong;
        return true;
      case TokenKind::Identifier: {
        std::uint32_t value = 0;
        if (!resolve_(t.text, value)) return diag_.Fail(t, "unknown identifier '" + t.text + "'");
        ++pos_;
        v = value;
        return true;
      }
      case TokenKind::Punct:
        if (t.text == "(") {
          ++pos_;
          if (!Binary(0, v)) return false;
          if (t_[pos_].kind != TokenKind::Punct || t_[pos_].text != ")") {
            return diag_.Fail(t_[pos_], "expected ')'");
          }
          ++pos_;
          return true;
        }
        break;
      case TokenKind::End:
        return diag_.Fail(t, "expected a number at the end of the input");
      default:
        break;
    }
    return diag_.Fail(t, "expected a number, found '" + t.text + "'");
  }

  bool isLong_ = false;

 private:
  int depth_ = 0;

  static std::int64_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }

  bool Apply(const Token& op, std::int64_t& v, std::int64_t r) {
    const std::string& s = op.text;
    if ((s == "/" || s == "%") && r == 0) return diag_.Fail(op, "division by zero");
    if (s == "||")
      v = (v != 0 || r != 0);
    else if (s == "&&")
      v = (v != 0 && r != 0);
    else if (s == "|")
      v |= r;
    else if (s == "^")
      v ^= r;
    else if (s == "&")
      v &= r;
    else if (s == "==")
      v = (v == r);
    else if (s == "!=")
      v = (v != r);
    else if (s == "<")
      v = (v < r);
    else if (s == ">")
      v = (v > r);
    else if (s == "<=")
      v = (v <= r);
    else if (s == ">=")
      v = (v >= r);
    else if (s == "<<")
      v = static_cast<std::uint32_t>(v) << (r & 31);
    else if (s == ">>")
      v = static_cast<std::uint32_t>(v) >> (r & 31);
    else if (s == "+")
      v += r;
    else if (s == "-")
      v -= r;
    else if (s == "*")
      v *= r;
    else if (s == "/")
      v /= r;
    else
      v %= r;
    v = Wrap(v);
    return true;
  }

  const std::vector<Token>& t_;
  std::size_t& pos_;
  Diagnostics& diag_;
  const IdentResolver& resolve_;
};

}  // namespace

bool EvalExpression(const std::vector<Token>& tokens, std::size_t& pos, Diagnostics& diag,
                    const IdentResolver& resolve, Value& out, ExprLevel level) {
  Evaluator e(tokens, pos, diag, resolve);
  std::int64_t v = 0;
  if (!e.Binary(level == ExprLevel::Full ? 0 : kBitOrLevel + 1, v)) return false;
  out.value = static_cast<std::uint32_t>(v);
  out.isLong = e.isLong_;
  return true;
}

}  // namespace rc
