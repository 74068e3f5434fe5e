// The program as an OLE server: OLE's start and end, the application object and the class factories
// of the documents and views, and when a program started only for OLE closes itself.
//
// The nine class ids (the application, a document, the seven view kinds) serve the local and the
// in-process registration alike. A program started with "-Automation" or "-Embedding" lives while
// server objects or locks exist and closes its frame when the last one goes, unless the user took
// control of it (UserControl).
#pragma once

#include "ole.h"
#include "wintypes.h"

class AutomationApplication;

inline constexpr CLSID CLSID_VelquistApplication = {
    0x00028700, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr CLSID CLSID_VelquistDocument = {0x00028701, 0x0000, 0x0000, {0xD0, 0, 0, 0, 0, 0, 0, 0x46}};
// The view kinds served, in class-id order from 00028702.
inline constexpr int kServedViewKindCount = 7;
inline constexpr WORD kServedViewKinds[kServedViewKindCount] = {0x10,  0x20,   0x110, 0x40,
                                                                0x800, 0x1800, 0x4020};
// The class id of the index-th served view kind (00028702 + index).
CLSID ServedViewClassId(int index);
// The index of the view kind among the served ones, or -1.
int ServedViewKindIndex(WORD viewKind);

// The program-wide state.
extern WORD OleStarted;
extern DWORD ApplicationFactoryCookie;
extern DWORD ActiveObjectCookie;
extern AutomationApplication* ApplicationObject;
extern LONG ServerObjectCount;
extern LONG ServerLockCount;
extern WORD AutomationMode;
extern WORD EmbeddingMode;

// 0 on success. A wrong OLE build or a failed initialisation answers its code without anything done;
// a failed application factory takes OLE down again and answers 0 (the program runs without OLE);
// any later failure takes down what was made and answers its code.
HRESULT StartOleServer();
// Safe after a partial start; leaves nothing registered.
HRESULT StopOleServer();
// The application object with its dispatch, its Files and its 16 registered factories; null when one
// part fails (what was made is released).
AutomationApplication* CreateApplicationObject();
// A server object or lock went: when none is left, the frame exists and the user has no control of
// the program, WM_CLOSE goes to the frame.
void ServerObjectReleased();
