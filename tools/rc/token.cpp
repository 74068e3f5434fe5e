/*
 * Records file paths by index and words the "path:line" places in messages.
 */
#include "token.h"

namespace rc {

int Diagnostics::AddFile(const std::string& path) {
  files_.push_back(path);
  return static_cast<int>(files_.size() - 1);
}

bool Diagnostics::Fail(int file, int line, const std::string& message) {
  if (message_.empty()) {
    message_ =
        (file >= 0 && static_cast<std::size_t>(file) < files_.size())
            ? files_[static_cast<std::size_t>(file)] + ":" + std::to_string(line) + ": error: " + message
            : "error: " + message;
  }
  return false;
}

// No file has index -1, so Fail leaves out the place and the message starts with "error: ". The
// line number 0 goes unused.
bool Diagnostics::FailNoPlace(const std::string& message) {
  return Fail(-1, 0, message);
}

std::string Diagnostics::Where(const Token& at) const {
  return FileName(at.file) + ":" + std::to_string(at.line);
}

}  // namespace rc
