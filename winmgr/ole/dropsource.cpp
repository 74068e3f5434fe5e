/*
 * Steers the drag loop from the Esc and mouse-button state it is handed, and deletes itself when
 * its reference count returns to 0.
 */
#include "winmgr/ole/dropsource.h"

#include "user.h"

int OleDropSource::s_deleted = 0;

OleDropSource::~OleDropSource() {
  ++s_deleted;
}

HRESULT OleDropSource::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_INVALIDARG;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDropSource)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IDropSource*>(this);
  AddRef();
  return S_OK;
}

ULONG OleDropSource::Release() {
  // The count is unsigned and starts at 0, so each Release needs an AddRef before it: 0 would
  // wrap, not delete.
  if (--m_count != 0) return m_count;
  delete this;
  return 0;
}

HRESULT OleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  // Esc gives up even while the button is still held.
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if ((keyState & MK_LBUTTON) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

HRESULT OleDropSource::GiveFeedback(DWORD) {
  return DRAGDROP_S_USEDEFAULTCURSORS;
}
