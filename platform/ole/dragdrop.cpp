// The drag loop. A hidden window takes the mouse capture, so every mouse message of the drag comes to
// it wherever the mouse is; the loop finds the window under the mouse and, up its parents, the first
// one with a registered target, and tells targets as the mouse enters, moves over, leaves and drops.
// The source decides from the keys and buttons when the drag ends.
#include <algorithm>
#include <vector>

#include "ole/dragdrop.h"
#include "user.h"

namespace {

struct TargetEntry {
  HWND window;
  IDropTarget* target;
};

std::vector<TargetEntry> g_targets;

// The registered target of the window or of its nearest parent that has one.
IDropTarget* TargetAt(POINT screen, HWND* owner) {
  *owner = nullptr;
  for (HWND window = WindowFromPoint(screen); window; window = GetParent(window)) {
    for (const TargetEntry& entry : g_targets) {
      if (entry.window == window) {
        *owner = window;
        return entry.target;
      }
    }
  }
  return nullptr;
}

void ForgetGoneWindows() {
  for (size_t i = 0; i < g_targets.size();) {
    if (IsWindow(g_targets[i].window)) {
      ++i;
      continue;
    }
    IDropTarget* target = g_targets[i].target;
    g_targets.erase(g_targets.begin() + static_cast<std::ptrdiff_t>(i));
    target->Release();
  }
}

DWORD KeyState() {
  DWORD state = 0;
  if (GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
  return state;
}

}  // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (!window || !IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  for (const TargetEntry& entry : g_targets)
    if (entry.window == window) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  g_targets.push_back(TargetEntry{window, target});
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  auto it = std::find_if(g_targets.begin(), g_targets.end(),
                         [&](const TargetEntry& e) { return e.window == window; });
  if (it == g_targets.end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->target;
  g_targets.erase(it);
  target->Release();
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  if (!data || !source) return E_INVALIDARG;
  ForgetGoneWindows();
  HWND tracker = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (!tracker) return E_OUTOFMEMORY;
  SetCapture(tracker);
  IDropTarget* current = nullptr;
  HWND currentOwner = nullptr;
  DWORD allowed = DROPEFFECT_NONE;
  bool escape = false;
  HRESULT result = S_OK;
  POINT screen{};
  GetCursorPos(&screen);
  for (;;) {
    const DWORD keys = KeyState();
    result = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    if (result != S_OK) break;
    // The target under the mouse now: entered, moved over or left.
    HWND owner = nullptr;
    IDropTarget* under = TargetAt(screen, &owner);
    const POINTL point{screen.x, screen.y};
    if (under != current || owner != currentOwner) {
      if (current) current->DragLeave();
      current = under;
      currentOwner = owner;
      allowed = okEffects;
      if (current && FAILED(current->DragEnter(data, keys, point, &allowed))) allowed = DROPEFFECT_NONE;
    } else if (current) {
      allowed = okEffects;
      if (FAILED(current->DragOver(keys, point, &allowed))) allowed = DROPEFFECT_NONE;
    }
    if (!current) allowed = DROPEFFECT_NONE;
    allowed &= okEffects;
    source->GiveFeedback(allowed);
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // The quit goes back for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      result = DRAGDROP_S_CANCEL;
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      GetCursorPos(&screen);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      escape = true;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (GetCapture() != tracker) {
      result = DRAGDROP_S_CANCEL;
      break;
    }
  }
  if (result == DRAGDROP_S_DROP && current && allowed != DROPEFFECT_NONE) {
    DWORD dropped = allowed;
    GetCursorPos(&screen);
    if (FAILED(current->Drop(data, KeyState(), POINTL{screen.x, screen.y}, &dropped)))
      dropped = DROPEFFECT_NONE;
    *effect = dropped & okEffects;
  } else {
    if (current) current->DragLeave();
    if (result == DRAGDROP_S_DROP) result = DRAGDROP_S_CANCEL;
  }
  if (GetCapture() == tracker) ReleaseCapture();
  DestroyWindow(tracker);
  return result;
}
