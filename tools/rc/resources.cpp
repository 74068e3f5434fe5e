/*
 * Gathers the resources of one run in the order added and refuses a second with the same type and
 * name, giving the place of the first.
 */
#include "resources.h"

namespace rc {

std::string Describe(const NameOrId& n) {
  return n.isNumber ? std::to_string(n.id) : "\"" + n.text + "\"";
}

bool ResourceSet::Add(Resource r, const Token& at, Diagnostics& diag) {
  // String 7 gets the key "#6/#7"; the mark keeps number and text apart.
  const std::string key = (r.type.isNumber ? "#" : "$") + Describe(r.type) + "/" +
                          (r.name.isNumber ? "#" : "$") + Describe(r.name);
  auto [it, inserted] = seen_.emplace(key, diag.Where(at));
  if (!inserted) {
    const bool isString = r.type.isNumber && r.type.id == 6;
    const std::string what = isString ? "string id " + Describe(r.name)
                                      : "resource " + Describe(r.name) + " of type " + Describe(r.type);
    return diag.Fail(at, "duplicate " + what + " (first defined at " + it->second + ")");
  }
  all_.push_back(std::move(r));
  return true;
}

}  // namespace rc
