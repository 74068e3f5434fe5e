#include "winmgr/program/dlgcomponent.h"

#include "classlib/except.h"
#include "platform/components/dialogs/orxdlg02.h"
#include "winmgr/program/programglobals.h"

RDialogComponent* DialogComponent = nullptr;

RDialogComponent::RDialogComponent() = default;

RDialogComponent::~RDialogComponent() {
  if (IsLoadedModule(m_module)) {
    if (auto exit = reinterpret_cast<DlgExitProc>(Entry(kDlgExit))) exit();
    FreeComponentLibrary(m_module);
  }
  delete m_classRecord;
}

RDialogComponent* CreateDialogComponent() {
  RDialogComponent* component = nullptr;
  try {
    component = new RDialogComponent;
    component->m_module = LoadComponentLibrary(kComponentDialogs);
    if (!IsLoadedModule(component->m_module)) AfxThrowResourceException();
    for (int ordinal = kDlgFirstEntry; ordinal <= kDlgLastEntry; ++ordinal)
      component->m_entries[ordinal - kDlgFirstEntry] =
          GetComponentEntry(component->m_module, static_cast<WORD>(ordinal));
    if (auto init = reinterpret_cast<DlgInitProc>(component->Entry(kDlgInit))) init(ProgramInstance);
    if (auto setup = reinterpret_cast<DlgSetupProc>(component->Entry(kDlgSetup))) setup(0, 0, 59);
    component->m_classRecord = new RDialogComponent::ClassRecord{"hListBox", 1, "BrsqIcnORX04", 1, 0, 0};
    if (auto record = reinterpret_cast<DlgClassRecordProc>(component->Entry(kDlgClassRecord)))
      record(component->m_classRecord);
    if (auto name = reinterpret_cast<DlgClassNameProc>(component->Entry(kDlgClassName))) name("IcnDlgORX04");
  } catch (CException* e) {
    e->Delete();
    // A component that did not load has no exit to call.
    if (component && !IsLoadedModule(component->m_module)) component->m_module = nullptr;
    delete component;
    return nullptr;
  }
  DialogComponent = component;
  return component;
}

void DeleteDialogComponent() {
  delete DialogComponent;
  DialogComponent = nullptr;
}

void CallDialogComponent(int entry, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!DialogComponent) return;
  if (entry == kDlgRegister) {
    if (auto receiver = reinterpret_cast<DlgRegisterProc>(DialogComponent->Entry(kDlgRegister)))
      receiver(window, message, wParam, lParam);
  } else if (auto notify = reinterpret_cast<DlgNotifyProc>(DialogComponent->Entry(entry))) {
    notify(window, message, wParam, lParam);
  }
}
