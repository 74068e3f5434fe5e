#include "winmgr/dlgcomponent.h"

RDialogComponent* DialogComponent = nullptr;

RDialogComponent* CreateDialogComponent() {
  return nullptr;
}

void DeleteDialogComponent() {
  DialogComponent = nullptr;
}

void CallDialogComponent(int, HWND, UINT, WPARAM, LPARAM) {}
