#include "resource/filedialogs/importsetup.h"

#include <algorithm>

#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "utils/propatoms.h"

namespace {

ImportSetupState* StateOf(HWND window) {
  return reinterpret_cast<ImportSetupState*>(GetProp(window, PropertyAtomName(kWindowDatumAtom)));
}

// Over the field names the user drags; over the include and match columns the user clicks marks.
UINT CursorOver(HWND dialog, HWND under) {
  if (under == nullptr) return 0;
  if (under == GetDlgItem(dialog, kMappingFieldList)) return kFieldDragCursor;
  if (under == GetDlgItem(dialog, kMappingIncludeList) || under == GetDlgItem(dialog, kMappingMatchList))
    return kColumnMarkCursor;
  return 0;
}

}  // namespace

HCURSOR MappingCursor(UINT id) {
  // Loaded once: the mouse sets one at every move.
  static HCURSOR drag = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(kFieldDragCursor));
  static HCURSOR mark = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(kColumnMarkCursor));
  return id == kFieldDragCursor ? drag : id == kColumnMarkCursor ? mark : nullptr;
}

INT_PTR CALLBACK ImportSetupDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(ImportSetupDlgHandler, window, message, wParam, lParam);
}

LRESULT ImportSetupDlgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ImportSetupState* state = StateOf(window);
  switch (message) {
    case WM_INITDIALOG:
      return static_cast<WORD>(InitImportSetupDialog(window, wParam, lParam));
    case WM_COMMAND:
      ImportSetupCommand(state, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_PAINT:
      // The headings go over what the dialog painted.
      CallDefDialogProc(window, message, wParam, lParam);
      PaintMappingHeadings(state);
      return 0;
    case WM_DRAWITEM:
      DrawMappingItem(state, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 0;
    case WM_MEASUREITEM:
      MeasureMappingItem(window, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return 0;
    case WM_SETCURSOR:
      if (const UINT cursor = CursorOver(window, reinterpret_cast<HWND>(wParam)); cursor != 0) {
        SetCursor(MappingCursor(cursor));
        return 1;
      }
      return CallDefDialogProc(window, message, wParam, lParam);
    case WM_VSCROLL:
      ScrollMappingLists(state, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                         static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_DESTROY:
      if (state != nullptr && state->window != nullptr)
        RemoveProp(state->window, PropertyAtomName(kWindowDatumAtom));
      return 0;
    default:
      return CallDefDialogProc(window, message, wParam, lParam);
  }
}

void ScrollMappingLists(ImportSetupState* state, HWND bar, int code, int position) {
  if (bar == nullptr) return;
  const int page = std::max<int>(1, MappingPageRows);
  int p = GetScrollPos(bar, SB_CTL);
  int low = 0;
  int high = 0;
  GetScrollRange(bar, SB_CTL, &low, &high);
  switch (code) {
    case SB_LINEUP:
      --p;
      break;
    case SB_LINEDOWN:
      ++p;
      break;
    case SB_PAGEUP:
      p = (p / page - 1) * page;
      break;
    case SB_PAGEDOWN:
      p = (p / page + 1) * page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      p = position;
      break;
    case SB_TOP:
      p = low;
      break;
    case SB_BOTTOM:
      p = high;
      break;
    case SB_ENDSCROLL:
      if (state != nullptr && state->window != nullptr) SetFocus(state->window);
      break;
    default:
      break;
  }
  if (p > high) p = high;
  if (p < low) p = low;
  SetScrollPos(bar, SB_CTL, p, TRUE);
  HWND dialog = GetParent(bar);
  for (int list : {kMappingMatchList, kMappingDataList, kMappingIncludeList, kMappingFieldList})
    SendDlgItemMessage(dialog, list, LB_SETTOPINDEX, static_cast<WPARAM>(p), 0);
}

namespace {

INT_PTR RunImportSetup(ImportSetupState* state) {
  return RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(kImportSetupTemplate), ActiveOwnerWindow(),
                        ImportSetupDlgProc, reinterpret_cast<LPARAM>(state));
}

}  // namespace

void InstallImportSetupDialog() {
  TransferServices services = GetTransferServices();
  services.runImportSetup = RunImportSetup;
  SetTransferServices(services);
}
