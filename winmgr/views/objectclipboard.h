// The design-mode edit commands on objects: Cut, Copy and Delete of the selection and Undo of the
// last design change, the view's undo record of design changes, and the view's clipboard formats
// (the object stream "FS", a picture of the objects, and in browse a short text naming the view's
// kind), which may be promised and rendered when the clipboard asks for them.
//
// The design message handler calls these for the commands Undo (4201), Cut (4202) and Copy (4203).
#pragma once

#include "wintypes.h"

// The undo record's kinds for design changes (record commits keep kind 4, entered field values):
// nothing; the stream of the objects selected before the change; nothing was selected before it
// (new objects were made); a column move.
inline constexpr WORD kUndoNothing = 0;
inline constexpr WORD kUndoObjects = 1;
inline constexpr WORD kUndoCreated = 2;
inline constexpr WORD kUndoColumnMove = 3;

// The view window's request to render a promised clipboard format: wParam the format; answers the
// data's handle (the clipboard takes it), 0 when the view serves no such format.
inline constexpr UINT kViewRenderFormatMessage = 1031;

// The text a view offers as CF_TEXT in browse.
inline constexpr char kReportClipboardText[] = "Velquist Report";
inline constexpr char kFormClipboardText[] = "Velquist Form";
inline constexpr DWORD kViewClipboardTextSize = 32;

// The stream of the current page's objects the choice takes (ObjectStreamChoice; 0 the selection),
// 0 when none. With picture the stream and a picture of the objects go on the clipboard, which then
// owns the stream.
HGLOBAL SerializeViewObjectsForClipboard(WORD choice, BOOL picture);
// The current view's data in the clipboard format: "FS", CF_METAFILEPICT, and in browse CF_TEXT;
// 0 for any other format or when it cannot be made.
HANDLE RenderViewClipboardFormat(UINT format);

// Deletes the selected objects of the current page; with undo first takes their stream and answers
// it (for SetUndo). 0 when nothing is selected, or without undo.
HGLOBAL DeleteSelectedObjects(BOOL undo);

// The current view's undo record: the old one freed, then the stream (which the record then owns)
// as the kind; kind 0 means kUndoObjects with a stream and kUndoCreated without one.
void SetUndo(HGLOBAL stream, WORD kind);

// Edit Cut (WM_CUT) and Copy (WM_COPY) in design mode: an object edited in place takes the message
// itself; otherwise the selection goes to the clipboard and Cut then deletes it, keeping it as the
// undo record. A selection that could not go to the clipboard is not deleted. 1 when done.
int CutOrCopySelection(UINT message);
// Edit Undo in design mode: an object edited in place undoes its own edit; otherwise the undo
// record is undone (a second Undo redoes). 1 when something was undone.
int UndoDesignChange();

// Edit Paste in design mode, in its least form until the links to other programs bring their
// formats: the clipboard's own object stream is pasted onto the current page as new objects,
// selected. 1 when something was pasted.
int PasteClipboardIntoView();
// Edit Clear in design mode with no panel highlighted: the selection is deleted and kept as the undo
// record. 1 when something was deleted.
int ClearDesignSelection();

// Edit Copy in browse with no field edited: the view's text and picture are promised on the
// clipboard, rendered when asked for (under a desktop the text at once, for the desktop's
// clipboard). 1 when the clipboard took them.
int OfferViewClipboardFormats();
// The frame's WM_RENDERFORMAT: the view that promised the format renders it onto the clipboard.
void RenderPromisedClipboardFormat(UINT format);
