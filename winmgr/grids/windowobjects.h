// The lightweight window objects the grids, the dialogs' grid control and the text ruler are built
// of: a tree of rectangles inside one real window. The window's procedure hands every message to the
// root (kept in the window's extra bytes), and the root passes it down: mouse messages to the object
// holding the capture, else to the newest child under the point; paint messages through each visible
// object with the DC's origin moved onto its corner; any other message to the object's table, its
// children, then itself. Rectangles are device pixels relative to the parent. An object never unlinks
// itself when deleted (DeleteChildObject does), but it always gives back a capture it holds, so no
// mouse message can reach a deleted object.
#pragma once

#include "classlib/list.h"
#include "classlib/object.h"
#include "user.h"
#include "wintypes.h"

class mmBaseWin;

// The window procedure's own arguments, handed to every operation that takes a message. A mouse
// message's point (x in the low word, y in the high word, signed) is rewritten in place while it
// travels and restored before each operation returns.
struct WinMessage {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND window;
};
// The point of a mouse message as it stands.
POINT GetWinMessagePoint(const WinMessage& message);
void SetWinMessagePoint(WinMessage* message, POINT point);

using WinMessageHandler = LONG (*)(WinMessage* message, mmBaseWin* object);
// A class's table of messages it answers itself, ended by an entry with a null handler.
struct MessageTableEntry {
  UINT message;
  WinMessageHandler handler;
};

// The object's flag word: shown (it paints and takes the mouse, and so do its children).
inline constexpr WORD kWinVisible = 0x1000;

class mmBaseWin : public CObject {
  DECLARE_SERIAL(mmBaseWin)

 public:
  mmBaseWin();
  explicit mmBaseWin(const RECT& rect);
  mmBaseWin(const mmBaseWin&) = delete;
  mmBaseWin& operator=(const mmBaseWin&) = delete;
  // Invalidates the object's area, gives back the capture when it holds it and deletes its
  // children; its parent's list is left alone.
  ~mmBaseWin() override;
  virtual LONG ReservedOperation() { return 0; }
  virtual BOOL SetWinRect(const RECT& rect);
  virtual BOOL MoveWinTo(POINT point);
  // Draws the object in its own logical coordinates (its corner at 0,0).
  virtual void DrawWin(HDC dc);
  // Draws the object and then its children where they meet the clip rectangle (logical units of
  // the DC as it stands, i.e. the parent's coordinates); a nonzero answer stops the walk.
  virtual LONG PaintWin(HDC dc, const RECT& clip);
  virtual LONG OnMouseDown(WinMessage* message);
  virtual LONG OnMouseUp(WinMessage* message);
  virtual LONG OnMouseMove(WinMessage* message);
  // A mouse message whose point is in the parent's coordinates.
  virtual LONG DispatchMouse(WinMessage* message);
  virtual LONG DispatchMessageTable(WinMessage* message);
  virtual LONG HandleMessage(WinMessage* message);
  // Offers the message to each child, newest first; the first nonzero answer.
  virtual LONG BroadcastMessage(WinMessage* message);
  virtual LONG ReservedMessage(WinMessage*, WORD, WORD, WORD, WORD, WORD, WORD) { return 0; }
  // Where a message enters the object.
  virtual LONG WindowMessage(WinMessage* message);
  // Invalidates the whole real window (with erase) and updates it at once.
  virtual void RedrawWin();

  RECT rect{};
  mmBaseWin* parent = nullptr;
  HWND window = nullptr;
  const MessageTableEntry* messageTable = nullptr;
  CPtrList* children = nullptr;  // newest first; made with the first child
  WORD flags2 = 0;
  WORD flags = kWinVisible;
  HCURSOR cursor = nullptr;  // null: the default cursor

 protected:
  // The generic entry without its paint step, for the root's own form.
  LONG RouteMouse(WinMessage* message);
  LONG OfferMessage(WinMessage* message);
  // Paints the tree for a WM_PAINT, erasing the background first when asked.
  LONG PaintFromMessage(bool mayErase);
};

// The root of a tree, bound to a real window; its rectangle is the client area when made.
class RootWin : public mmBaseWin {
 public:
  explicit RootWin(HWND hwnd);
  LONG WindowMessage(WinMessage* message) override;
};

// A child object: it takes its parent's window and goes to the head of the parent's list. A null
// parent is allowed (the object stands alone until adopted).
class ChildWin : public mmBaseWin {
 public:
  ChildWin(mmBaseWin* parentObject, const RECT& rect, WORD styleWord);
  WORD style;
};

// A child object owning a real child window that follows its rectangle.
class ControlWin : public ChildWin {
 public:
  // With no class name the object holds no window; parentWindow 0 means the tree's own window.
  ControlWin(mmBaseWin* parentObject, int x, int y, int width, int height, DWORD styleBits, LPCSTR className,
             LPCSTR text, HWND parentWindow, int id, HINSTANCE instance, void* createData);
  ~ControlWin() override;
  BOOL SetWinRect(const RECT& rect) override;
  void DrawWin(HDC dc) override;
  HWND control = nullptr;
};

// A control whose window procedure was replaced: what the object does not answer goes to the
// previous procedure. Every such control shares one procedure, which finds its object in a
// program-wide map from window handle to object; the map goes when its last control is given back.
class SubclassWin : public ControlWin {
 public:
  SubclassWin(mmBaseWin* parentObject, int x, int y, int width, int height, DWORD styleBits, LPCSTR className,
              LPCSTR text, HWND parentWindow, int id, HINSTANCE instance, void* createData);
  // Gives the control its own procedure back before the control goes.
  ~SubclassWin() override;
  LRESULT ForwardToPreviousProc(WinMessage* message);
  WNDPROC previousProc = nullptr;
};
// The controls subclassed now (0 once the map is gone).
int CountSubclassedWins();

// A child object whose mouse handling is one procedure (the ruler's markers); it shows the
// north-south sizing cursor.
using WinCallback = LONG (*)(mmBaseWin* object, WinMessage* message, mmBaseWin* parentObject);
class CallbackWin : public ChildWin {
 public:
  CallbackWin(mmBaseWin* parentObject, const RECT& rect, WORD styleWord, WinCallback procedure);
  LONG OnMouseDown(WinMessage* message) override;
  LONG OnMouseUp(WinMessage* message) override;
  LONG OnMouseMove(WinMessage* message) override;
  WinCallback callback;
};

// A child object whose area counts as client area (WM_NCHITTEST answers 1).
class ClientAreaWin : public ChildWin {
 public:
  using ChildWin::ChildWin;
  LONG HandleMessage(WinMessage* message) override;
};

// A marker or button face showing a bitmap whose cyan (0, 191, 191) pixels stay transparent; its
// area counts as client area.
class BitmapWin : public ClientAreaWin {
 public:
  BitmapWin(mmBaseWin* parentObject, const RECT& rect, WORD styleWord, HBITMAP picture);
  // Deletes the bitmap when the object loaded it itself (SetBitmapWinImage).
  ~BitmapWin() override;
  BitmapWin(const BitmapWin&) = delete;
  BitmapWin& operator=(const BitmapWin&) = delete;
  void DrawWin(HDC dc) override;
  HBITMAP bitmap;  // a handed-in bitmap stays the caller's
  WORD bitmapId = 0;
  WORD bitmapSource = 0;  // kBitmapFromProgram: the program's resources; else the system's bitmaps
  bool ownsBitmap = false;
};
inline constexpr COLORREF kBitmapWinKeyColour = RGB(0, 191, 191);

void AddChildObject(mmBaseWin* child, mmBaseWin* parentObject);
// Unlinks the child from the parent and deletes it.
void DeleteChildObject(mmBaseWin* child, mmBaseWin* parentObject);
// Deletes every child (the list is detached first).
void DeleteChildren(mmBaseWin* object);
void SetWinFlags(WORD bits, WORD bits2, mmBaseWin* object);
// The object's rectangle in the real window's coordinates.
RECT GetWinRectInWindow(const mmBaseWin* object);
// The object's own rectangle in the DC's logical units (window origin taken as 0,0); the empty
// rectangle when neither the DC nor the reference DC can convert it.
RECT GetWinLogicalRect(const mmBaseWin* object, HDC dc);
// A device rectangle in the DC's logical units with the window origin taken as 0,0.
RECT DeviceRectToLogical(HDC dc, const RECT& device);
// Whether the point (in the coordinates of the object's parent, or of `from` when given) lies in
// the object.
BOOL PointInWinObject(POINT point, const mmBaseWin* from, const mmBaseWin* object);
// Captures the mouse in the window of `holder`; `object` (or `holder` when null) gets every mouse
// message until released. Answers the previous holder.
mmBaseWin* SetMouseCapture(mmBaseWin* object, mmBaseWin* holder);
mmBaseWin* ReleaseMouseCapture();
mmBaseWin* GetMouseCaptureObject();
// The DC of the tree's window with its window origin moved so that logical 0,0 is the object's
// top-left corner; ReleaseWinObjectDC puts the origin it had back (one saved origin for the program:
// one such DC at a time) and releases it.
HDC GetWinObjectDC(const mmBaseWin* object);
void ReleaseWinObjectDC(const mmBaseWin* object, HDC dc);
// Invalidates the object's area in its window, with erase.
void InvalidateWin(const mmBaseWin* object);

// The root kept in a real window's extra bytes (offset 0, pointer-sized).
inline constexpr int kRootWinBytes = static_cast<int>(sizeof(LONG_PTR));
void SetRootWin(HWND hwnd, mmBaseWin* root);
mmBaseWin* GetRootWin(HWND hwnd);
// What a window procedure that owns a root does for every message but WM_DESTROY: the root's answer,
// else the default procedure's.
LRESULT RouteToRootWin(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// What the view windows do for window objects: making the view of a window current before its
// mouse message is routed. Until they install theirs, nothing is made current.
class WindowObjectHost {
 public:
  virtual ~WindowObjectHost() = default;
  virtual void MakeViewOfWindowCurrent(HWND) {}
};
WindowObjectHost* SetWindowObjectHost(WindowObjectHost* host);
WindowObjectHost& WindowObjects();

// The length of one screen pixel in twips (the views' TwipsPerPixel): the first grid window made
// while no view is current measures it on the screen.
int GetTwipsPerPixel();
void SetTwipsPerPixelFromScreen();
// Whether a WM_PAINT of a window object is in progress.
BOOL IsWinPaintInProgress();
