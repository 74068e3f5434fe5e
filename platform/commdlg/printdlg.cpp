// PrintDlg: the Print dialog and the Print Setup dialog over the printer of WIN.INI [windows] "device".
#include <cstdlib>
#include <cstring>
#include <string>

#include "commdlg.h"
#include "kernel.h"
#include "kernel/profile.h"
#include "platform/commdlg/layertext.h"

namespace commdlg {

namespace {

constexpr char kStateProperty[] = "VelqPrintDlg";

struct Printer {
  std::string device;
  std::string driver;
  std::string port;
};

struct PrintDialog {
  LPPRINTDLG pd = nullptr;
  bool setup = false;
  Printer printer;
  DEVMODE mode{};
  // The hook sees messages only once it has had WM_INITDIALOG.
  bool hookReady = false;
};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool ReadPrinter(Printer* printer) {
  char entry[256] = "";
  GetProfileString("windows", "device", "", entry, sizeof entry);
  std::string items[3];
  std::string rest = entry;
  for (std::string& item : items) {
    const size_t comma = rest.find(',');
    item = Trimmed(rest.substr(0, comma));
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  printer->device = items[0];
  printer->driver = items[1];
  printer->port = items[2];
  return !printer->device.empty();
}

// The caller's settings when it gave them, else the printer's defaults.
void ReadMode(const PRINTDLG& pd, const Printer& printer, DEVMODE* mode) {
  *mode = DEVMODE{};
  if (pd.hDevMode) {
    const auto* given = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    if (given && GlobalSize(pd.hDevMode) >= sizeof(DEVMODE)) *mode = *given;
    if (given) GlobalUnlock(pd.hDevMode);
  }
  if (mode->dmSize == 0) {
    lstrcpyn(mode->dmDeviceName, printer.device.c_str(), CCHDEVICENAME);
    mode->dmSize = sizeof(DEVMODE);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode->dmOrientation = DMORIENT_PORTRAIT;
    mode->dmPaperSize = DMPAPER_LETTER;
    mode->dmCopies = 1;
  }
}

// The record's blocks: made when absent, grown when too small.
bool StoreBlock(HGLOBAL* block, const void* data, size_t size) {
  HGLOBAL target = *block;
  if (target && GlobalSize(target) < size) target = GlobalReAlloc(target, size, GMEM_MOVEABLE);
  if (!target) target = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!target) return false;
  *block = target;
  void* bytes = GlobalLock(target);
  if (!bytes) return false;
  std::memcpy(bytes, data, size);
  GlobalUnlock(target);
  return true;
}

bool StoreNames(LPPRINTDLG pd, const Printer& printer) {
  std::string block(sizeof(DEVNAMES), '\0');
  DEVNAMES names{};
  names.wDriverOffset = static_cast<WORD>(block.size());
  block += printer.driver + '\0';
  names.wDeviceOffset = static_cast<WORD>(block.size());
  block += printer.device + '\0';
  names.wOutputOffset = static_cast<WORD>(block.size());
  block += printer.port + '\0';
  names.wDefault = DN_DEFAULTPRN;
  std::memcpy(block.data(), &names, sizeof names);
  return StoreBlock(&pd->hDevNames, block.data(), block.size());
}

bool StoreResult(PrintDialog* self) {
  LPPRINTDLG pd = self->pd;
  if (!StoreBlock(&pd->hDevMode, &self->mode, sizeof self->mode) || !StoreNames(pd, self->printer)) {
    gLastError = CDERR_MEMALLOCFAILURE;
    return false;
  }
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const auto make = (pd->Flags & PD_RETURNDC) ? CreateDC : CreateIC;
    pd->hDC = make(self->printer.driver.c_str(), self->printer.device.c_str(), self->printer.port.c_str(),
                   &self->mode);
  }
  return true;
}

void Check(HWND dialog, int id, bool on) {
  if (GetDlgItem(dialog, id)) CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void Fill(HWND dialog, PrintDialog* self) {
  const LPPRINTDLG pd = self->pd;
  SetDlgItemText(dialog, IDC_PRINTDLG_PRINTER, (self->printer.device + " on " + self->printer.port).c_str());
  if (self->setup) {
    Check(dialog, IDC_PRINTDLG_PORTRAIT, self->mode.dmOrientation != DMORIENT_LANDSCAPE);
    Check(dialog, IDC_PRINTDLG_LANDSCAPE, self->mode.dmOrientation == DMORIENT_LANDSCAPE);
    return;
  }
  Check(dialog, IDC_PRINTDLG_ALL, !(pd->Flags & (PD_SELECTION | PD_PAGENUMS)));
  Check(dialog, IDC_PRINTDLG_SELECTION, (pd->Flags & PD_SELECTION) != 0);
  Check(dialog, IDC_PRINTDLG_PAGES, (pd->Flags & PD_PAGENUMS) != 0);
  if (pd->Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(dialog, IDC_PRINTDLG_SELECTION), FALSE);
  if (pd->Flags & PD_NOPAGENUMS)
    for (int id : {IDC_PRINTDLG_PAGES, IDC_PRINTDLG_FROM, IDC_PRINTDLG_TO})
      EnableWindow(GetDlgItem(dialog, id), FALSE);
  // A page number of 0xFFFF asks for an empty field.
  constexpr WORD kNoPageNumber = 0xFFFF;
  if (pd->nFromPage != kNoPageNumber) SetDlgItemInt(dialog, IDC_PRINTDLG_FROM, pd->nFromPage, FALSE);
  if (pd->nToPage != kNoPageNumber) SetDlgItemInt(dialog, IDC_PRINTDLG_TO, pd->nToPage, FALSE);
  SetDlgItemInt(dialog, IDC_PRINTDLG_COPIES, pd->nCopies ? pd->nCopies : 1, FALSE);
}

void Read(HWND dialog, PrintDialog* self) {
  LPPRINTDLG pd = self->pd;
  if (self->setup) {
    const bool landscape = IsDlgButtonChecked(dialog, IDC_PRINTDLG_LANDSCAPE) == BST_CHECKED;
    self->mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    self->mode.dmFields |= DM_ORIENTATION;
    return;
  }
  pd->Flags &= ~(PD_SELECTION | PD_PAGENUMS);
  if (IsDlgButtonChecked(dialog, IDC_PRINTDLG_SELECTION) == BST_CHECKED) pd->Flags |= PD_SELECTION;
  if (IsDlgButtonChecked(dialog, IDC_PRINTDLG_PAGES) == BST_CHECKED) pd->Flags |= PD_PAGENUMS;
  BOOL ok = FALSE;
  const UINT from = GetDlgItemInt(dialog, IDC_PRINTDLG_FROM, &ok, FALSE);
  if (ok) pd->nFromPage = static_cast<WORD>(from);
  const UINT to = GetDlgItemInt(dialog, IDC_PRINTDLG_TO, &ok, FALSE);
  if (ok) pd->nToPage = static_cast<WORD>(to);
  const UINT copies = GetDlgItemInt(dialog, IDC_PRINTDLG_COPIES, &ok, FALSE);
  pd->nCopies = static_cast<WORD>(ok && copies > 0 ? copies : 1);
  self->mode.dmCopies = static_cast<SHORT>(pd->nCopies);
}

LPSETUPHOOKPROC HookOf(const PrintDialog* self) {
  const DWORD flags = self->pd->Flags;
  if (self->setup) return (flags & PD_ENABLESETUPHOOK) ? self->pd->lpfnSetupHook : nullptr;
  return (flags & PD_ENABLEPRINTHOOK) ? self->pd->lpfnPrintHook : nullptr;
}

INT_PTR RunDialog(PrintDialog* self);

INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = msg == WM_INITDIALOG ? reinterpret_cast<PrintDialog*>(lParam)
                                    : static_cast<PrintDialog*>(GetProp(dialog, kStateProperty));
  if (!self) return FALSE;
  const LPSETUPHOOKPROC hook = HookOf(self);
  if (hook && self->hookReady) {
    if (const UINT_PTR answer = hook(dialog, msg, wParam, lParam)) return static_cast<INT_PTR>(answer);
  }
  switch (msg) {
    case WM_INITDIALOG:
      SetProp(dialog, kStateProperty, reinterpret_cast<HANDLE>(self));
      Fill(dialog, self);
      if (!hook) return TRUE;
      self->hookReady = true;
      return static_cast<INT_PTR>(hook(dialog, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(self->pd)));
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          Read(dialog, self);
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_PRINTDLG_SETUP:
          if (!self->setup) {
            PrintDialog nested = *self;
            nested.setup = true;
            nested.hookReady = false;
            if (RunDialog(&nested) == 1) self->mode = nested.mode;
          }
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      RemoveProp(dialog, kStateProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunDialog(PrintDialog* self) {
  const LPPRINTDLG pd = self->pd;
  HINSTANCE instance = LayerInstance();
  LPCSTR name = MAKEINTRESOURCE(self->setup ? IDD_PRINTSETUPDLG : IDD_PRINTDLG);
  const DWORD own = self->setup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE;
  if (pd->Flags & own) {
    instance = pd->hInstance;
    name = self->setup ? pd->lpSetupTemplateName : pd->lpPrintTemplateName;
    if (!instance) return -CDERR_NOHINSTANCE;
    if (!name) return -CDERR_NOTEMPLATE;
  }
  if (!FindResource(instance, name, RT_DIALOG)) return -CDERR_FINDRESFAILURE;
  const INT_PTR result =
      DialogBoxParam(instance, name, pd->hwndOwner, Procedure, reinterpret_cast<LPARAM>(self));
  return result == -1 ? -CDERR_DIALOGFAILURE : result;
}

}  // namespace

}  // namespace commdlg

BOOL PrintDlg(LPPRINTDLG pd) {
  using namespace commdlg;
  gLastError = 0;
  if (!pd || pd->lStructSize != sizeof(PRINTDLG)) {
    gLastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) ||
      ((pd->Flags & PD_ENABLESETUPHOOK) && !pd->lpfnSetupHook)) {
    gLastError = CDERR_NOHOOK;
    return FALSE;
  }
  PrintDialog self;
  self.pd = pd;
  self.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  if (!ReadPrinter(&self.printer)) {
    gLastError = PDERR_NODEFAULTPRN;
    return FALSE;
  }
  ReadMode(*pd, self.printer, &self.mode);
  if (pd->Flags & PD_RETURNDEFAULT) return StoreResult(&self) ? TRUE : FALSE;
  const INT_PTR result = RunDialog(&self);
  if (result < 0) {
    gLastError = static_cast<DWORD>(-result);
    return FALSE;
  }
  return result == 1 && StoreResult(&self) ? TRUE : FALSE;
}
