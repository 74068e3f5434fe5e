#include "resource/styles/namedstylework.h"

#include <cstring>

#include "classlib/winapp.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "resource/framework/listhelpers.h"
#include "resource/styles/catalogue_styles_ids.h"
#include "user.h"

namespace namedstylework {

namespace {

HINSTANCE Instance() {
  HINSTANCE instance = AfxGetResourceHandle();
  return instance != nullptr ? instance : GetModuleHandle(nullptr);
}

std::string ResourceText(UINT id, const char* fallback) {
  char text[64] = "";
  return LoadString(Instance(), id, text, sizeof text) > 0 ? std::string(text) : std::string(fallback);
}

constexpr int kLastNameNumber = 32766;
constexpr WORD kAllObjectStyleMembers =
    RObjectStyle::kColour1 | RObjectStyle::kColour2 | RObjectStyle::kColour3 | RObjectStyle::kBorderWidthSet |
    RObjectStyle::kBorderSet | RObjectStyle::kColour4 | RObjectStyle::kColour5;

bool FontsDiffer(const RFont& a, const RFont& b) {
  if (&a == &b) return false;
  return !ThreeStatesEqual(a.strikeOut, b.strikeOut) || !ThreeStatesEqual(a.underline, b.underline) ||
         a.style.flags != b.style.flags ||
         ((a.style.flags & kStyleValueGiven) && a.style.weight != b.style.weight) ||
         !StyleCodesEqual(a.justify, b.justify) || !Font3DEqual(a.relief, b.relief) ||
         std::strcmp(GetStringText(a.face), GetStringText(b.face)) != 0 || a.size != b.size;
}

bool BorderWidthsDiffer(const RBorderWidth& a, const RBorderWidth& b) {
  return a.lineStyle != b.lineStyle || (a.lineStyle != 0 && a.width != b.width);
}

bool ObjectStylesDiffer(const RObjectStyle& a, const RObjectStyle& b) {
  if (&a == &b) return false;
  if (a.setFlags != b.setFlags || !ThreeStatesEqual(a.state, b.state)) return true;
  static constexpr WORD kColourFlags[RObjectStyle::kColours] = {
      RObjectStyle::kColour1, RObjectStyle::kColour2, RObjectStyle::kColour3, RObjectStyle::kColour4,
      RObjectStyle::kColour5};
  for (int i = 0; i < RObjectStyle::kColours; ++i)
    if ((a.setFlags & kColourFlags[i]) && a.colours[i] != b.colours[i]) return true;
  if ((a.setFlags & RObjectStyle::kBorderWidthSet) && BorderWidthsDiffer(a.borderWidth, b.borderWidth))
    return true;
  return (a.setFlags & RObjectStyle::kBorderSet) && BordersDiffer(a.border, b.border);
}

}  // namespace

RStyleSheet* LiveStyle(const RStyleArray* styles, int index) {
  if (styles == nullptr || index < 0 || static_cast<size_t>(index) >= styles->elements.size()) return nullptr;
  RStyleSheet* style = styles->elements[static_cast<size_t>(index)];
  return style != nullptr && GetStringText(style->name)[0] != '\0' ? style : nullptr;
}

RStyleSheet* NewDefaultStyle() {
  auto* style = new RStyleSheet;
  if (style == nullptr) return nullptr;
  style->basedOn = kNoStyleId;
  style->placementFlags = RStyleSheet::kLabelGiven;
  style->label = RLabelPos(RLabelPos::kShown);
  style->dataFont.size = 12;
  style->labelFont.size = 10;
  RObjectStyle& panel = style->styles[RStyleSheet::kPanelAttributes];
  panel.setFlags = RObjectStyle::kAllGiven;
  panel.colours[RObjectStyle::kFill] = 0xFFFFFF;
  panel.colours[RObjectStyle::kShadow] = kNoColour;
  panel.borderWidth = RBorderWidth(kOnePointLine, 0);
  style->styles[RStyleSheet::kObjectAttributes].borderWidth = RBorderWidth(GetDefaultPenWidth(), 0);
  return style;
}

RStyleSheet* CopyStyle(const RStyleSheet& style) {
  return new RStyleSheet(style);
}

RStyleArray* CopyStyleArray(const RStyleArray& styles) {
  auto* copy = new RStyleArray;
  if (copy == nullptr) return nullptr;
  for (const RStyleSheet* style : styles.elements) {
    RStyleSheet* element = style != nullptr ? CopyStyle(*style) : nullptr;
    if (style != nullptr && element == nullptr) {
      delete copy;
      return nullptr;
    }
    copy->elements.push_back(element);
  }
  return copy;
}

int AddStyleCopy(const RStyleSheet& style, RStyleArray* styles) {
  RStyleSheet* copy = CopyStyle(style);
  if (copy == nullptr) return -1;
  for (size_t i = 0; i < styles->elements.size(); ++i) {
    if (styles->elements[i] == nullptr) {
      styles->elements[i] = copy;
      return static_cast<int>(i);
    }
  }
  styles->elements.push_back(copy);
  return static_cast<int>(styles->elements.size() - 1);
}

void DiscardStyle(int index, RStyleArray* styles) {
  if (styles == nullptr || index < 0 || static_cast<size_t>(index) >= styles->elements.size()) return;
  delete styles->elements[static_cast<size_t>(index)];
  styles->elements[static_cast<size_t>(index)] = nullptr;
  if (static_cast<size_t>(index) + 1 == styles->elements.size()) styles->elements.pop_back();
}

int FindNamedStyle(const std::string& name, const RStyleArray& styles) {
  for (size_t i = styles.elements.size(); i-- > 0;) {
    const RStyleSheet* style = styles.elements[i];
    if (style != nullptr && lstrcmpi(GetStringText(style->name), name.c_str()) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

std::string MakeUniqueStyleName(const std::string& name, const RStyleArray& styles) {
  const std::string base = name.empty() ? ResourceText(IDS_NEW_STYLE_NAME, "Style") : name;
  if (FindNamedStyle(base, styles) < 0) return base;
  for (int n = 1; n <= kLastNameNumber; ++n) {
    std::string numbered = base + std::to_string(n);
    if (FindNamedStyle(numbered, styles) < 0) return numbered;
  }
  return std::string();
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
    if (item >= 0) SendMessage(control, setData, static_cast<WPARAM>(item), StyleIdOf(static_cast<int>(i)));
  }
  return 0;
}

void DeleteNamedStyle(int index, RStyleArray* styles) {
  RStyleSheet* deleted = LiveStyle(styles, index);
  if (deleted == nullptr) return;
  AssignStringText(deleted->name, "");
  const LONG id = StyleIdOf(index);
  const LONG parent = deleted->basedOn;
  for (RStyleSheet* style : styles->elements)
    if (style != nullptr && style != deleted && style->basedOn == id) style->basedOn = parent;
}

BOOL StyleSheetsDiffer(const RStyleSheet& held, const RStyleSheet& edited) {
  if (&held == &edited) return FALSE;
  if ((held.placementFlags ^ edited.placementFlags) & RStyleSheet::kLabelGiven) return TRUE;
  for (int i = 0; i < RStyleSheet::kFlags; ++i)
    if (!ThreeStatesEqual(held.flags[i], edited.flags[i])) return TRUE;
  if ((held.placementFlags & RStyleSheet::kPictureGiven) &&
      (held.picture.first != edited.picture.first || held.picture.second != edited.picture.second))
    return TRUE;
  if ((held.placementFlags & RStyleSheet::kLabelGiven) && LabelPosDiffers(held.label, edited.label))
    return TRUE;
  if (FontsDiffer(held.dataFont, edited.dataFont) || FontsDiffer(held.labelFont, edited.labelFont))
    return TRUE;
  if (ObjectStylesDiffer(held.styles[RStyleSheet::kObjectAttributes],
                         edited.styles[RStyleSheet::kObjectAttributes]) ||
      ObjectStylesDiffer(held.styles[RStyleSheet::kPanelAttributes],
                         edited.styles[RStyleSheet::kPanelAttributes]))
    return TRUE;
  return held.basedOn != edited.basedOn ? TRUE : FALSE;
}

std::vector<int> ChangedStyles(const RStyleArray& before, const RStyleArray& edited) {
  std::vector<int> changed;
  for (size_t i = 0; i < before.elements.size(); ++i) {
    const RStyleSheet* held = before.elements[i];
    if (held == nullptr) continue;
    const RStyleSheet* now = i < edited.elements.size() ? edited.elements[i] : nullptr;
    if (now == nullptr || StyleSheetsDiffer(*held, *now)) changed.push_back(static_cast<int>(i));
  }
  return changed;
}

}  // namespace namedstylework
