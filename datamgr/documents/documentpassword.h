// The document password in the masked form the document record and the file keep it in: a length
// byte (at most 16) and up to 16 bytes, each the upper-case character combined with the program's
// one-byte mask. Passwords are compared only in this form, so case does not count.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

inline constexpr UINT kMaskedPasswordSize = 1 + kDocumentPasswordSize;

// A new local block of kMaskedPasswordSize bytes with the text masked (cut to 16 characters; an
// empty text has length 0); null when no memory is left. The caller frees it.
HLOCAL MaskPassword(LPCSTR text);
// Writes the masked text into out (kMaskedPasswordSize bytes).
void MaskPasswordInto(LPCSTR text, BYTE* out);
// Two typed texts are one password when their masked forms agree.
BOOL SamePassword(LPCSTR a, LPCSTR b);

// Writes and reads the current document's masked password (length 0: none). Without a current
// document the write does nothing and the read gives length 0.
void SetDocumentPassword(BYTE length, const BYTE* masked);
void GetDocumentPassword(BYTE* out);
