// Drag and drop between windows: a window registers its drop target, and DoDragDrop runs the drag
// loop over the window layer's mouse capture, telling the target under the mouse what passes over it
// and asking the source whether to go on. The data dragged (ole/advise.h) is only handed on.
#pragma once

#include "ole/advise.h"
#include "storage/com.h"
#include "wintypes.h"

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

// Screen coordinates as the drop target receives them.
struct POINTL {
  LONG x;
  LONG y;
};

inline constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IDropSource : IUnknown {
  // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to give up (Esc pressed, or the keys
  // and buttons as MK_ flags).
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  // The effect the target allows now; DRAGDROP_S_USEDEFAULTCURSORS leaves the cursor to the loop.
  virtual HRESULT GiveFeedback(DWORD effect) = 0;

 protected:
  ~IDropSource() = default;
};

struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

// The registration holds a reference to the target until it is revoked (or the window goes: a
// target of a window that no longer exists is dropped at the next drag).
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
// Runs the drag until the source drops or cancels: DRAGDROP_S_DROP with the target's effect (within
// okEffects) in *effect when a target that allows one of them took the drop, else DRAGDROP_S_CANCEL
// with DROPEFFECT_NONE. Other messages are dispatched
// meanwhile; losing the capture cancels.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);
