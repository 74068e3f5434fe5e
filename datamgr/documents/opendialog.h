// The Open dialog as the document side asks for it. The dialogs live above the data side; they
// install their runner at start-up (SetOpenDialogRunner) and until they do no file is chosen.
#pragma once

#include "wintypes.h"

struct DatabaseType;
struct OpenRequest;
struct ServerConnection;

// The delimited-text options and the fixed-length-text set-up of the text import formats, copied
// into the dialog and back for the formats whose open-options kind is 2 or 1.
struct DelimitedTextOptions {
  WORD separator;
  WORD quote;
  BYTE firstRowNames;
};
struct FixedTextSetup {
  HLOCAL fields;  // the field layout
  WORD fieldCount;
  WORD characterSet;  // 0 Windows (ANSI), 1 DOS or OS/2 (OEM)
  LPSTR fileName;
  WORD firstRowNames;  // 1 when the file's first line holds the field names
};
struct TextFormatOptions {
  DelimitedTextOptions delimited;
  FixedTextSetup fixed;
};
inline constexpr WORD kOpenOptionsFixedText = 1;
inline constexpr WORD kOpenOptionsDelimitedText = 2;

// Runs the Open dialog for purposes | options << 16 over the type table: nonzero when a file was
// chosen into the request; the chosen connection and a text format's options go back.
using OpenDialogRunner = int (*)(int typeCount, DatabaseType* types, DWORD purposesOptions,
                                 OpenRequest* request, ServerConnection** connection,
                                 TextFormatOptions* textOptions);
// Installs the runner (null: none); answers the previous one.
OpenDialogRunner SetOpenDialogRunner(OpenDialogRunner runner);
// The installed runner's answer; 0 without one.
int AskOpenDialog(int typeCount, DatabaseType* types, DWORD purposesOptions, OpenRequest* request,
                  ServerConnection** connection, TextFormatOptions* textOptions);
