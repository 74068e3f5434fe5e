// What the data side needs of the view windows to talk to a view's objects while they are shown:
// the drawing set up for an object's panel and the calls made inside the view's painting context.
// The view windows install their answers at start-up (SetViewObjectCalls); each may be left null,
// and the answer noted at each stands in until then.
#pragma once

#include "datamgr/documents/viewrecord.h"

struct ViewObjectCalls {
  // Sets up the current view's drawing for the object's placement (the origin of its panel) before
  // a message that draws. None: nothing, there being no view drawing to set up.
  void (*selectPanelOrigin)(const ObjectPlacement* placement) = nullptr;
  // Calls the object's handler inside the current view's painting context. None: the handler
  // directly, as design mode does.
  LRESULT (*callInViewDC)(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) = nullptr;
};

// Copies the answers (null: none).
void SetViewObjectCalls(const ViewObjectCalls* calls);

void SelectObjectPanelOrigin(const ObjectPlacement* placement);
// The handler's answer, 0 when the object has none.
LRESULT CallObjectInViewDC(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
