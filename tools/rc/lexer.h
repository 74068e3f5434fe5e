// Splits script text into tokens. Block comments may span lines: the caller carries `inComment`.
#pragma once

#include <string>
#include <vector>

#include "token.h"

namespace rc {

// Appends the tokens of one line. On bad input answers false with a message in `error`.
bool LexLine(const std::string& text, int file, int line, bool& inComment, std::vector<Token>& out,
             std::string& error);

// Follows comments, strings and character literals through a line without making tokens or
// complaining: for lines whose content is not used (skipped regions, C code in included headers).
void SkipLine(const std::string& text, bool& inComment);

}  // namespace rc
