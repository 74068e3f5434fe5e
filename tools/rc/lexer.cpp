#include "lexer.h"

#include <cstdio>
#include <cstring>

namespace rc {

namespace {

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one escape after the backslash at text[i - 1]; appends its byte(s) and advances i.
void ReadEscape(const std::string& text, std::size_t& i, std::string& out) {
  if (i >= text.size()) {
    out += '\\';
    return;
  }
  const char c = text[i++];
  switch (c) {
    case 'n':
      out += '\n';
      return;
    case 'r':
      out += '\r';
      return;
    case 't':
      out += '\t';
      return;
    case 'a':
      out += '\a';
      return;
    case 'b':
      out += '\b';
      return;
    case 'f':
      out += '\f';
      return;
    case 'v':
      out += '\v';
      return;
    case '\\':
      out += '\\';
      return;
    case '"':
      out += '"';
      return;
    case '\'':
      out += '\'';
      return;
    case '?':
      out += '?';
      return;
    case 'x':
    case 'X': {
      int value = 0;
      int digits = 0;
      while (digits < 2 && i < text.size() && HexDigit(text[i]) >= 0) {
        value = value * 16 + HexDigit(text[i++]);
        ++digits;
      }
      if (digits == 0) {
        out += '\\';
        out += c;
      } else {
        out += static_cast<char>(value);
      }
      return;
    }
    default:
      break;
  }
  if (c >= '0' && c <= '7') {
    int value = c - '0';
    for (int digits = 1; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits) {
      value = value * 8 + (text[i++] - '0');
    }
    out += static_cast<char>(value & 0xFF);
    return;
  }
  // Scripts keep an unknown escape as written, so a path such as "dir\file" survives.
  out += '\\';
  out += c;
}

const char* const kPuncts[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>", ",", "|", "&", "^", "(", ")",
                               "{",  "}",  "+",  "-",  "*",  "/",  "%",  "~",  "!", "<", ">", "=", ";"};

}  // namespace

bool LexLine(const std::string& text, int file, int line, bool& inComment, std::vector<Token>& out,
             std::string& error) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (inComment) {
      const std::size_t end = text.find("*/", i);
      if (end == std::string::npos) return true;
      inComment = false;
      i = end + 2;
      continue;
    }
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\x1a') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '/') return true;
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      inComment = true;
      i += 2;
      continue;
    }
    Token t;
    t.file = file;
    t.line = line;
    if ((c == 'L' || c == 'l') && i + 1 < n && text[i + 1] == '"') {
      error = "wide strings (L\"...\") are not supported: texts are stored in the ANSI code page";
      return false;
    }
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < n && IsIdentChar(text[j])) ++j;
      t.kind = TokenKind::Identifier;
      t.text = text.substr(i, j - i);
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    if (c >= '0' && c <= '9') {
      std::uint64_t value = 0;
      std::size_t j = i;
      if (c == '0' && j + 1 < n && (text[j + 1] == 'x' || text[j + 1] == 'X')) {
        j += 2;
        const std::size_t start = j;
        while (j < n && HexDigit(text[j]) >= 0) {
          value = value * 16 + static_cast<std::uint64_t>(HexDigit(text[j]));
          if (value > 0xFFFFFFFFull) break;
          ++j;
        }
        if (j == start) {
          error = "bad hexadecimal number";
          return false;
        }
      } else {
        while (j < n && text[j] >= '0' && text[j] <= '9') {
          value = value * 10 + static_cast<std::uint64_t>(text[j] - '0');
          if (value > 0xFFFFFFFFull) break;
          ++j;
        }
      }
      if (value > 0xFFFFFFFFull) {
        error = "number too large";
        return false;
      }
      while (j < n && (text[j] == 'L' || text[j] == 'l' || text[j] == 'U' || text[j] == 'u')) {
        if (text[j] == 'L' || text[j] == 'l') t.isLong = true;
        ++j;
      }
      if (j < n && IsIdentChar(text[j])) {
        error = "bad number '" + text.substr(i, j + 1 - i) + "'";
        return false;
      }
      t.kind = TokenKind::Number;
      t.value = static_cast<std::uint32_t>(value);
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    if (c == '"') {
      std::string bytes;
      std::size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        const char d = text[j];
        if (d == '"') {
          if (j + 1 < n && text[j + 1] == '"') {
            bytes += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        if (d == '\\') {
          ++j;
          ReadEscape(text, j, bytes);
          continue;
        }
        bytes += d;
        ++j;
      }
      if (!closed) {
        error = "unterminated string";
        return false;
      }
      t.kind = TokenKind::String;
      t.text = std::move(bytes);
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    if (c == '\'') {
      std::string bytes;
      std::size_t j = i + 1;
      while (j < n && text[j] != '\'') {
        if (text[j] == '\\') {
          ++j;
          ReadEscape(text, j, bytes);
        } else {
          bytes += text[j++];
        }
      }
      if (j >= n || bytes.size() != 1) {
        error = "bad character constant";
        return false;
      }
      t.kind = TokenKind::Number;
      t.value = static_cast<unsigned char>(bytes[0]);
      out.push_back(std::move(t));
      i = j + 1;
      continue;
    }
    bool matched = false;
    for (const char* p : kPuncts) {
      const std::size_t len = std::strlen(p);
      if (text.compare(i, len, p) == 0) {
        t.kind = TokenKind::Punct;
        t.text = p;
        out.push_back(std::move(t));
        i += len;
        matched = true;
        break;
      }
    }
    if (!matched) {
      const unsigned char u = static_cast<unsigned char>(c);
      char buf[40];
      if (u >= 0x20 && u < 0x7F) {
        std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
      } else {
        std::snprintf(buf, sizeof buf, "unexpected character 0x%02X", u);
      }
      error = buf;
      return false;
    }
  }
  return true;
}

void SkipLine(const std::string& text, bool& inComment) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (inComment) {
      const std::size_t end = text.find("*/", i);
      if (end == std::string::npos) return;
      inComment = false;
      i = end + 2;
      continue;
    }
    const char c = text[i];
    if (c == '/' && i + 1 < n && text[i + 1] == '/') return;
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      inComment = true;
      i += 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      ++i;
      while (i < n && text[i] != c) i += (text[i] == '\\') ? 2 : 1;
      ++i;
      continue;
    }
    ++i;
  }
}

}  // namespace rc
