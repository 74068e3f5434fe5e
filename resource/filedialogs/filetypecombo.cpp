#include "resource/filedialogs/filetypecombo.h"

#include "datamgr/engine/dbtypes.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/pointerprops.h"
#include "utils/propatoms.h"

namespace {

// The file dialog's record hangs on the dialog in the atom 1 property.
HANDLE FileDialogRecord(HWND combo) {
  LPCSTR prop = PropertyAtomName(kWindowDatumAtom);
  return prop ? GetProp(GetParent(combo), prop) : nullptr;
}

}  // namespace

void SubclassFileTypeCombo(HWND combo) {
  SubclassKeepingPrevious(combo, FileTypeComboProc, PropertyAtomName(kDataLowAtom),
                          PropertyAtomName(kDataHighAtom));
}

extern "C" LRESULT CALLBACK FileTypeComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = GetKeptPrevious(hwnd, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  if (msg == WM_NCDESTROY)
    RestoreKeptPrevious(hwnd, PropertyAtomName(kDataLowAtom), PropertyAtomName(kDataHighAtom));
  if (msg != CB_RESETCONTENT) return previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : 0;
  SendMessage(hwnd, WM_SETREDRAW, FALSE, 0);
  const LRESULT result = previous ? CallWindowProc(previous, hwnd, msg, wParam, lParam) : 0;
  HANDLE record = FileDialogRecord(hwnd);
  const DialogProcServices& services = GetDialogProcServices();
  const bool omit = services.omitsDatabaseTypes && services.omitsDatabaseTypes(record);
  const WORD count = GetDatabaseTypeCount();
  for (WORD i = 0; !omit && i < count; ++i) {
    DatabaseType* type = GetDatabaseType(i);
    if (!type) continue;
    const LRESULT at = SendMessage(hwnd, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(type->displayName));
    // The type number plus one (the record is GetDatabaseType of one less), so that no type's entry
    // has the data 0 of the plain file types.
    if (at >= 0) SendMessage(hwnd, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i) + 1);
  }
  SendMessage(hwnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  return result;
}
