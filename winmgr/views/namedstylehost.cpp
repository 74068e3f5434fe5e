/*
 * Supplies the callbacks through which named styles reach the objects of the current document.
 * Applying a style works on the selection, while an edit of the styles walks all the document's
 * objects and reapplies only those whose own style is among the changed ones. Both end by
 * redrawing the view windows.
 */
#include "winmgr/views/namedstylehost.h"

#include <algorithm>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "resource/styles/dialogcatalogue_styles.h"
#include "user.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/viewwindow.h"

namespace {

// Borrows the caller's arrays for the length of one walk and owns nothing.
struct Restyle {
  const RStyleArray* before;
  const RStyleArray* edited;
  const int* changed;
  int count;
};

bool RestyleObject(ViewRecord*, ViewObjectEntry* object, void* context) {
  const auto* r = static_cast<const Restyle*>(context);
  const auto id = static_cast<LONG>(SendObjectMessage(object, kObjectNamedStyle, kObjectQueryFlag, 0));
  // Objects without a named style, or with one from another array than the document's, are passed
  // over, since changed lists indexes into the document's array only.
  if (id == kNoStyleId || StyleIdArray(id) != kDocumentStyleArray) return true;
  // With changed holding 2 and 5, an object whose style has index 4 is left alone.
  if (std::find(r->changed, r->changed + r->count, StyleIdIndex(id)) == r->changed + r->count) return true;
  ReapplyStyleWithAncestors(object, id, *r->before, *r->edited);
  return true;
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
    // Without a current document nothing is restyled or redrawn.
    if (document == nullptr) return;
    Restyle restyle{&before, &edited, changed, count};
    ForEachViewObject(document, &RestyleObject, &restyle);
    // One redraw after the whole walk rather than one for each object.
    RedrawViewWindows();
  };
  SetNamedStyleHost(&host);
}
