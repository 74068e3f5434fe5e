// Integer expressions of scripts and #if lines, with C's operators and precedence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "token.h"

namespace rc {

struct Value {
  std::uint32_t value = 0;
  bool isLong = false;  // some number in it was written with L
};

// Gives an identifier's value; answers false when the identifier is unknown.
using IdentResolver = std::function<bool(const std::string& name, std::uint32_t& value)>;

enum class ExprLevel {
  Full,       // every operator
  AboveBitOr  // stops before a top-level '|' (styles combine their terms themselves)
};

// Evaluates from tokens[pos] (the list ends with an End token); leaves pos after the expression.
bool EvalExpression(const std::vector<Token>& tokens, std::size_t& pos, Diagnostics& diag,
                    const IdentResolver& resolve, Value& out, ExprLevel level = ExprLevel::Full);

}  // namespace rc
