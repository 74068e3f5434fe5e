// A view shown in place inside another program: the in-place object the program hands to the
// container, and the window holders that answer a window when the view or an embedding site is
// asked for one. In-place activation itself is not built: the object answers that it cannot.
#pragma once

#include "ole/oleobject.h"
#include "user.h"

// The view's in-place object; it lives while references are held (created with one).
class RViewInPlaceObject final : public IOleInPlaceObject {
 public:
  explicit RViewInPlaceObject(HWND view) : m_view(view) {}
  RViewInPlaceObject(const RViewInPlaceObject&) = delete;
  RViewInPlaceObject& operator=(const RViewInPlaceObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // The view window; E_FAIL without one.
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enter) override;
  // Not active in place, so there is nothing to deactivate or place: E_NOTIMPL.
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;
  // A view served in place offers no undo after it was deactivated: INPLACE_E_NOTUNDOABLE, nothing
  // changed.
  HRESULT ReactivateAndUndo() override;

  BOOL IsActive() const { return m_active; }

 private:
  ~RViewInPlaceObject() = default;
  HWND m_view;
  ULONG m_references = 1;
  BOOL m_active = FALSE;
};

// The object a view or an embedding site hands out for its window.
struct WindowHolder {
  HWND window;
};
HWND GetHolderWindow(const WindowHolder* holder);
