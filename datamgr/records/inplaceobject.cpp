/*
 * Reference counting and window lookup do the real work here; the remaining in-place calls return
 * fixed refusals and change no state.
 */
#include "datamgr/records/inplaceobject.h"

HRESULT RViewInPlaceObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The output is already null here, so a refused interface leaves no stale pointer.
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IOleWindow) &&
      !IsEqualIID(iid, IID_IOleInPlaceObject))
    return E_NOINTERFACE;
  *object = static_cast<IOleInPlaceObject*>(this);
  AddRef();
  return S_OK;
}

ULONG RViewInPlaceObject::AddRef() {
  return ++m_references;
}

ULONG RViewInPlaceObject::Release() {
  // The local copy outlives the object, whose members are gone after the delete; instances must
  // therefore come from new.
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT RViewInPlaceObject::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = m_view;
  // Without a view the caller gets both a null window and the failure code.
  return m_view != nullptr ? S_OK : E_FAIL;
}

HRESULT RViewInPlaceObject::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

HRESULT RViewInPlaceObject::InPlaceDeactivate() {
  return E_NOTIMPL;
}

HRESULT RViewInPlaceObject::UIDeactivate() {
  return E_NOTIMPL;
}

HRESULT RViewInPlaceObject::SetObjectRects(const RECT*, const RECT*) {
  return E_NOTIMPL;
}

HRESULT RViewInPlaceObject::ReactivateAndUndo() {
  return INPLACE_E_NOTUNDOABLE;
}

HWND GetHolderWindow(const WindowHolder* holder) {
  return holder != nullptr ? holder->window : nullptr;
}
