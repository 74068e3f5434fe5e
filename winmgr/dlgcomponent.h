// The object that binds the context-help dialog component (orxdlg02): made at start-up, it keeps the
// component's entries by ordinal; start-up goes on without it when the component cannot be loaded.
#pragma once

#include "classlib/object.h"
#include "utils/components.h"
#include "wintypes.h"

class RDialogComponent : public CObject {
 public:
  RDialogComponent();
  ~RDialogComponent() override;

  // Entries 100 to 110 in ordinal order (null where the component has none).
  ComponentEntry m_entries[11]{};
  HMODULE m_module = nullptr;
  // The class record handed to entry 109: class name, 1, icon class name, 1, 0, 0.
  struct ClassRecord {
    LPCSTR className;
    WORD first;
    LPCSTR iconClassName;
    WORD second;
    DWORD reserved;
    WORD last;
  };
  ClassRecord* m_classRecord = nullptr;

  ComponentEntry Entry(int ordinal) const {
    return ordinal >= 100 && ordinal <= 110 ? m_entries[ordinal - 100] : nullptr;
  }
};

extern RDialogComponent* DialogComponent;

// The binding object, or null when the library could not be bound (reported once by the loader).
RDialogComponent* CreateDialogComponent();
void DeleteDialogComponent();
// Calls an entry of the library (102 help receiver, 105 colours changed, 107 settings changed); does
// nothing while the library is absent.
void CallDialogComponent(int entry, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
