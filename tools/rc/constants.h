// The window, dialog, control and key constants scripts use, with their documented values.
#pragma once

#include <cstdint>
#include <string>

namespace rc {

bool LookupConstant(const std::string& name, std::uint32_t& value);

}  // namespace rc
