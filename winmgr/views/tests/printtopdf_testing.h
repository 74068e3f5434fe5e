// A view printed to a PDF file through the PDF printer, for tests that read the printed text back.
#pragma once

#include <string>

#include "kernel/profile.h"
#include "user.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/printview.h"

namespace viewtest {

// The PDF printer made the default printer.
inline void UsePdfPrinter() {
  WriteProfileString("windows", "device", kPdfPrinterEntry);
  SetupDefaultPrinter(0, 1);
}

// The window's view printed to the PDF file, the Print dialog answered with OK: what PrintView
// answers.
inline BOOL PrintViewToPdf(HWND window, const std::string& pdf) {
  SetPrintViewOutput(pdf.c_str());
  SetPrintDialogRunner([](PRINTDLG*) -> BOOL { return TRUE; });
  const BOOL printed = PrintView(window, 0, nullptr);
  SetPrintDialogRunner(nullptr);
  SetPrintViewOutput(nullptr);
  return printed;
}

}  // namespace viewtest
