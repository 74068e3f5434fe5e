// The OK check of the file dialogs: what a chosen name resolves to, decided before a dialog closes,
// and the type extensions it checks names against.
#pragma once

#include "wintypes.h"

struct FileDialogState;
struct FileTypeEntry;
struct DocumentTypeEntry;

// Checks the dialog's choice: settles the type, completes and checks the extension, opens the file
// and sorts the engine's answers, takes the document password of the save dialogs, and once the
// choice stands copies the request over the caller's and ends the dialog (IDABORT, lParam 1).
// Every refusal has shown its message and leaves the dialog open with the name as typed (or
// completed); whatever the attempt opened is closed again. Nonzero: the common dialog keeps the name
// to itself.
int CheckOpenDialogChoice(FileDialogState* state);

// Nonzero when the extension equals one of the ";"-separated items (each taken up to 80
// characters), compared without case.
BOOL ExtensionInList(LPCSTR list, LPCSTR extension);
// The list's items joined into a readable enumeration ("DBF or DBT"): a block to free with
// FreeMemory, null when memory runs out.
LPSTR FormatExtensionList(LPCSTR list);
// The position of the first entry of the type list whose extensions hold the name's (the text after
// the first dot of its file-name part); -1 when none, or when the name has none. count: the entries.
int FindTypeByExtension(LPCSTR name, int count, const DocumentTypeEntry* documentTypes, HLOCAL fileTypes);
// Nonzero when the name may be used with the entry's type: it has no extension, the type does not
// insist on its extensions, or the extension is one of them. Otherwise shows why and answers 0.
int CheckTypeExtension(LPCSTR name, const FileTypeEntry& entry, const DocumentTypeEntry* documentTypes);
