#include "winmgr/views/namedstylehost.h"

#include <algorithm>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/styles/namedstyles.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "user.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/viewwindow.h"

namespace {

// The colour selectors of the colour message, by the colours of a style's attributes.
constexpr DWORD kColourSelectors[RObjectStyle::kColours] = {0x0001, 0x0002, 0x0008, 0x0004,
                                                            0x0004 | kObjectLabelFlag};
constexpr WORD kColourGiven[RObjectStyle::kColours] = {RObjectStyle::kColour1, RObjectStyle::kColour2,
                                                       RObjectStyle::kColour3, RObjectStyle::kColour4,
                                                       RObjectStyle::kColour5};

// The colours and the line the object still has of the old attributes take the new ones.
void ApplyObjectStyleChange(ViewObjectEntry* object, const RObjectStyle& old, const RObjectStyle& now) {
  const WORD both = old.setFlags & now.setFlags;
  for (int i = 0; i < RObjectStyle::kColours; ++i) {
    if (!(both & kColourGiven[i])) continue;
    const auto current = static_cast<DWORD>(
        SendObjectMessage(object, kObjectColour, kObjectQueryFlag | kColourSelectors[i], 0));
    if (current == old.colours[i] && current != now.colours[i])
      SendObjectMessage(object, kObjectColour, kObjectSetFlag | kColourSelectors[i],
                        static_cast<LPARAM>(now.colours[i]));
  }
  if (both & RObjectStyle::kBorderWidthSet) {
    DrawAttributes line{};
    if (SendObjectMessage(object, kObjectLine, kObjectQueryFlag, reinterpret_cast<LPARAM>(&line)) == 0)
      return;
    bool changed = false;
    if (line.lineStyle == old.borderWidth.lineStyle && line.lineStyle != now.borderWidth.lineStyle) {
      line.lineStyle = now.borderWidth.lineStyle;
      changed = true;
    }
    if (line.lineWidth == old.borderWidth.width && line.lineWidth != now.borderWidth.width) {
      line.lineWidth = now.borderWidth.width;
      changed = true;
    }
    if (changed) SendObjectMessage(object, kObjectLine, kObjectSetFlag, reinterpret_cast<LPARAM>(&line));
  }
}

struct Restyle {
  const RStyleArray* before;
  const RStyleArray* edited;
  const int* changed;
  int count;
};

void ReapplyStyleWithAncestors(ViewObjectEntry* object, LONG styleId, const RStyleArray& before,
                               const RStyleArray& edited);

bool RestyleObject(ViewRecord*, ViewObjectEntry* object, void* context) {
  const auto* r = static_cast<const Restyle*>(context);
  const auto id = static_cast<LONG>(SendObjectMessage(object, kObjectNamedStyle, kObjectQueryFlag, 0));
  if (id == kNoStyleId || StyleIdArray(id) != kDocumentStyleArray) return true;
  if (std::find(r->changed, r->changed + r->count, StyleIdIndex(id)) == r->changed + r->count) return true;
  ReapplyStyleWithAncestors(object, id, *r->before, *r->edited);
  return true;
}

bool SharesStyle(ViewObjectEntry* object, void* context) {
  auto* shared = static_cast<LONG*>(context);
  const auto id = static_cast<LONG>(SendObjectMessage(object, kObjectNamedStyle, kObjectQueryFlag, 0));
  if (*shared == kNoStyleId - 1) {
    *shared = id;
    return true;
  }
  if (id == *shared) return true;
  *shared = kNoStyleId;
  return false;
}

// The style id of the current page's selected objects, -1 when none is selected or they differ.
LONG GetSelectionStyleId() {
  if (CountSelectedObjects() == 0) return kNoStyleId;
  LONG shared = kNoStyleId - 1;
  ForEachSelectedObject(SelectionChainHead(), &SharesStyle, &shared);
  return shared == kNoStyleId - 1 ? kNoStyleId : shared;
}

// The object takes the change of its style and of each style above it (with a name) from its
// version in before to its version in edited, where the object still has the old value.
void ReapplyStyleWithAncestors(ViewObjectEntry* object, LONG styleId, const RStyleArray& before,
                               const RStyleArray& edited) {
  if (styleId == kNoStyleId || StyleIdArray(styleId) != kDocumentStyleArray) return;
  ForEachStyleInChain(edited, StyleIdIndex(styleId), [&](WORD index, const RStyleSheet& now) {
    const RStyleSheet* old = GetArrayStyle(before, index);
    if (old != nullptr && GetStringText(now.name)[0] != '\0') {
      ApplyObjectStyleChange(object, old->styles[RStyleSheet::kPanelAttributes],
                             now.styles[RStyleSheet::kPanelAttributes]);
      ApplyObjectStyleChange(object, old->styles[RStyleSheet::kObjectAttributes],
                             now.styles[RStyleSheet::kObjectAttributes]);
    }
    return true;
  });
}

void RedrawViewWindows() {
  ForEachViewWindow([](HWND child) {
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return true;
  });
}

}  // namespace

void InstallNamedStyleHost() {
  NamedStyleHost host;
  host.hasSelectedObjects = [] { return CountSelectedObjects() > 0 ? TRUE : FALSE; };
  host.selectionStyleId = &GetSelectionStyleId;
  host.applyToSelection = [](LONG styleId) {
    ApplyNamedStyleToSelection(styleId);
    RedrawViewWindows();
  };
  host.restyleObjects = [](const RStyleArray& before, const RStyleArray& edited, const int* changed,
                           int count) {
    DocumentData* document = GetCurrentDocumentData();
    if (document == nullptr) return;
    Restyle restyle{&before, &edited, changed, count};
    ForEachViewObject(document, &RestyleObject, &restyle);
    RedrawViewWindows();
  };
  SetNamedStyleHost(&host);
}
