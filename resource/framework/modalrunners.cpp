#include "resource/framework/modalrunners.h"

#include "classlib/dialog.h"
#include "platform/components/iconbar/orxicn05.h"
#include "utils/propatoms.h"

namespace {

DialogHost& Host() {
  static DialogHost host;
  return host;
}

HWND Ask(HWND (*answer)()) {
  return answer ? answer() : nullptr;
}

// The frame's dialog template property: its name, null while the atoms do not exist.
LPCSTR TemplateProperty() {
  return PropertyAtomName(kDialogTemplateAtom);
}

// What a runner found and changed before the dialog, to be put back after it.
struct RunnerState {
  DialogSwitches switches;
  HWND frame = nullptr;
  BOOL frameEnabled = FALSE;
  bool setsProperty = false;
  HANDLE previousTemplate = nullptr;
};

RunnerState BeforeDialog(LPCSTR templateName, HWND owner, bool setsProperty) {
  RunnerState state;
  state.switches = DisableDialogSurroundings();
  state.frame = Ask(Host().mainFrame);
  if (state.frame != nullptr && IsWindow(state.frame)) {
    state.frameEnabled = IsWindowEnabled(state.frame);
    bool ownedByFrameOrView = owner == state.frame ||
                              (owner != nullptr && owner == Ask(Host().activeViewWindow)) ||
                              (owner != nullptr && owner == Ask(Host().drawingWindow));
    if (!ownedByFrameOrView && state.frameEnabled) EnableWindow(state.frame, FALSE);
    LPCSTR property = TemplateProperty();
    if (setsProperty && property != nullptr) {
      state.setsProperty = true;
      state.previousTemplate = GetProp(state.frame, property);
      auto id = static_cast<UINT_PTR>(LOWORD(reinterpret_cast<UINT_PTR>(templateName)));
      SetProp(state.frame, property, reinterpret_cast<HANDLE>(id));
    }
  } else {
    state.frame = nullptr;
  }
  return state;
}

void AfterDialog(const RunnerState& state) {
  if (state.frame != nullptr && IsWindow(state.frame)) {
    // Without an earlier dialog the property keeps this one's id, for help on the last dialog.
    if (state.setsProperty && state.previousTemplate != nullptr)
      SetProp(state.frame, TemplateProperty(), state.previousTemplate);
    EnableWindow(state.frame, state.frameEnabled);
  }
  RestoreDialogSurroundings(state.switches);
}

INT_PTR ClassLibraryDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return RunDialogBox(instance, templateName, owner, proc);
}

INT_PTR ClassLibraryDialogBoxIndirect(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc) {
  return RunDialogBoxIndirect(instance, templateHandle, owner, proc);
}

// The indirect runners hand the system a locked template.
INT_PTR IndirectDialog(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc, LPARAM param) {
  const auto* tmpl = static_cast<LPCDLGTEMPLATE>(GlobalLock(templateHandle));
  if (tmpl == nullptr) return -1;
  INT_PTR result = DialogBoxIndirectParam(instance, tmpl, owner, proc, param);
  GlobalUnlock(templateHandle);
  return result;
}

}  // namespace

void SetDialogHost(const DialogHost* host) {
  Host() = host != nullptr ? *host : DialogHost{};
  BindClassLibraryDialogs();
}

void BindClassLibraryDialogs() {
  AfxSetModalRunners(&ClassLibraryDialogBox, &ClassLibraryDialogBoxIndirect);
}

const DialogHost& GetDialogHost() {
  return Host();
}

HWND ActiveOwnerWindow() {
  return Host().activeOwnerWindow != nullptr ? Host().activeOwnerWindow() : GetActiveWindow();
}

BOOL EnablePropertiesPanel(BOOL enable) {
  HWND panel = Ask(Host().propertiesPanel);
  if (panel == nullptr || !IsWindow(panel)) return FALSE;
  BOOL previous = IsWindowEnabled(panel);
  EnableWindow(panel, enable);
  return previous;
}

LRESULT EnableIconBar(int bar, BOOL enable) {
  if ((bar != kMainIconBar && bar != kDrawingIconBar) || Host().iconBar == nullptr) return 0;
  HWND manager = nullptr;
  WPARAM barId = 0;
  if (!Host().iconBar(bar, &manager, &barId) || manager == nullptr || barId == 0) return 0;
  return SendMessage(manager, enable ? kIcnEnableBar : kIcnDisableBar, barId, 0);
}

DialogSwitches DisableDialogSurroundings() {
  DialogSwitches switches;
  switches.panelState = EnablePropertiesPanel(FALSE);
  switches.mainBarAnswer = EnableIconBar(kMainIconBar, FALSE);
  switches.drawingBarAnswer = EnableIconBar(kDrawingIconBar, FALSE);
  HWND picker = Ask(Host().fieldPicker);
  if (picker != nullptr && IsWindow(picker) && IsWindowEnabled(picker)) {
    EnableWindow(picker, FALSE);
    switches.fieldPickerDisabled = TRUE;
  }
  return switches;
}

void RestoreDialogSurroundings(const DialogSwitches& switches) {
  if (switches.fieldPickerDisabled) {
    HWND picker = Ask(Host().fieldPicker);
    if (picker != nullptr && IsWindow(picker)) EnableWindow(picker, TRUE);
  }
  // A bar that answered 0 was not there (or refused) and is left alone.
  if (switches.drawingBarAnswer != 0) EnableIconBar(kDrawingIconBar, TRUE);
  if (switches.mainBarAnswer != 0) EnableIconBar(kMainIconBar, TRUE);
  EnablePropertiesPanel(switches.panelState);
}

extern "C" {

INT_PTR RunDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return RunModalDialog(instance, templateName, owner, proc, 0);
}

INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  RunnerState state = BeforeDialog(templateName, owner, true);
  INT_PTR result = DialogBoxParam(instance, templateName, owner, proc, param);
  AfterDialog(state);
  return result;
}

INT_PTR RunDialogBoxIndirect(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc) {
  return RunModalDialogIndirect(instance, templateHandle, owner, proc, 0);
}

INT_PTR RunModalDialogIndirect(HINSTANCE instance, HGLOBAL templateHandle, HWND owner, DLGPROC proc,
                               LPARAM param) {
  RunnerState state = BeforeDialog(nullptr, owner, false);
  INT_PTR result = IndirectDialog(instance, templateHandle, owner, proc, param);
  AfterDialog(state);
  return result;
}

}  // extern "C"

void* ModalRunnerByOrdinal(WORD ordinal) {
  switch (ordinal) {
    case 190:
      return reinterpret_cast<void*>(&RunDialogBox);
    case 191:
      return reinterpret_cast<void*>(&RunModalDialog);
    case 192:
      return reinterpret_cast<void*>(&RunDialogBoxIndirect);
    case 193:
      return reinterpret_cast<void*>(&RunModalDialogIndirect);
    default:
      return nullptr;
  }
}

void CenterWindowOnOwner(HWND window, HWND owner, BOOL repaint) {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  RECT reference = desktop;
  for (HWND w = owner; w != nullptr; w = GetParent(w)) {
    RECT rc{};
    RECT common{};
    GetWindowRect(w, &rc);
    if (IsWindowVisible(w) && IntersectRect(&common, &rc, &desktop)) {
      reference = rc;
      break;
    }
  }
  RECT self{};
  GetWindowRect(window, &self);
  // The arithmetic of the 16-bit coordinates the placement was made for.
  auto w16 = static_cast<int16_t>(self.right - self.left);
  auto h16 = static_cast<int16_t>(self.bottom - self.top);
  auto left = static_cast<int16_t>(static_cast<int16_t>(reference.left + reference.right - w16) / 2);
  auto top = static_cast<int16_t>(static_cast<int16_t>(reference.top + reference.bottom - h16) / 2);
  if (top + h16 > desktop.bottom) top = static_cast<int16_t>(desktop.bottom - h16);
  if (top < 0) top = 0;
  if (left < 0) left = 0;
  if (left + w16 > desktop.right) left = static_cast<int16_t>(desktop.right - w16);
  // A child is placed in its parent's client coordinates.
  POINT at{left, top};
  HWND parent = GetParent(window);
  if (parent != nullptr && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &at);
  MoveWindow(window, at.x, at.y, w16, h16, repaint);
}
