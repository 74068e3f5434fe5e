// The list box entries are dragged from (fields, by their ids) onto other windows of the program: its
// own selection rules, a drag that begins when the pointer has moved a few pixels, a floating label
// that follows the pointer, and message 1041 with the window under the pointer.
#pragma once

#include "resource/framework/dragsource_ids.h"
#include "resource/framework/listclasses.h"
#include "utils/idarray.h"

// Sent to the window under the pointer with the payload's address in lParam.
inline constexpr UINT kDragPayloadMessage = 1041;
inline constexpr WPARAM kDragLeft = 0;  // the pointer has left the window
inline constexpr WPARAM kDragOver = 1;  // over the window: answer non-zero to take the drop
inline constexpr WPARAM kDragDrop = 2;  // released over the window

class RDragLabel;

struct DragPayload {
  RFieldIDArray fieldIds;  // the item data of the dragged entries
  POINT point{};           // in the client coordinates of the window the message goes to
  RDragLabel* label = nullptr;
};

// The item data of the selected entries in index order (the one selected entry of a single-selection
// list; none when nothing is selected).
void CollectSelectedItemData(CListBox* list, RFieldIDArray* ids);
// Whether other is a child or further descendant of window.
BOOL IsChildOfWindow(CWnd* window, CWnd* other);

class RDragSrcListBox : public RListBox {
  DECLARE_DYNAMIC(RDragSrcListBox)
 public:
  RDragSrcListBox();
  ~RDragSrcListBox() override;
  RDragSrcListBox(const RDragSrcListBox&) = delete;
  RDragSrcListBox& operator=(const RDragSrcListBox&) = delete;

  // Dropped entries leave the list when set (by the owner).
  void SetMoveOnDrop(BOOL move) { m_move = move; }
  // Where the owner keeps what a drag runs from: the list stands there while its drag runs (null:
  // nowhere).
  void SetDragSourceSlot(const void** slot) { m_sourceSlot = slot; }
  // Ends a drag or a press: the capture, the pending entry, the cursor, the drop flag and the label.
  void EndListDrag();

  BOOL IsDragging() const { return m_label != nullptr; }
  BOOL IsDropPossible() const { return m_drop; }
  RDragLabel* GetDragLabel() const { return m_label; }

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnCancelMode();

 private:
  void BeginDrag(CPoint point);
  void FollowDrag(CPoint point);
  // The text of the label: the first dragged field, then "..." and the last when there are more.
  CString DragLabelText() const;
  HWND MainFrame() const;
  // The window under the pointer, looking through the label.
  HWND TargetAt(POINT screen) const;

  int m_anchor = -1;
  int m_pendingDrag = -1;
  BOOL m_drop = FALSE;
  BOOL m_move = FALSE;
  HCURSOR m_savedCursor = nullptr;
  HCURSOR m_dropCursor = nullptr;
  HCURSOR m_noDropCursor = nullptr;
  HWND m_lastTarget = nullptr;
  RECT m_dragStart{};
  RDragLabel* m_label = nullptr;
  const void** m_sourceSlot = nullptr;
  DragPayload m_payload;
  DECLARE_MESSAGE_MAP()
};

// The floating label of a drag: a small pop-up with the dragged fields' names.
class RDragLabel {
 public:
  RDragLabel(LPCSTR text, POINT screenPoint);
  ~RDragLabel();
  RDragLabel(const RDragLabel&) = delete;
  RDragLabel& operator=(const RDragLabel&) = delete;
  void MoveTo(POINT screenPoint);
  void Show(BOOL show);
  HWND GetHandle() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};
