// Editing a grid cell in place: a child window of the grid window (an edit control, a combo box or
// a list box, or a popup menu of the values) laid over the cell, following it as the grid scrolls
// and hidden when the cell leaves the grid, handing its text back to the cell when the edit ends.
#pragma once

#include <string>
#include <vector>

#include "classlib/object.h"
#include "datamgr/grids/cellsources.h"
#include "datamgr/grids/gridparts.h"
#include "gdi.h"
#include "wintypes.h"

// What an editor edits: the cell as the grid code sees it.
class InPlaceCell {
 public:
  virtual ~InPlaceCell() = default;
  // The cell's rectangle in the grid window's logical units: FALSE when the cell has none (it is
  // not laid out).
  virtual BOOL CellRect(RECT* logical) = 0;
  // The cell's style now (null: the grid's cell style).
  virtual const RTextStyle* CurrentStyle() = 0;
  // Stores the text the edit ended with: nonzero when stored.
  virtual LONG TakeText(LPCSTR text) = 0;
  // The window (by its identifier) the editor had, told when the editor closes.
  virtual void EditorClosed(WORD /*id*/) {}
};

// Update flags: the text again, the style and font again.
inline constexpr WORD kEditorUpdateText = 0x0004;
inline constexpr WORD kEditorUpdateStyle = 0x0002;
// The editor flag word: the window was handed in (the destructor leaves it).
inline constexpr WORD kEditorWindowHandedIn = 0x8000;
// The window identifier an editor's control is made with.
inline constexpr WORD kEditorControlId = 0x7E00;

class InPlaceEditor : public CObject {
 public:
  // An editor of the kind over the control (made by ConstructInPlaceEditor, or handed in).
  InPlaceEditor(WORD editorKind, HWND control, HWND gridWindow, InPlaceCell* editedCell, int pixelLength);
  InPlaceEditor(const InPlaceEditor&) = delete;
  InPlaceEditor& operator=(const InPlaceEditor&) = delete;
  // Deletes the style, destroys the control unless it was handed in, gives the font back.
  ~InPlaceEditor() override;
  // A copy of the cell's style now.
  virtual void RefreshStyle();
  // Where the control goes over the cell (active when the cell has a rectangle).
  virtual void ComputeLayout();
  // The style's font from the font cache in device units, given to the control in place of the one
  // before; an edit control also takes the editor's alignment as its low style bits and the
  // formatting rectangle. The control's answer to that rectangle (0 when none is sent).
  virtual LRESULT ApplyEditorFont();
  virtual void LoadText();
  // Over the cell when active (moved when it stands elsewhere, or forced), else hidden.
  virtual void ShowEditor(BOOL force);
  virtual void HideEditor();
  // Follows the grid scrolled by (dx, dy) logical units: hidden when the cell leaves the grid.
  virtual void ScrollEditor(LONG dx, LONG dy);
  virtual LONG Refresh();
  virtual LONG EndEdit(BOOL cancel);
  // Flags 0: the pending update flags (cleared afterwards).
  virtual void Update(WORD updateFlags);
  // The text the editor starts with.
  void SetEditText(LPCSTR newText);
  LPCSTR EditText() const;

  HWND window;
  WORD kind;
  char text[kCellTextRoom] = {};
  HGLOBAL block = nullptr;  // a text too long for the buffer
  BOOL active = FALSE;
  HWND grid;
  InPlaceCell* cell;
  DWORD alignment = 0;  // 0, 1 or 2
  WORD lines = 0;
  WORD minimumLines = 0;
  RECT position{};    // in the grid window's client pixels
  RECT formatting{};  // relative to the control
  HFONT font = nullptr;
  RTextStyle* style = nullptr;
  // The cell the editor stands on in a grid that places it by position (owned; empty none).
  ItemPair cellPlace{};
  WORD editorFlags = 0;
  WORD pendingFlags = 0;
  int pixel;  // logical units a device pixel

 protected:
  RECT ToDevice(const RECT& logical) const;
  RECT ToLogical(const RECT& device) const;
  RECT ClientRectOfWindow() const;
  void InvalidateAround(const RECT& place) const;
};

// The combo-box (kind 1) and list-box (kind 4) editors.
class ListInPlaceEditor : public InPlaceEditor {
 public:
  using InPlaceEditor::InPlaceEditor;
  LRESULT ApplyEditorFont() override;
  // The item matching the text exactly selected, none when no item does; then the text.
  void LoadText() override;
  void HideEditor() override;
  void ScrollEditor(LONG dx, LONG dy) override;
  LONG Refresh() override;
  // The selected item's text (empty without a selection) handed to the cell, unless cancelled.
  LONG EndEdit(BOOL cancel) override;
};

// The popup-list editor (kind 3): the values as a popup menu at the cell's bottom-left.
class PopupListInPlaceEditor : public InPlaceEditor {
 public:
  PopupListInPlaceEditor(HWND gridWindow, InPlaceCell* editedCell, int pixelLength, HMENU values);
  ~PopupListInPlaceEditor() override;
  LRESULT ApplyEditorFont() override { return 0; }
  void LoadText() override {}
  void ShowEditor(BOOL force) override;
  void HideEditor() override {}
  void ScrollEditor(LONG, LONG) override {}
  LONG EndEdit(BOOL) override;
  HMENU menu;
  POINT shownAt{};  // where the menu was last opened, in screen pixels
};

// The editor stands on no cell any more.
void ClearEditorCell(InPlaceEditor* editor);

// A new editor of the kind (kEditorEdit, kEditorCombo, kEditorListBox, kEditorPopupList) for the
// cell, its control made in the grid window and filled with the choice's values; with `handed` that
// window is used (and kept by the destructor). Null without memory or window.
InPlaceEditor* ConstructInPlaceEditor(WORD kind, HWND gridWindow, InPlaceCell* cell,
                                      const CellEditorChoice* choice, int pixelLength, HWND handed = nullptr);
// Makes the cell sources' editors these editors (the owner an InPlaceCell, the pixel length the
// screen's twips a pixel).
void InstallCellEditorFactory();
