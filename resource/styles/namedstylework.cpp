/*
 * Finds, discards, lists and compares styles by their index in a style array. The index identifies
 * the style, so a discarded one leaves a null slot that the other functions step over.
 */
#include "resource/styles/namedstylework.h"

#include "datamgr/styles/stylecompare.h"
#include "resource/framework/listhelpers.h"
#include "user.h"
#include "utils/rstring.h"

namespace namedstylework {

RStyleSheet* LiveStyle(const RStyleArray* styles, int index) {
  if (styles == nullptr || index < 0 || static_cast<size_t>(index) >= styles->elements.size()) return nullptr;
  RStyleSheet* style = styles->elements[static_cast<size_t>(index)];
  // A sheet with an empty name counts as no style.
  return style != nullptr && GetStringText(style->name)[0] != '\0' ? style : nullptr;
}

void DiscardStyle(int index, RStyleArray* styles) {
  if (styles == nullptr || index < 0 || static_cast<size_t>(index) >= styles->elements.size()) return;
  delete styles->elements[static_cast<size_t>(index)];
  styles->elements[static_cast<size_t>(index)] = nullptr;
  // Only the last slot is removed, so other indexes hold: of three, discarding 1 keeps size 3, and
  // discarding 2 then leaves size 2.
  if (static_cast<size_t>(index) + 1 == styles->elements.size()) styles->elements.pop_back();
}

int FillStyleNameList(HWND control, const RStyleArray* styles) {
  UINT add = 0;
  UINT setData = 0;
  UINT reset = 0;
  if (GetListControlMessages(control, &add, &setData, &reset, nullptr) != 0) return -1;
  if (styles == nullptr || styles->elements.empty()) return -1;
  for (size_t i = 0; i < styles->elements.size(); ++i) {
    const RStyleSheet* style = LiveStyle(styles, static_cast<int>(i));
    if (style == nullptr) continue;
    const LRESULT item = SendMessage(control, add, 0, reinterpret_cast<LPARAM>(GetStringText(style->name)));
    // Skipped slots make rows and indexes differ, so the row carries the style's id.
    if (item >= 0) SendMessage(control, setData, static_cast<WPARAM>(item), StyleIdOf(static_cast<int>(i)));
  }
  return 0;
}

std::vector<int> ChangedStyles(const RStyleArray& before, const RStyleArray& edited) {
  std::vector<int> changed;
  for (size_t i = 0; i < before.elements.size(); ++i) {
    const RStyleSheet* held = before.elements[i];
    if (held == nullptr) continue;
    // A style missing from the edited array counts as changed; one found only there is not
    // reported.
    const RStyleSheet* now = i < edited.elements.size() ? edited.elements[i] : nullptr;
    if (now == nullptr || StyleSheetsDiffer(*held, *now)) changed.push_back(static_cast<int>(i));
  }
  return changed;
}

}  // namespace namedstylework
