#include "datamgr/styles/namedstyles.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "classlib/except.h"
#include "datamgr/styles/stylecompare.h"
#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/stylevalues.h"
#include "utils/message.h"
#include "utils/status.h"

namespace {

StyleArraySlotLookup g_lookup = nullptr;

// The last number a unique name may end in.
constexpr int kLastNameNumber = 32766;
constexpr int kNameSize = 300;

// The parent the id names, without looking further along the chain: -1 when the id names none, a
// style of another array, one past the end or an empty slot.
int NamedParent(const RStyleArray& array, WORD index) {
  const RStyleSheet* style = GetArrayStyle(array, index);
  if (!style || style->basedOn == kNoStyleId || StyleIdArray(style->basedOn) != array.arrayFlag) return -1;
  const WORD parent = StyleIdIndex(style->basedOn);
  return GetArrayStyle(array, parent) ? parent : -1;
}

LONG StyleIdOf(const RStyleArray& array, int index) {
  return index < 0 ? kNoStyleId : MakeStyleId(static_cast<WORD>(index), array.arrayFlag);
}

bool PicturePlacementsEqual(const RPicturePos& a, const RPicturePos& b) {
  return a.first == b.first && a.second == b.second;
}

// A placement the child and the old parent agree on giving is given as the new parent gives it; its
// value follows the new parent unless the child gives a value of its own.
template <class Placement, class Equal>
void InheritPlacement(WORD bit, const RStyleSheet& oldParent, const RStyleSheet& newParent,
                      const RStyleSheet& child, Placement RStyleSheet::*member, Equal equal,
                      RStyleSheet* result) {
  if ((child.placementFlags ^ oldParent.placementFlags) & bit) return;
  result->placementFlags =
      static_cast<WORD>((result->placementFlags & ~bit) | (newParent.placementFlags & bit));
  if (!(child.placementFlags & bit) || equal(child.*member, oldParent.*member))
    result->*member = newParent.*member;
}

// A pair (given, code): when current and old differ in being given the current stays; else the
// result is given as the new one is, with the new code where the current one is given and the old.
template <class Code>
void MergeStyleCode(const Code& oldCode, const Code& newCode, const Code& current, Code* result) {
  *result = current;
  const bool currentGiven = (current.flags & kStyleValueGiven) != 0;
  if (currentGiven != ((oldCode.flags & kStyleValueGiven) != 0)) return;
  result->flags = static_cast<WORD>((current.flags & ~kStyleValueGiven) | (newCode.flags & kStyleValueGiven));
  result->code = currentGiven && current.code == oldCode.code ? newCode.code : current.code;
}

void MergeFontStyle(const RFontStyle& oldStyle, const RFontStyle& newStyle, const RFontStyle& current,
                    RFontStyle* result) {
  *result = current;
  const bool currentGiven = (current.flags & kStyleValueGiven) != 0;
  if (currentGiven != ((oldStyle.flags & kStyleValueGiven) != 0)) return;
  WORD flags = static_cast<WORD>(newStyle.flags & kStyleValueGiven);
  const WORD italicFrom =
      ((current.flags ^ oldStyle.flags) & RFontStyle::kItalic) == 0 ? newStyle.flags : current.flags;
  flags |= static_cast<WORD>(italicFrom & RFontStyle::kItalic);
  result->flags = flags;
  result->weight = current.weight == oldStyle.weight ? newStyle.weight : current.weight;
}

void PropagateAlongPath(WORD index, const RStyleSheet& newVersion, RStyleArray* array,
                        std::vector<bool>* onPath) {
  const RStyleSheet* old = GetArrayStyle(*array, index);
  if (!old || (*onPath)[index]) return;
  (*onPath)[index] = true;
  const RStyleSheet oldVersion(*old);
  for (size_t i = array->elements.size(); i-- > 0;) {
    RStyleSheet* child = array->elements[i];
    if (!child || i == index || GetParentStyleIndex(*array, static_cast<WORD>(i)) != index) continue;
    RStyleSheet result;
    InheritStyleChange(oldVersion, newVersion, StyleIdOf(*array, index), *child, &result);
    PropagateAlongPath(static_cast<WORD>(i), result, array, onPath);
    *child = result;
  }
  (*onPath)[index] = false;
}

// One merge of another array's styles into a target; a source style is placed after its parent, so
// that the parent's number in the target is known when the two are compared.
class StyleMerge {
 public:
  StyleMerge(const RStyleArray& source, RStyleArray* target, std::vector<int>* numbers)
      : source_(source), target_(target), numbers_(numbers), met_(source.elements.size(), kUnmet) {}
  // Throws the class library's exceptions and bad_alloc; null from the styles' allocator is kOutOfMemory.
  int Place(WORD index) {
    if (met_[index] != kUnmet) return 0;
    met_[index] = kOnPath;
    (*numbers_)[index] = -1;
    const RStyleSheet* style = source_.elements[index];
    if (!style || !GetStringText(style->name)[0]) {
      met_[index] = kPlaced;
      return 0;
    }
    auto copy = std::unique_ptr<RStyleSheet>(new RStyleSheet(*style));
    if (!copy) return kOutOfMemory;
    const int parent = GetParentStyleIndex(source_, index);
    if (parent >= 0 && met_[parent] == kUnmet) {
      if (const int status = Place(static_cast<WORD>(parent))) return status;
    }
    if (parent >= 0 && (*numbers_)[parent] >= 0)
      copy->basedOn = StyleIdOf(*target_, (*numbers_)[parent]);
    else if (copy->basedOn != kNoStyleId && StyleIdArray(copy->basedOn) == source_.arrayFlag)
      copy->basedOn = kNoStyleId;
    const int same = FindNamedStyle(GetStringText(copy->name), *target_);
    if (same >= 0 && !StyleSheetsDiffer(*target_->elements[same], *copy)) {
      (*numbers_)[index] = same;
      met_[index] = kPlaced;
      return 0;
    }
    if (same >= 0) {
      RString unique;
      MakeUniqueStyleName(GetStringText(copy->name), *target_, &unique);
      copy->name = unique;
    }
    // The array was given room for every source style: the push cannot throw.
    target_->elements.push_back(copy.release());
    (*numbers_)[index] = static_cast<int>(target_->elements.size() - 1);
    met_[index] = kPlaced;
    return 0;
  }

 private:
  enum : char { kUnmet, kOnPath, kPlaced };
  const RStyleArray& source_;
  RStyleArray* target_;
  std::vector<int>* numbers_;
  std::vector<char> met_;
};

}  // namespace

StyleArraySlotLookup SetStyleArraySlotLookup(StyleArraySlotLookup lookup) {
  const StyleArraySlotLookup previous = g_lookup;
  g_lookup = lookup;
  return previous;
}

RStyleArray** GetStyleArraySlot(BOOL documentStyles, DocumentData* document) {
  return g_lookup ? g_lookup(documentStyles, document) : nullptr;
}

RStyleArray* GetStyleArray(BOOL documentStyles, DocumentData* document) {
  RStyleArray** slot = GetStyleArraySlot(documentStyles, document);
  return slot ? *slot : nullptr;
}

RStyleSheet* GetArrayStyle(const RStyleArray& array, WORD index) {
  return index < array.elements.size() ? array.elements[index] : nullptr;
}

RStyleSheet* GetNamedStyle(LONG styleId, DocumentData* document) {
  if (styleId == kNoStyleId) return nullptr;
  const RStyleArray* array = GetStyleArray(StyleIdArray(styleId) != 0 ? TRUE : FALSE, document);
  return array ? GetArrayStyle(*array, StyleIdIndex(styleId)) : nullptr;
}

DWORD GetNamedStyleColour(LONG styleId, DocumentData* document) {
  const RStyleSheet* style = GetNamedStyle(styleId, document);
  return style ? style->styles[RStyleSheet::kObjectAttributes].colours[0] : kNoNamedStyleColour;
}

int AddStyleCopy(const RStyleSheet& style, RStyleArray* array) {
  auto* copy = new RStyleSheet(style);
  if (!copy) return kOutOfMemory;
  for (size_t i = 0; i < array->elements.size(); ++i) {
    if (!array->elements[i]) {
      array->elements[i] = copy;
      return static_cast<int>(i);
    }
  }
  array->elements.push_back(copy);
  return static_cast<int>(array->elements.size() - 1);
}

int FindNamedStyle(LPCSTR name, const RStyleArray& array) {
  const RString wanted(name ? name : "");
  for (size_t i = array.elements.size(); i-- > 0;) {
    const RStyleSheet* style = array.elements[i];
    if (style && StringsEqual(style->name, wanted)) return static_cast<int>(i);
  }
  return -1;
}

void MakeUniqueStyleName(LPCSTR name, const RStyleArray& array, RString* unique) {
  char base[kNameSize] = {};
  if (name && name[0])
    snprintf(base, sizeof base, "%s", name);
  else
    LoadStringChecked(IDS_STYLE_NEW_NAME, base, sizeof base);
  if (FindNamedStyle(base, array) < 0) {
    AssignStringText(*unique, base);
    return;
  }
  for (int n = 1; n <= kLastNameNumber; ++n) {
    char candidate[kNameSize + 8];
    snprintf(candidate, sizeof candidate, "%s%d", base, n);
    if (FindNamedStyle(candidate, array) < 0) {
      AssignStringText(*unique, candidate);
      return;
    }
  }
  AfxThrowResourceException();
}

void MakeCopyStyleName(LPCSTR copied, const RStyleArray& array, RString* unique) {
  char format[kNameSize] = {};
  LoadStringChecked(IDS_STYLE_COPY_OF, format, sizeof format);
  char name[kNameSize * 2];
  snprintf(name, sizeof name, format, copied ? copied : "");
  MakeUniqueStyleName(name, array, unique);
}

RStyleArray* CopyStyleArray(const RStyleArray& source) {
  auto* copy = new RStyleArray;
  if (!copy) return nullptr;
  copy->arrayFlag = source.arrayFlag;
  for (const RStyleSheet* style : source.elements) {
    RStyleSheet* element = nullptr;
    if (style) {
      element = new RStyleSheet(*style);
      if (!element) {
        delete copy;
        return nullptr;
      }
    }
    copy->elements.push_back(element);
  }
  return copy;
}

void FreeStyleArray(DocumentData* document, BOOL documentStyles) {
  RStyleArray** slot = GetStyleArraySlot(documentStyles, document);
  if (!slot) return;
  delete *slot;
  *slot = nullptr;
}

int GetParentStyleIndex(const RStyleArray& array, WORD index) {
  const int parent = NamedParent(array, index);
  if (parent < 0) return -1;
  std::vector<bool> met(array.elements.size(), false);
  met[index] = true;
  for (int at = parent; at >= 0; at = NamedParent(array, static_cast<WORD>(at))) {
    if (met[at]) return at == index ? -1 : parent;
    met[at] = true;
  }
  return parent;
}

int RepairStyleParents(RStyleArray* array) {
  int repaired = 0;
  const RStyleSheet* first = nullptr;
  for (size_t i = 0; i < array->elements.size(); ++i) {
    RStyleSheet* style = array->elements[i];
    if (!style || style->basedOn == kNoStyleId || GetParentStyleIndex(*array, static_cast<WORD>(i)) >= 0)
      continue;
    style->basedOn = kNoStyleId;
    if (repaired++ == 0) first = style;
  }
  if (first)
    ShowMessage(IDS_STYLE_PARENT_REPAIRED, kMessageOk | kMessageIconExclamation, GetStringText(first->name));
  return repaired;
}

ThreeState MergeStyleState(const ThreeState& oldState, const ThreeState& newState,
                           const ThreeState& current) {
  if (oldState.Get() == ThreeState::kMixed || newState.Get() == ThreeState::kMixed) return current;
  return current.Get() == oldState.Get() ? newState : current;
}

void MergeFont(const RFont& oldFont, const RFont& newFont, const RFont& current, RFont* result) {
  RFont merged(current);
  merged.size = current.size == oldFont.size ? newFont.size : current.size;
  if (current.strikeOut.Get() == oldFont.strikeOut.Get()) merged.strikeOut = newFont.strikeOut;
  if (current.underline.Get() == oldFont.underline.Get()) merged.underline = newFont.underline;
  MergeFontStyle(oldFont.style, newFont.style, current.style, &merged.style);
  MergeStyleCode(oldFont.justify, newFont.justify, current.justify, &merged.justify);
  MergeStyleCode(oldFont.relief, newFont.relief, current.relief, &merged.relief);
  if (StringsEqual(current.face, oldFont.face)) merged.face = newFont.face;
  *result = merged;
}

void MergeObjectStyle(const RObjectStyle& oldStyle, const RObjectStyle& newStyle, const RObjectStyle& current,
                      RObjectStyle* result) {
  static constexpr WORD kColourFlags[RObjectStyle::kColours] = {
      RObjectStyle::kColour1, RObjectStyle::kColour2, RObjectStyle::kColour3, RObjectStyle::kColour4,
      RObjectStyle::kColour5};
  RObjectStyle merged(current);
  const WORD both = oldStyle.setFlags & newStyle.setFlags;
  for (int c = 0; c < RObjectStyle::kColours; ++c) {
    if ((both & kColourFlags[c]) && current.colours[c] == oldStyle.colours[c])
      merged.colours[c] = newStyle.colours[c];
  }
  if ((both & RObjectStyle::kBorderWidthSet) &&
      current.borderWidth.lineStyle == oldStyle.borderWidth.lineStyle &&
      current.borderWidth.width == oldStyle.borderWidth.width)
    merged.borderWidth = newStyle.borderWidth;
  if (((oldStyle.setFlags ^ newStyle.setFlags) & RObjectStyle::kBorderSet) == 0 &&
      BordersEqual(current.border, oldStyle.border))
    merged.border = newStyle.border;
  if (oldStyle.state.Get() != ThreeState::kMixed && oldStyle.state.Get() == current.state.Get())
    merged.state = newStyle.state;
  *result = merged;
}

void InheritStyleChange(const RStyleSheet& oldParent, const RStyleSheet& newParent, LONG newParentId,
                        const RStyleSheet& child, RStyleSheet* result) {
  RStyleSheet inherited(child);
  InheritPlacement(RStyleSheet::kPictureGiven, oldParent, newParent, child, &RStyleSheet::picture,
                   PicturePlacementsEqual, &inherited);
  InheritPlacement(
      RStyleSheet::kLabelGiven, oldParent, newParent, child, &RStyleSheet::label,
      [](const RLabelPos& a, const RLabelPos& b) { return LabelPosEqual(a, b) != FALSE; }, &inherited);
  for (int f = 0; f < RStyleSheet::kFlags; ++f)
    inherited.flags[f] = MergeStyleState(oldParent.flags[f], newParent.flags[f], child.flags[f]);
  MergeFont(oldParent.dataFont, newParent.dataFont, child.dataFont, &inherited.dataFont);
  MergeFont(oldParent.labelFont, newParent.labelFont, child.labelFont, &inherited.labelFont);
  for (int s = 0; s < 2; ++s)
    MergeObjectStyle(oldParent.styles[s], newParent.styles[s], child.styles[s], &inherited.styles[s]);
  inherited.basedOn = newParentId;
  *result = inherited;
}

void PropagateStyleToChildren(WORD index, const RStyleSheet& newVersion, RStyleArray* array) {
  std::vector<bool> onPath(array->elements.size(), false);
  PropagateAlongPath(index, newVersion, array, &onPath);
}

void DeleteNamedStyle(WORD index, RStyleArray* array) {
  RStyleSheet* deleted = GetArrayStyle(*array, index);
  if (!deleted) return;
  const int parent = GetParentStyleIndex(*array, index);
  std::vector<WORD> children;
  for (size_t i = 0; i < array->elements.size(); ++i)
    if (i != index && GetParentStyleIndex(*array, static_cast<WORD>(i)) == index)
      children.push_back(static_cast<WORD>(i));
  AssignStringText(deleted->name, "");
  const LONG parentId = StyleIdOf(*array, parent);
  for (WORD i : children) {
    RStyleSheet* child = array->elements[i];
    if (parent >= 0) {
      RStyleSheet result;
      InheritStyleChange(*deleted, *array->elements[parent], parentId, *child, &result);
      PropagateStyleToChildren(i, result, array);
      *child = result;
    }
    child->basedOn = parentId;
  }
}

BOOL MergeNamedStyles(const RStyleArray& source, RStyleArray* target, std::vector<int>* numbers) {
  if (!target || !numbers) return FALSE;
  const size_t before = target->elements.size();
  int status = 0;
  try {
    numbers->assign(source.elements.size(), -1);
    target->elements.reserve(before + source.elements.size());
    StyleMerge merge(source, target, numbers);
    for (size_t i = 0; status == 0 && i < source.elements.size(); ++i)
      status = merge.Place(static_cast<WORD>(i));
  } catch (CException* e) {
    e->Delete();
    status = kOutOfMemory;
  } catch (const std::bad_alloc&) {
    status = kOutOfMemory;
  }
  if (status == 0) return TRUE;
  for (size_t i = before; i < target->elements.size(); ++i) delete target->elements[i];
  target->elements.resize(before);
  numbers->clear();
  return FALSE;
}

LONG MergedStyleId(LONG styleId, const std::vector<int>& numbers) {
  if (styleId == kNoStyleId || StyleIdArray(styleId) != kDocumentStyleArray) return styleId;
  const WORD index = StyleIdIndex(styleId);
  if (index >= numbers.size() || numbers[index] < 0) return kNoStyleId;
  return MakeStyleId(static_cast<WORD>(numbers[index]), kDocumentStyleArray);
}
