// The frame's Save, Save As, Delete File and New commands: saving the active view window's document,
// deleting a chosen document with its databases and making a new one. The close query of a view
// window is the view windows' (winmgr/views/viewclose.h).
#pragma once

#include "winmgr/views/viewclose.h"
#include "wintypes.h"

// The commands: Save and Save As of the active view window's document, Delete File of a chosen
// document.
void SaveActiveDocument();
void SaveActiveDocumentAs();
void DeleteChosenDocument();
// New: a new document with its first table, named in the "New" dialog; templatePosition (from the
// Welcome dialog, counted from 1; 0 or past the end: none) picks the database template whose name
// is proposed and whose fields the table takes. Nonzero when a document window was opened.
int NewDocument(LPARAM templatePosition);
