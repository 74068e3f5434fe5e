// The formula lexer: cuts formula text into the tokens the parser reads.
#pragma once

#include "expr/exprlib.h"

namespace exprlib {

enum Token : int {
  kTokEnd = 0,
  kTokArgSep = 44,
  kTokTableSep = 46,
  kTokNumber = 257,
  kTokText = 258,
  kTokName = 259,
  kTokAnd = 260,
  kTokOr = 261,
  kTokLessEqual = 262,
  kTokGreaterEqual = 263,
  kTokNotEqual = 264,
  kTokNot = 267,
};

struct TokenValue {
  double number = 0;  // NUMBER
  SHORT slot = -1;    // TEXT, NAME and the operator words: the text slot of the token's characters
  WORD span = 0;      // characters taken, with the blanks before the token
  DWORD end = 0;      // offset in the text behind the token
};

class Lexer {
 public:
  explicit Lexer(LPCSTR text) : text_(text), at_(text) {}
  // The next token; on a failure the library status is set (-2000) and the end token returned.
  int Next(TokenValue& value);

 private:
  int Finish(int token, TokenValue& value);
  int EndStream(TokenValue& value);
  int Quoted(LPCSTR begin, char quote, TokenValue& value);
  int Identifier(LPCSTR begin, TokenValue& value);
  int Number(LPCSTR begin, TokenValue& value);

  LPCSTR text_;
  LPCSTR at_;
  LPCSTR spanStart_ = nullptr;
  bool ended_ = false;
};

}  // namespace exprlib
