// What the frame's menus and bars read of the active view window: the window made the current view
// for the time they read it, its current object, and the questions the menus put to its objects.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "wintypes.h"

// Object messages the menus send: whether the object takes a command (the command id as the
// flags), the object's OLE object, and what a sheet's focused object offers (asked with
// kObjectQueryFlag).
inline constexpr WORD kObjectTakesCommand = 39;
inline constexpr WORD kObjectOleObject = 68;
inline constexpr WORD kObjectSheetOffer = 92;
// Kinds as kObjectGetKind answers them: a picture field (in browse), and object kind 16 as the
// entries hold it.
inline constexpr WORD kObjectKindPictureField = 15;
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
