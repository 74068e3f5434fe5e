/*
 * Sends combo box messages after checking for a null handle, object or text, answering CB_ERR or
 * FALSE without sending anything; the control-object form goes through the handle form.
 */
#include "resource/framework/combohelpers.h"

#include "user.h"

LRESULT SelectComboString(HWND combo, int start, LPCSTR text) {
  if (!combo || !text) return CB_ERR;
  return SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
}

LRESULT SelectComboItemText(CComboBox* combo, int start, LPCSTR text) {
  return SelectComboString(combo ? combo->m_hWnd : nullptr, start, text);
}

BOOL GetComboDroppedState(CComboBox* combo) {
  if (!combo || !combo->m_hWnd) return FALSE;
  return SendMessage(combo->m_hWnd, CB_GETDROPPEDSTATE, 0, 0) ? TRUE : FALSE;
}
