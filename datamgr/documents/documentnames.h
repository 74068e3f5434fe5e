// The name of a new document made from a database: the database's own name with the document
// extension, or for a server table a DOS name made from the table's name.
#pragma once

#include "wintypes.h"

// Writes the document name (out takes 260 bytes). Without the server flag the database's path is
// kept and its extension replaced by "VLQ"; with it the table's name after its owner's dot, at most
// 8 characters, each character that spoils the DOS name turned into "_", then ".VLQ".
void MakeDocumentName(LPSTR out, LPCSTR databaseName, BOOL serverFlag);
