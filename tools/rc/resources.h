// The compiled resources of one run: what every statement parser adds to and the emitter writes out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "token.h"

namespace rc {

struct Resource {
  NameOrId type;
  NameOrId name;
  std::vector<std::uint8_t> bytes;
};

class ResourceSet {
 public:
  // Fails (through diag, at the statement) when the type and name are already used.
  bool Add(Resource r, const Token& at, Diagnostics& diag);
  const std::vector<Resource>& All() const { return all_; }

 private:
  std::vector<Resource> all_;
  std::map<std::string, std::string> seen_;  // type+name key -> where first defined
};

std::string Describe(const NameOrId& n);

}  // namespace rc
