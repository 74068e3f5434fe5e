// Printing a window that prints itself (kPrintYourself) on one page of a PDF file, the least form of
// the window side's PrintView, and reading the page back with pdftotext.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gdi.h"
#include "resource/fielddefinition/flddef.h"
#include "user.h"

namespace pdftest {

inline bool HavePdfToText() {
  return access("/usr/bin/pdftotext", X_OK) == 0;
}

inline BOOL PrintWindowToPdf(HWND window, const std::string& pdf) {
  HDC dc = CreateDC("PDF", nullptr, pdf.c_str(), nullptr);
  if (!dc) return FALSE;
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszOutput = pdf.c_str();
  BOOL printed = StartDoc(dc, &info) > 0 && StartPage(dc) > 0;
  printed = printed && SendMessage(window, kPrintYourself, reinterpret_cast<WPARAM>(dc), 0) != 0;
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  return printed;
}

// The page's text as pdftotext -layout gives it; empty when it cannot be read.
inline std::string PdfText(const std::string& pdf) {
  const std::string text = pdf + ".txt";
  if (std::system(("/usr/bin/pdftotext -layout '" + pdf + "' '" + text + "'").c_str()) != 0) return {};
  FILE* file = std::fopen(text.c_str(), "r");
  if (!file) return {};
  std::string shown;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file)) shown += buffer;
  std::fclose(file);
  std::remove(text.c_str());
  return shown;
}

}  // namespace pdftest
