// What the frame's menus and bars read of the active view window: the window made the current view
// for the time they read it, its current object, and the questions the menus put to its objects.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// The menus ask the objects whether they take a command (kObjectCommandState, the command id as the
// flags), for their OLE object (kObjectLinkState) and what a sheet's focused object offers
// (kObjectGridSelection, asked with kObjectQueryFlag). Object kind 16 as the entries hold it.
inline constexpr WORD kObjectKind16 = 16;

// Makes the frame's active view window the current view (nothing without one) and, when it goes,
// makes the window that was current before current again.
class ActiveViewScope {
 public:
  ActiveViewScope();
  ~ActiveViewScope();
  ActiveViewScope(const ActiveViewScope&) = delete;
  ActiveViewScope& operator=(const ActiveViewScope&) = delete;

  // The active view window's state and view record; null without.
  ViewState* State() const;
  ViewRecord* Record() const;

 private:
  HWND saved_;
  bool entered_;
};

// The current view state's current object (in browse the focused one) on the current view
// record's current page; null without.
ViewObjectEntry* CurrentViewObject();
// Nonzero when the object's handler takes the command; 0 for none.
LRESULT ObjectTakesCommand(ViewObjectEntry* object, UINT id);
// Whether some selected object of the current page answers visit with true.
bool AnySelectedObject(bool (*visit)(ViewObjectEntry* object, void* context), void* context);
// The only selected object of the current page; null with none or several.
ViewObjectEntry* SingleSelectedObject();
