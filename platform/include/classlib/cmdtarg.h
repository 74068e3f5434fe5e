// CCmdTarget and message maps: each class's table of handlers, chained to its base class's table,
// walked base-wards to find the handler of a command, a command-range, an update request or a
// window message. Each entry holds a small thunk that cracks the message's parameters and calls
// the typed handler of its own class.
#pragma once

#include "classlib/object.h"
#include "user/messages.h"
#include "wintypes.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

// Notification codes of OnCmdMsg beside the controls' own.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)
// The message number marking an entry for a registered message.
#define AFX_REGISTERED_MESSAGE 0xC000u

// What a thunk is handed: the message and its parameters, and where the answer goes.
struct AFX_MSGCALL {
  UINT nMessage;
  UINT nID;
  int nCode;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  void* pExtra;
  std::intptr_t lResult;
};
// Calls the handler; FALSE when the handler declined (ON_COMMAND_EX) and routing goes on.
using AFX_PMSG = BOOL (*)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // WM_COMMAND for commands and control notifications; 0 ends the table
  int nCode;                 // notification code, CN_COMMAND or CN_UPDATE_COMMAND_UI
  UINT nID;                  // first command or control id
  UINT nLastID;              // last id of a range (= nID otherwise)
  const UINT* pnRegistered;  // registered message: the variable holding its number
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled by OnCmdMsg when it only looks for a handler instead of calling it.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Routes a command (nCode CN_COMMAND or a control notification) or an update request
  // (CN_UPDATE_COMMAND_UI with the CCmdUI in pExtra) to this object's map: TRUE when a handler
  // took it. With pHandlerInfo, only tells whether a handler exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry of the map chain for a window message, or null.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = theClass;      \
    using TheBaseClass = baseClass;                   \
    static constexpr AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                           \
  { 0, 0, 0, 0, nullptr, nullptr }                                                                  \
  }                                                                                                 \
  ;                                                                                                 \
  static constexpr AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                               \
  }

// The thunk of an entry: `call` is the AFX_MSGCALL, `self` the object as its own class.
#define VELQ_THUNK(...)                                                   \
  [](CCmdTarget* pTarget_, [[maybe_unused]] AFX_MSGCALL& call) -> BOOL {  \
    [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(pTarget_); \
    __VA_ARGS__;                                                          \
    return TRUE;                                                          \
  }

// ---- Commands ----
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (id), (id), nullptr, VELQ_THUNK(self->memberFxn())},
// The handler gets the id; answering FALSE lets routing go on to the next target.
#define ON_COMMAND_EX(id, memberFxn)                                                        \
  {WM_COMMAND, CN_COMMAND, (id), (id), nullptr, [](CCmdTarget* t, AFX_MSGCALL& c) -> BOOL { \
     return static_cast<ThisClass*>(t)->memberFxn(c.nID);                                   \
   }},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, (id), (idLast), nullptr, VELQ_THUNK(self->memberFxn(call.nID))},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI,        \
   (id),       (id),                        \
   nullptr,    VELQ_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)))},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_UPDATE_COMMAND_UI,                      \
   (id),       (idLast),                                  \
   nullptr,    VELQ_THUNK(self->memberFxn(static_cast<CCmdUI*>(call.pExtra)))},

// ---- Control notifications (WM_COMMAND with a control window) ----
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, static_cast<int>(wNotifyCode), (id), (id), nullptr, VELQ_THUNK(self->memberFxn())},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, static_cast<int>(wNotifyCode), (id), (idLast), nullptr, VELQ_THUNK(self->memberFxn(call.nID))},
// The documented notification codes of the standard controls.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(0x0501, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(3, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(4, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(3, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(4, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(6, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(7, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(8, id, memberFxn)

// ---- Any message by number: LRESULT memberFxn(WPARAM, LPARAM) ----
#define ON_MESSAGE(message, memberFxn) \
  {(message), 0, 0, 0, nullptr, VELQ_THUNK(call.lResult = self->memberFxn(call.wParam, call.lParam))},
// nMessageVariable holds the number RegisterWindowMessage answered.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {AFX_REGISTERED_MESSAGE,                                 \
   0,                                                      \
   0,                                                      \
   0,                                                      \
   &(nMessageVariable),                                    \
   VELQ_THUNK(call.lResult = self->memberFxn(call.wParam, call.lParam))},

// The state of one user-interface item (a menu item or a control) that a command's update handler
// sets. The base changes menu items and windows; tests and other items derive their own.
class CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  // Lets the update request go on to the next command target.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target's handlers for the item's state; without a handler for either the update or
  // the command itself, the item is disabled when bDisableIfNoHndler. TRUE when a handler ran.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;        // the item's position in m_hMenu
  HMENU m_hMenu = nullptr;  // the menu holding the item, or null
  HMENU m_hSubMenu = nullptr;
  CWnd* m_pOther = nullptr;  // the window standing for the item, or null
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;
};
