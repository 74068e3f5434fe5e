// The program's list, combo box and button classes: field lists drawn with calculated fields in
// italics, lists and combo boxes of pictures with captions, a combo box whose list is a pop-up of
// several columns, the Welcome dialog's recent-file combo box, the edit of an in-place text edit, a
// bitmap button with a transparent colour and the split auto-repeat arrow button; and the tri-state
// value class.
#pragma once

#include "classlib/archive.h"
#include "classlib/ctlwnd.h"
#include "utils/rstring.h"
#include "utils/threestate.h"

// Each class that keeps its own slot for the subclassed procedure destroys its window in its own
// destructor, while that slot is still the one the window's last messages need.

// Owner-drawn list of field names: italics for calculated fields and variables.
class RListBox : public CListBox {
  DECLARE_DYNAMIC(RListBox)
 public:
  RListBox() = default;
  ~RListBox() override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
  WNDPROC* GetSuperWndProcAddr() override;

 private:
  WNDPROC m_pfnSuperOwn = nullptr;
  DECLARE_MESSAGE_MAP()
};

class RComboBox : public CComboBox {
  DECLARE_DYNAMIC(RComboBox)
 public:
  RComboBox() = default;
  ~RComboBox() override;
  WNDPROC* GetSuperWndProcAddr() override;

 private:
  WNDPROC m_pfnSuperOwn = nullptr;
};

// The item data of the picture lists: a bitmap (may be absent) and its caption. The list owns it.
class PictureItem : public CObject {
 public:
  // Loads the bitmap from the program's resources (none when it cannot be loaded).
  PictureItem(UINT nBitmapId, LPCSTR caption);
  ~PictureItem() override;
  PictureItem(const PictureItem&) = delete;
  PictureItem& operator=(const PictureItem&) = delete;

  CBitmap* m_pBitmap = nullptr;
  CString m_caption;
  // Objects destroyed so far (a test aid: each entry is destroyed exactly once).
  static int s_nDestroyed;
};

// Pictures left of their captions.
class RPictureComboBox : public RComboBox {
 public:
  RPictureComboBox() = default;
  // The window goes first, so that its items are deleted as picture items.
  ~RPictureComboBox() override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
  void DeleteItem(DELETEITEMSTRUCT* lpDeleteItemStruct) override;

  CSize m_sizeFirst{0, 0};
  CSize m_sizeSecond{0, 0};
  // The tallest bitmap seen and the entry height kept so far (grown by AddPictureItem).
  int m_nTallestBitmap = 0;
  int m_nEntryHeight = 0;
};

// Pictures centred above their captions; m_sizeCell.cy is the picture cell height.
class RPictureListBox : public CListBox {
 public:
  RPictureListBox() = default;
  ~RPictureListBox() override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  void MeasureItem(MEASUREITEMSTRUCT* lpMeasureItemStruct) override;
  void DeleteItem(DELETEITEMSTRUCT* lpDeleteItemStruct) override;

  CSize m_sizeFirst{0, 0};
  CSize m_sizeCell{0, 0};
  // What MeasurePictureListItem kept so far: the largest bitmap's width and height, the column width
  // and the item height given to the list.
  CSize m_sizeLargestBitmap{0, 0};
  int m_nColumnWidth = 0;
  int m_nItemHeight = 0;
};

// Measures an item of a multi-column list of pictures with their captions below: the largest bitmap
// is kept, the caption is wrapped in a line five quarters of the bitmap's width wide, and the
// list's column width (caption or that width, plus 8) and item height (caption, largest bitmap,
// plus 2) grow to fit. Neither ever shrinks.
void MeasurePictureListItem(const PictureItem* pItem, RPictureListBox* pList);

// The pop-up list of RSupComboBox. Notifies its target (or its parent) with WM_COMMAND id 400 and
// code 2 (released inside) or 3 (released outside, or the focus went elsewhere).
class CMCListBox : public CListBox {
  DECLARE_DYNAMIC(CMCListBox)
 public:
  CMCListBox() = default;
  ~CMCListBox() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  WNDPROC* GetSuperWndProcAddr() override;

  CWnd* m_pNotifyWnd = nullptr;
  // The window the pop-up belongs to (a pop-up's owner is always a top-level window here, so the
  // window that made it is kept): notifications without a target go to it.
  HWND m_hWndOwner = nullptr;

 private:
  void Notify(int nCode);
  WNDPROC m_pfnSuperOwn = nullptr;
  DECLARE_MESSAGE_MAP()
};

inline constexpr UINT kPopupListNotifyId = 400;

// A combo box whose list is a pop-up CMCListBox of rows x columns.
class RSupComboBox : public RComboBox {
  DECLARE_DYNAMIC(RSupComboBox)
 public:
  RSupComboBox(int nRows, int nColumns);
  ~RSupComboBox() override;

  // Makes (once) and fills the pop-up from the combo box's items, then sizes it.
  void PreparePopup();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  WNDPROC* GetSuperWndProcAddr() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CMCListBox* m_pPopup = nullptr;
  int m_nRows;
  int m_nColumns;
  RString m_itemTemplate;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnKillFocus(CWnd* pNewWnd);

 private:
  void SizePopup();
  void PlacePopup();
  void TogglePopup();
  WNDPROC m_pfnSuperOwn = nullptr;
  DECLARE_MESSAGE_MAP()
};

// The hint shown in the frame's title bar while the left button drags through the recent-file list:
// the frame installs it (nothing is shown without one). Arguments: the entry's command id.
using StartupHintProc = void (*)(UINT commandId);
void SetStartupComboHintProc(StartupHintProc proc);

// The Welcome dialog's recent-file combo box (entries carry command ids as item data).
class RStartupCombo : public RComboBox {
  DECLARE_DYNAMIC(RStartupCombo)
 public:
  RStartupCombo() = default;
  ~RStartupCombo() override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  WNDPROC* GetSuperWndProcAddr() override;

 private:
  WNDPROC m_pfnSuperOwn = nullptr;
};

// The edit of an in-place text edit. Its owner runs until m_nDone is no longer 0.
class RInPlaceEdit : public CEdit {
 public:
  enum { kEditing = 0, kAccepted = 1, kCancelled = 2 };
  RInPlaceEdit() = default;
  ~RInPlaceEdit() override;

  WORD m_nDone = kEditing;
  HFONT m_hFont = nullptr;
  RString m_allowed;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};

// A bitmap button whose bitmaps leave one colour transparent.
class RTransparentBitmapButton : public CBitmapButton {
  DECLARE_DYNAMIC(RTransparentBitmapButton)
 public:
  explicit RTransparentBitmapButton(COLORREF crTransparent);
  ~RTransparentBitmapButton() override;
  void DrawItem(DRAWITEMSTRUCT* lpDrawItemStruct) override;
  WNDPROC* GetSuperWndProcAddr() override;

  COLORREF m_crTransparent;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);

 private:
  WNDPROC m_pfnSuperOwn = nullptr;
  DECLARE_MESSAGE_MAP()
};

// A square button split along its diagonal into two arrow parts that repeats its command while held:
// after 300 ms, then every 200 ms, then every 100 ms.
class RRepeatButton : public CButton {
 public:
  RRepeatButton() = default;
  ~RRepeatButton() override;

  // The part held, as that part's bitmap id (0 none).
  WORD GetHeldPart() const { return m_nHeldPart; }

  WORD m_nNormalId = 0;
  WORD m_nPartOneId = 0;
  WORD m_nPartTwoId = 0;
  WORD m_nHeldPart = 0;
  WORD m_nShownPressed = 0;
  CBitmap m_bmNormal;
  CBitmap m_bmPartOne;
  CBitmap m_bmPartTwo;
  WORD m_nTimer = 0;
  WORD m_nInterval = 0;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnTimer(UINT_PTR nIDEvent);
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// A new repeat button window (child, visible, owner-drawn) with its bitmaps; null when any step fails.
RRepeatButton* CreateRepeatButton(int x, int y, int width, int height, HWND hWndParent, UINT nID,
                                  UINT nNormalId, UINT nPartOneId, UINT nPartTwoId);

// Adds a picture item (the combo box owns it) and grows the entries' height to hold it.
int AddPictureItem(UINT nBitmapId, LPCSTR caption, RPictureComboBox* pCombo);
// Makes the combo box's entries tall enough for the item.
void GrowPictureComboItemHeight(RPictureComboBox* pCombo, const PictureItem* pItem);
