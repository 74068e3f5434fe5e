// What the program's dialogs and bars need of the view windows, which live with the frame above them.
// The window side installs its answers at start-up (SetViewHost). Each may be left null: the least
// form noted at each answers failure or nothing, never as if the view had done the work.
#pragma once

#include "wintypes.h"

struct DocumentData;
struct ViewState;

struct ViewHost {
  // The data-side state of a view window. None: the current view state (GetCurrentViewState).
  ViewState* (*viewState)(HWND view) = nullptr;
  // Ends the field edit in progress: nonzero when it ended (or none was in progress), 0 when the
  // entry was refused and the edit goes on. None: nonzero, there being no field editor to refuse.
  BOOL (*endFieldEdit)(HWND view) = nullptr;
  // In find mode adds a find request; otherwise starts find mode on a copy of stored find n (0: a new
  // empty find) and records it as the view's edited find. The number of the find now edited, 0 when
  // memory failed (the caller reports it). None: 0.
  WORD (*startFind)(HWND view, WORD storedFind) = nullptr;
  // Lays the view out again. None: nothing.
  void (*relayoutView)(HWND view) = nullptr;
  // The view's drawing pane, which is repainted in full after a find starts. None: the view window.
  HWND (*viewPane)(HWND view) = nullptr;
  // The text of a summary panel of a view record, for a "summarized on" list (the panel table is
  // the object id the document keeps for it): FALSE when the view cannot describe the panel. None:
  // FALSE, no view knowing its panels yet.
  using PanelText = BOOL (*)(DocumentData* document, HANDLE view, DWORD panels, WORD panel, LPSTR text,
                             int size);
  PanelText describeSummaryPanel = nullptr;
  // The panel table of a view record. None: 0.
  DWORD (*panelTable)(HANDLE view) = nullptr;
  // Repaints the current view in full (its tables' field names changed). None: nothing.
  void (*repaintCurrentView)() = nullptr;
  // The active view window. None: null, no view being current.
  HWND (*currentView)() = nullptr;
  // The view's name into the buffer (empty when it has none). None: empty.
  void (*viewName)(HWND view, LPSTR name, int size) = nullptr;
  // Whether the current document has a view of exactly that name. None: FALSE.
  BOOL (*viewExists)(LPCSTR name) = nullptr;
  // Makes the document's view of that name the active view window. None: nothing.
  void (*switchToNamedView)(LPCSTR name) = nullptr;
  // Commits the record being edited in the view, redisplayed and without a find action: nonzero when
  // committed or none was being edited, 0 when refused. None: nonzero, no record being edited.
  BOOL (*commitRecord)(HWND view) = nullptr;
  // Tidies the view's find-mode stored find (texts of blanks dropped; with check the rest checked, a
  // rule that does not parse reported): its number, 0 when nothing was left (the find freed and the
  // view's reference cleared) or a rule was refused. None: 0.
  WORD (*pruneStoredFind)(HWND view, BOOL check) = nullptr;
  // Goes to the view's last record (in find mode its newest request). None: nothing.
  void (*goToLastRecord)(HWND view) = nullptr;
  // The icon bars and status-bar layout for the view's mode, and the status bar redrawn. None: nothing.
  void (*showModeBars)(HWND view) = nullptr;
};

// Copies the answers (null: none).
void SetViewHost(const ViewHost* host);
const ViewHost& GetViewHost();
