// The view windows as the documents side asks for them. They live with the frame, which installs
// their host at start-up (SetViewWindowHost); until it does no view window is made and a document
// cannot be opened into one.
#pragma once

#include "wintypes.h"

struct DocumentData;

class ViewWindowHost {
 public:
  virtual ~ViewWindowHost() = default;
  // A view window holding the document and its view state, made current: an MDI child of the frame
  // (maximised) when mdiChild is set, else a hidden window. 0 when none could be made.
  virtual HWND CreateViewWindow(BOOL mdiChild, DocumentData* document) = 0;
  // Binds the window to the view record to show first (null: none yet).
  virtual void BindView(HWND window, HANDLE view) = 0;
  // The frame's work once a document is in the window (the field list shown when so set).
  virtual void DocumentOpened(HWND window) = 0;
  // Shows and activates the window as the frame's active view window.
  virtual void ActivateView(HWND window) = 0;
  // Takes a window made for a failed open down again; the document is not the window's to free.
  virtual void DiscardViewWindow(HWND window) = 0;
  // Runs the document's macro of that name; nothing when there is none.
  virtual void RunDocumentMacro(HWND window, LPCSTR name) = 0;
  // TRUE when the design of the window's document may be changed.
  virtual BOOL DesignMayChange(HWND window) = 0;
  // The view window of an open document that is the same file as the name, or 0.
  virtual HWND FindWindowOfSameFile(LPCSTR fileName) = 0;
  // A default view of the kind (a form or a worksheet) that the assistants make for the window's new
  // document, added to its views: the view, or null when none was made (no assistant makes one yet).
  virtual HANDLE MakeDefaultView(HWND, WORD) { return nullptr; }
};

// Installs the host (null: none); answers the previous one.
ViewWindowHost* SetViewWindowHost(ViewWindowHost* host);
// The installed host, null without one.
ViewWindowHost* GetViewWindowHost();
