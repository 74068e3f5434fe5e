// The formula lexer. Numbers follow the host's decimal separator; "," and ";" separate arguments
// unless one of them is the decimal separator; texts and quoted names go to the text pool under a
// text slot each.
#include <cstring>

#include "expr/lexer.h"
#include "expr/valuestack.h"

namespace exprlib {

namespace {

constexpr int kMostIntegerDigits = 99;
constexpr int kKeptFractionDigits = 9;
constexpr double kPowersOfTen[kKeptFractionDigits + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool EndsNumber(char c) {
  return c == '\0' || std::strchr(" \t/*+-=<>(),;", c) != nullptr;
}

bool EndsIdentifier(char c) {
  return EndsNumber(c) || c == '.';
}

// A new slot holding the bytes that write gives, at most room of them and a zero; -1 on failure
// with the status -2000.
template <typename Write>
SHORT NewTokenText(DWORD room, Write write) {
  ExprState& s = Expr();
  SHORT slot = -1;
  if (TextPoolReserve(room + 1) != 0 || (slot = AllocTextSlot()) < 0) {
    s.status = EXPR_ERR_NOROOM;
    return -1;
  }
  LPSTR to = s.textSlots[slot];
  const DWORD length = write(to);
  to[length] = '\0';
  s.textPoolUsed += length + 1;
  return slot;
}

}  // namespace

int Lexer::Finish(int token, TokenValue& value) {
  value.end = static_cast<DWORD>(at_ - text_);
  value.span = static_cast<WORD>(at_ - spanStart_);
  return token;
}

// After a failure the stream ends; a token's characters already taken are let go with the parse's.
int Lexer::EndStream(TokenValue& value) {
  ended_ = true;
  value.slot = -1;
  value.end = static_cast<DWORD>(at_ - text_);
  value.span = 1;
  return kTokEnd;
}

int Lexer::Next(TokenValue& value) {
  value = TokenValue{};
  spanStart_ = at_;
  if (ended_) return EndStream(value);
  while (*at_ == ' ' || *at_ == '\t') ++at_;
  const LPCSTR begin = at_;
  const char c = *at_;
  const ExprSettings& settings = Settings();
  switch (c) {
    case '\0':
      return EndStream(value);
    case '\'':
    case '"':
      return Quoted(begin, c, value);
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '=':
      ++at_;
      return Finish(c, value);
    case '<':
      ++at_;
      if (*at_ == '=' || *at_ == '>') return Finish(*at_++ == '=' ? kTokLessEqual : kTokNotEqual, value);
      return Finish('<', value);
    case '>':
      ++at_;
      if (*at_ == '=') {
        ++at_;
        return Finish(kTokGreaterEqual, value);
      }
      return Finish('>', value);
    case ',':
    case ';':
      if (settings.decimalSep != c) {
        ++at_;
        return Finish(kTokArgSep, value);
      }
      return Number(begin, value);
    case '.':
      if (settings.listSep == '.') {
        ++at_;
        return Finish(kTokTableSep, value);
      }
      return Number(begin, value);
    default:
      if (IsDigit(c)) return Number(begin, value);
      return Identifier(begin, value);
  }
}

int Lexer::Quoted(LPCSTR begin, char quote, TokenValue& value) {
  // The raw extent first, so that one reservation holds the whole text.
  LPCSTR from = begin + 1;
  LPCSTR p = from;
  while (*p && !(*p == quote && p[1] != quote)) p += *p == quote ? 2 : 1;
  const LPCSTR end = p;
  at_ = *p ? p + 1 : p;
  const bool name = quote == '"';
  const auto raw = static_cast<DWORD>(end - from);
  value.slot = NewTokenText(raw + (name ? 2 : 0), [&](LPSTR to) {
    DWORD n = 0;
    if (name) to[n++] = '"';
    for (LPCSTR q = from; q < end; ++q) {
      to[n++] = *q;
      if (*q == quote) ++q;  // the second of a doubled quote
    }
    if (name) to[n++] = '"';
    return n;
  });
  if (value.slot < 0) return EndStream(value);
  return Finish(name ? kTokName : kTokText, value);
}

int Lexer::Identifier(LPCSTR begin, TokenValue& value) {
  LPCSTR p = begin + 1;  // the first character is always taken, terminator or not
  while (!EndsIdentifier(*p)) ++p;
  at_ = p;
  const auto length = static_cast<DWORD>(p - begin);
  value.slot = NewTokenText(length, [&](LPSTR to) {
    std::memcpy(to, begin, length);
    return length;
  });
  if (value.slot < 0) return EndStream(value);
  const ExprState& s = Expr();
  for (const ExprState::OperatorWord& word : s.operators) {
    if (word.word && lstrcmpi(s.textSlots[value.slot], word.word) == 0) {
      return Finish(word.token, value);
    }
  }
  return Finish(kTokName, value);
}

int Lexer::Number(LPCSTR begin, TokenValue& value) {
  const char decimal = Settings().decimalSep;
  LPCSTR p = begin;
  double number = 0;
  const bool separatorFirst = !IsDigit(*p);
  int digits = 0;
  while (IsDigit(*p)) {
    if (++digits > kMostIntegerDigits) {
      Expr().status = EXPR_ERR_NOROOM;
      return EndStream(value);
    }
    number = number * 10 + (*p++ - '0');
  }
  int fractionDigits = 0;
  if (separatorFirst || (decimal && *p == decimal)) {
    ++p;
    for (; IsDigit(*p); ++p, ++fractionDigits) {
      if (fractionDigits < kKeptFractionDigits) number += (*p - '0') / kPowersOfTen[fractionDigits + 1];
    }
  }
  if (EndsNumber(*p)) {
    at_ = p;
    if (separatorFirst && fractionDigits == 0 && *begin == decimal) return Finish(kTokTableSep, value);
    value.number = number;
    return Finish(kTokNumber, value);
  }
  // The digits run into other characters: read again as a table separator or an identifier.
  if (*begin == decimal) {
    at_ = begin + 1;
    return Finish(kTokTableSep, value);
  }
  return Identifier(begin, value);
}

}  // namespace exprlib
