// The Open and Save As common dialogs: GetOpenFileName, GetSaveFileName and CommDlgExtendedError over
// the OPENFILENAME record, with the standard control ids a program's own template reuses, its hook
// procedure and the registered messages the dialogs send it.
//
// The dialogs run modal on the window layer's dialog manager. Without a template of the program's own
// (OFN_ENABLETEMPLATE, OFN_ENABLETEMPLATEHANDLE) the dialog is built from this layer's template; with
// one, the program's template replaces the whole dialog and the controls it holds under the standard
// ids below are served as in the layer's own. Missing standard controls are simply not served.
//
// Names. The dialog shows and answers names in the DOS form the kernel resolves: the one drive "c:"
// standing for the root of the file system and backslashes between components ("c:\home\me\A.VLQ").
// Existing components keep the case they have on disk whatever case was typed; a new file keeps the
// case it was typed in. The current directory follows the user through the dialog (and stays there
// afterwards unless OFN_NOCHANGEDIR is set), so relative names are taken from it. The path text (1088)
// holds the whole current directory.
//
// Lists. The file list holds the plain files of the current directory (hidden ones left out) that
// match a pattern of the filter entry in the type box or the wildcard typed last, without regard to
// case; patterns of an entry are joined with ";". The directory list holds the root and each directory
// down to the current one (open folders) and the current directory's subdirectories (closed folders),
// item data MAKELONG(level, FILEDLG_DIR_OPEN or FILEDLG_DIR_CLOSED) with level 0 for the root. The
// drive box holds the one drive, "c: [/]", item data MAKELONG(2, 0) (drive C counted from A = 0); the
// high word 0 tells a drive from items a hook adds. The lists are refilled with LB_RESETCONTENT and
// CB_RESETCONTENT sent to the controls, so a subclass sees each refill; the drive box is refilled
// whenever the dialog becomes active. The directory list and the drive box are drawn by the layer
// (owner-drawn in its template) with the pictures of bitmap IDB_FILEDLG_PICTURES unless the hook
// answers WM_DRAWITEM itself; WM_MEASUREITEM gives each owner-drawn standard control the text height
// of the dialog's font, at least 16 pixels.
//
// OK. The name edit's text (blanks around it dropped) is taken as follows: a name holding "*" or "?"
// becomes the file list's pattern (a directory before it is changed to first) and the custom filter's
// pattern; a directory is changed to; otherwise the name is completed with the default extension
// (lpstrDefExt, read afresh each time: a hook may change it) when it has none, checked, and returned.
// The checks, in order, each a message box that keeps the dialog open: a name with a character no file
// name holds (control characters and " * ? < > |, a ":" anywhere but after the drive letter) unless
// OFN_NOVALIDATE; a directory that does not exist under OFN_PATHMUSTEXIST or OFN_FILEMUSTEXIST; an Open
// of a missing file under OFN_FILEMUSTEXIST ("Create it?" under OFN_CREATEPROMPT); a Save over an
// existing file under OFN_OVERWRITEPROMPT (Yes and No); a read-only file under OFN_NOREADONLYRETURN.
// Then, unless OFN_SHAREAWARE, an existing file that the kernel refuses to open with a sharing
// violation (denying nothing, for reading under an Open with the Read-only box checked, else for
// reading and writing) is reported to the hook with SHAREVISTRING; without a hook it is OFN_SHAREWARN.
// Last the record is filled (see below) and the hook is sent FILEOKSTRING: nonzero keeps the dialog
// open, 0 ends it and GetOpenFileName answers TRUE.
//
// The returned record: lpstrFile the full name; with OFN_ALLOWMULTISELECT and more than one name
// (typed with blanks between them, or chosen together in the file list, which must then allow
// several selections: the layer's multiple-selection template does) the directory followed by each
// name after one blank. nFileOffset is the offset of the (first) name, nFileExtension that of the
// extension after its dot (the terminating zero's offset for a name without one; 0 for several
// names). lpstrFileTitle the name without its directory; nFilterIndex the type box's entry (1-based,
// 0 for the custom filter); lpstrCustomFilter's pattern the wildcard typed last; OFN_READONLY the
// Read-only box; OFN_EXTENSIONDIFFERENT whether the extension differs from lpstrDefExt. A name that
// does not fit nMaxFile ends the dialog with FNERR_BUFFERTOOSMALL and the size needed (terminator
// included) in the buffer's first two bytes, little-endian.
//
// The hook (OFN_ENABLEHOOK) gets WM_INITDIALOG once the dialog has been filled, with lParam the
// caller's OPENFILENAME, and answers it as a dialog procedure does. From then on it sees every message
// of the dialog first; a nonzero answer stops the dialog's own handling of the message (WM_COMMAND,
// WM_DRAWITEM and WM_MEASUREITEM of the standard controls included). WM_MEASUREITEM reaches it before
// WM_INITDIALOG too, since the owner-drawn controls are measured when they are created. WM_COMMAND
// with IDABORT (posted by the hook) ends the dialog and GetOpenFileName answers LOWORD(lParam): 1 a
// choice the hook has made (the Read-only box and the type box are still written back), 0 a cancel.
// The help button (1038, shown under OFN_SHOWHELP) sends the owner HELPMSGSTRING with wParam the
// dialog and lParam the OPENFILENAME.
#pragma once

#include "commdlg/ids.h"       // IWYU pragma: export
#include "commdlg/printdlg.h"  // IWYU pragma: export
#include "user.h"

// ---- Flags (OPENFILENAME.Flags) ----
#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L
#define OFN_NOTESTFILECREATE 0x00010000L

// Answers of the hook to SHAREVISTRING.
#define OFN_SHAREWARN 0         // the dialog warns and stays open
#define OFN_SHARENOWARN 1       // the dialog stays open without a word
#define OFN_SHAREFALLTHROUGH 2  // the name is taken as if nothing held the file

// ---- Registered messages (RegisterWindowMessage) ----
#define FILEOKSTRING "commdlg_FileNameOK"
#define SHAREVISTRING "commdlg_ShareViolation"
#define HELPMSGSTRING "commdlg_help"

// ---- Extended errors (CommDlgExtendedError) ----
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define CDERR_REGISTERMSGFAIL 0x000C
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// A hook answers like a dialog procedure: nonzero for a message it handled.
using LPOFNHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;  // sizeof(OPENFILENAME)
  HWND hwndOwner;
  // The module of lpTemplateName under OFN_ENABLETEMPLATE; under OFN_ENABLETEMPLATEHANDLE a global
  // memory handle (cast) holding a compiled dialog template.
  HINSTANCE hInstance;
  // Pairs of zero-terminated texts, a description and its patterns joined with ";", ended by an empty
  // text.
  LPCSTR lpstrFilter;
  // Null, or a pair of texts (a description and a pattern) in nMaxCustFilter bytes: shown first in the
  // type box when its pattern is not empty, and given the pattern typed last.
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based entry of lpstrFilter shown first; 0 the custom filter
  // The initial name (a directory in it is changed to first; a wildcard is the first pattern) and
  // the result, nMaxFile bytes.
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // null, or receives the name without its directory
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;  // the directory to start in when lpstrFile names none
  LPCSTR lpstrTitle;       // the caption; null: "Open" or "Save As" (a program template keeps its own)
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;  // up to three characters appended to a name typed without an extension
  LPARAM lCustData;    // the caller's, untouched
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

// TRUE when a name was chosen; FALSE when cancelled (CommDlgExtendedError 0) or failed.
BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
// Why the last GetOpenFileName or GetSaveFileName answered FALSE: 0 for a cancel, else a CDERR_ or
// FNERR_ code: CDERR_STRUCTSIZE for a wrong lStructSize, CDERR_INITIALIZATION without a file buffer,
// CDERR_NOHOOK for OFN_ENABLEHOOK without a hook, CDERR_NOHINSTANCE, CDERR_NOTEMPLATE and
// CDERR_FINDRESFAILURE for a template without its module, without its name or not found,
// FNERR_INVALIDFILENAME for an initial name no file can have, FNERR_BUFFERTOOSMALL (above),
// CDERR_DIALOGFAILURE when the dialog could not be made.
DWORD CommDlgExtendedError();
