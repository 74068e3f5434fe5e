/*
 * Fills the print progress dialog when it opens and leaves its other messages to the shared
 * busy-dialog procedure. The printer comes from one comma-separated profile entry, cut into items
 * by position. The document, printer and port texts are set first, then the dialog is placed and
 * prepared.
 */
#include "resource/small/printprogress.h"

#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "kernel/profile.h"
#include "resource/framework/progress.h"
#include "resource/framework/progress_ids.h"
#include "utils/textsearch.h"

namespace {

// The item of a comma-separated list, trimmed of blanks; empty when the list is shorter.
void ListItem(LPCSTR list, int index, LPSTR out, int size) {
  if (size <= 0) return;
  out[0] = '\0';
  LPCSTR start = list;
  // For "Laser Writer II, PSCRIPT ,LPT2:" index 2 steps past two commas and stops at "LPT2:". With
  // too few commas start becomes null, the loop ends and out stays empty.
  for (int i = 0; i < index && start; ++i) {
    start = std::strchr(start, ',');
    if (start) ++start;
  }
  if (!start) return;
  while (*start == ' ') ++start;
  LPCSTR end = std::strchr(start, ',');
  size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
  while (length > 0 && start[length - 1] == ' ') --length;
  // An item too long for out is cut to size - 1 characters, which leaves room for the terminator.
  if (length >= static_cast<size_t>(size)) length = static_cast<size_t>(size) - 1;
  std::memcpy(out, start, length);
  out[length] = '\0';
}

}  // namespace

BOOL ReadDefaultPrinterNames(LPSTR device, int deviceSize, LPSTR port, int portSize) {
  char entry[256] = "";
  GetProfileString("windows", "device", "", entry, sizeof entry);
  ListItem(entry, 0, device, deviceSize);
  // Item 1, the driver, is skipped.
  ListItem(entry, 2, port, portSize);
  return entry[0] != '\0';
}

BOOL InitPrintProgressDialog(HWND dialog, WPARAM, LPARAM) {
  const DocumentData* document = GetCurrentDocumentData();
  SetDlgItemText(dialog, IDC_PRINT_STATUS_DOCUMENT,
                 document && document->path ? FindPathFileName(document->path) : "");
  char device[128] = "";
  char port[64] = "";
  ReadDefaultPrinterNames(device, sizeof device, port, sizeof port);
  SetDlgItemText(dialog, IDC_PRINT_STATUS_DEVICE, device);
  SetDlgItemText(dialog, IDC_PRINT_STATUS_PORT, port);
  PlaceBusyDialog(dialog);
  return PrepareBusyDialog(dialog);
}

INT_PTR CALLBACK PrintProgressDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The focus is PrepareBusyDialog's: FALSE keeps the dialog manager from moving it.
  if (msg == WM_INITDIALOG) {
    InitPrintProgressDialog(dialog, wParam, lParam);
    return FALSE;
  }
  return BusyDialogBoxProc(dialog, msg, wParam, lParam);
}
