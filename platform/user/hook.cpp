// Message hooks: chains of procedures per hook type, newest first.
#include <algorithm>

#include "platform/user/user_private.h"

namespace user {
namespace {

struct Hook {
  HHOOK handle;
  int id;
  HOOKPROC proc;
};

std::vector<Hook>& Hooks() {
  static std::vector<Hook> hooks;  // newest first
  return hooks;
}

std::uintptr_t gNextHook = 0x1000;

LRESULT CallFrom(size_t start, int idHook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Hooks();
  for (size_t i = start; i < hooks.size(); ++i) {
    if (hooks[i].id == idHook) return hooks[i].proc(code, wParam, lParam);
  }
  return 0;
}

}  // namespace

bool HooksPresent(int idHook) {
  return std::any_of(Hooks().begin(), Hooks().end(), [idHook](const Hook& h) { return h.id == idHook; });
}

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam) {
  return CallFrom(0, idHook, code, wParam, lParam);
}

bool KeyAllowedByHooks(UINT vk, LPARAM keyData) {
  if (!HooksPresent(WH_KEYBOARD)) return true;
  return CallHooks(WH_KEYBOARD, HC_ACTION, vk, keyData) == 0;
}

}  // namespace user

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (!proc || (idHook != WH_MSGFILTER && idHook != WH_KEYBOARD && idHook != WH_GETMESSAGE &&
                idHook != WH_CALLWNDPROC && idHook != WH_SYSMSGFILTER && idHook != WH_CBT)) {
    return nullptr;
  }
  auto handle = reinterpret_cast<HHOOK>(user::gNextHook);
  user::gNextHook += 0x10;
  auto& hooks = user::Hooks();
  hooks.insert(hooks.begin(), {handle, idHook, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = user::Hooks();
  auto it =
      std::find_if(hooks.begin(), hooks.end(), [hook](const user::Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = user::Hooks();
  for (size_t i = 0; i < hooks.size(); ++i) {
    if (hooks[i].handle == hook) return user::CallFrom(i + 1, hooks[i].id, code, wParam, lParam);
  }
  return 0;
}

BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  if (user::HooksPresent(WH_SYSMSGFILTER) &&
      user::CallHooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg))) {
    return TRUE;
  }
  return user::HooksPresent(WH_MSGFILTER) &&
         user::CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}
