// What the style dialogs' tests share: a document's array of named styles the tests own, reached
// through the array slot lookup as the dialogs reach the current document's, and its names.
#pragma once

#include <string>
#include <vector>

#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/styleclasses.h"
#include "datamgr/styles/stylesheets.h"
#include "resource/styles/namedstylework.h"
#include "utils/rstring.h"

namespace styletest {

inline RStyleArray* g_documentStyles = nullptr;

inline RStyleArray** DocumentSlot(BOOL documentStyles, DocumentData*) {
  return documentStyles ? &g_documentStyles : nullptr;
}

// The styles named, each a default style; the first is the document's "Normal" style. Installed as
// the current document's until the object goes.
class DocumentStyles {
 public:
  explicit DocumentStyles(const std::vector<std::string>& names) {
    g_documentStyles = new RStyleArray;
    for (const std::string& name : names) {
      auto* style = new RStyleSheet;
      ConstructDefaultStyleSheet(name.c_str(), style);
      g_documentStyles->elements.push_back(style);
    }
    previous_ = SetStyleArraySlotLookup(&DocumentSlot);
  }
  ~DocumentStyles() {
    SetStyleArraySlotLookup(previous_);
    delete g_documentStyles;
    g_documentStyles = nullptr;
  }
  DocumentStyles(const DocumentStyles&) = delete;
  DocumentStyles& operator=(const DocumentStyles&) = delete;

  // The array the document holds now (the Define Style dialog's OK replaces it).
  static RStyleArray& Array() { return *g_documentStyles; }
  static RStyleSheet& At(int index) { return *Array().elements[static_cast<size_t>(index)]; }
  // The names of the slots, an empty one for a deleted style and "-" for an empty slot.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const RStyleSheet* style : Array().elements)
      names.emplace_back(style ? GetStringText(style->name) : "-");
    return names;
  }

 private:
  StyleArraySlotLookup previous_ = nullptr;
};

}  // namespace styletest
