// The object that binds the context-help dialog component (orxdlg02): made at start-up, it keeps the
// component's entries by ordinal; start-up goes on without it when the component cannot be loaded.
#pragma once

#include "classlib/object.h"
#include "platform/components/dialogs/orxdlg02.h"
#include "utils/components.h"
#include "wintypes.h"

class RDialogComponent : public CObject {
 public:
  RDialogComponent();
  ~RDialogComponent() override;

  // The entries in ordinal order (null where the component has none).
  ComponentEntry m_entries[kDlgLastEntry - kDlgFirstEntry + 1]{};
  HMODULE m_module = nullptr;
  // The class record handed to kDlgClassRecord: class name, 1, icon class name, 1, 0, 0.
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
    return ordinal >= kDlgFirstEntry && ordinal <= kDlgLastEntry ? m_entries[ordinal - kDlgFirstEntry]
                                                                 : nullptr;
  }
};

extern RDialogComponent* DialogComponent;

// The binding object, or null when the library could not be bound (reported once by the loader).
RDialogComponent* CreateDialogComponent();
void DeleteDialogComponent();
// Calls an entry of the library (kDlgRegister, kDlgColoursChanged, kDlgSettingsChanged); does
// nothing while the library is absent.
void CallDialogComponent(int entry, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
