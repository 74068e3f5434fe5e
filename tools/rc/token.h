// Tokens of a preprocessed resource script and the first-error record every stage reports into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

enum class TokenKind { End, Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;         // identifier, string bytes (escapes done) or punctuator
  std::uint32_t value = 0;  // numbers
  bool isLong = false;      // a number written with an L suffix
  int file = 0;             // index into Diagnostics::files
  int line = 0;
};

// Keeps the first error only: later stages stop at the first failure, so one clear message is given.
class Diagnostics {
 public:
  int AddFile(const std::string& path);
  const std::string& FileName(int index) const { return files_[static_cast<std::size_t>(index)]; }
  const std::vector<std::string>& Files() const { return files_; }

  // Always answers false, so callers can write `return diag.Fail(...)`.
  bool Fail(int file, int line, const std::string& message);
  bool Fail(const Token& at, const std::string& message) { return Fail(at.file, at.line, message); }
  bool FailNoPlace(const std::string& message);
  std::string Where(const Token& at) const;

  bool Failed() const { return !message_.empty(); }
  const std::string& Message() const { return message_; }

 private:
  std::vector<std::string> files_;
  std::string message_;
};

}  // namespace rc
