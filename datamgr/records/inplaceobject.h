// A view shown in place inside another program: the in-place object the program hands to the
// container, and the window holders that answer a window when the view or an embedding site is
// asked for one. In-place activation itself is not built: the object answers that it cannot.
#pragma once

#include "storage/com.h"
#include "user.h"

inline constexpr HRESULT INPLACE_E_NOTUNDOABLE = static_cast<HRESULT>(0x800401A0u);
inline constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceObject = {0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IOleWindow : IUnknown {
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;

 protected:
  ~IOleWindow() = default;
};

struct IOleInPlaceObject : IOleWindow {
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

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
