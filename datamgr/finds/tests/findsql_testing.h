// SQL text of find operands for tests that check finds against SQLite: quoted literals and LIKE
// patterns whose own wildcards and escape are escaped (used with ESCAPE '\\').
#pragma once

#include <string>

namespace findsqltest {

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    q += c;
    if (c == '\'') q += '\'';
  }
  return q + "'";
}

// A LIKE pattern of a literal text: % _ and the escape itself escaped.
inline std::string LikeLiteral(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A wildcard pattern: * and ? become % and _, everything else literal.
inline std::string LikePattern(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '*')
      out += '%';
    else if (c == '?')
      out += '_';
    else
      out += LikeLiteral(std::string(1, c));
  }
  return out;
}

}  // namespace findsqltest
