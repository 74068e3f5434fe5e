// Command targets: walking the map chain for commands, update requests and window messages, and
// the update-state object of menu items and controls.
#include "classlib/cmdtarg.h"

#include "classlib/wnd.h"
#include "userbridge.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

constexpr AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, nullptr, nullptr}};
constexpr AFX_MSGMAP kRootMap = {nullptr, &kNoEntries[0]};

// Button messages by their documented numbers (the controls are still to come).
constexpr UINT kBmSetCheck = 0x00F1;

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  return &kRootMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
      if (e->nMessage != WM_COMMAND || e->nCode != nCode || nID < e->nID || nID > e->nLastID) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      AFX_MSGCALL call{WM_COMMAND, nID, nCode, 0, 0, pExtra, 0};
      if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        pCmdUI->m_bContinueRouting = FALSE;
        e->pfn(this, call);
        return !pCmdUI->m_bContinueRouting;
      }
      return e->pfn(this, call);
    }
  }
  return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e) {
      if (e->nMessage == AFX_REGISTERED_MESSAGE) {
        if (e->pnRegistered && *e->pnRegistered == nMessage && nMessage) return e;
      } else if (e->nMessage == nMessage && nMessage != WM_COMMAND) {
        return e;
      }
    }
  }
  return nullptr;
}

// ---- CCmdUI ----------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  if (m_hMenu) {
    classlib::MenuEnableItem(m_hMenu, m_nIndex, bOn);
  } else if (m_pOther) {
    // A control that loses the focus by being disabled hands it to its parent's next control.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) ::SetFocus(::GetParent(m_pOther->m_hWnd));
    ::EnableWindow(m_pOther->m_hWnd, bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_hMenu) {
    classlib::MenuCheckItem(m_hMenu, m_nIndex, nCheck != 0);
  } else if (m_pOther) {
    ::SendMessage(m_pOther->m_hWnd, kBmSetCheck, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetRadio(BOOL bOn) {
  SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_hMenu) {
    classlib::MenuSetItemText(m_hMenu, m_nIndex, lpszText);
  } else if (m_pOther) {
    ::SetWindowText(m_pOther->m_hWnd, lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  m_bEnableChanged = FALSE;
  const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info)) Enable(FALSE);
  }
  return bResult;
}
