// The grid's clipboard data. A worksheet picture leaves out the record selector column by moving the
// column heading and the cells left by its width while they are painted; the picture's window extent
// is known only once the grid is painted, so it is recorded as a placeholder and patched afterwards.
#include "winmgr/views/gridclipboard.h"

#include <cstdlib>
#include <cstring>

#include "kernel/memory.h"
#include "user.h"
#include "utils/buffers.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridpanes.h"

namespace {

constexpr DWORD kTextBufferSize = 200;

struct TextOutput {
  GrowBuffer* buffer = nullptr;
  bool refused = false;  // an append found no memory: the text is not whole
};
TextOutput g_text;

void DropText() {
  if (g_text.buffer != nullptr) GlobalFree(DetachGrowBuffer(g_text.buffer));
  g_text = TextOutput{};
}

// A new position on the axis's first item, or on its last; null without one or without memory.
VPos* FirstOf(DocPartBase* axis) {
  if (axis->Kind() == RowPart::kTag) {
    RecordItem* item = ConstructRecordItem(axis);
    if (item != nullptr) ResetRecordItem(item);
    return item;
  }
  const PartPosition* first = axis->WalkFromFirst();
  return first != nullptr ? first->ClonePosition() : nullptr;
}

VPos* LastOf(DocPartBase* axis) {
  if (axis->Kind() == RowPart::kTag) {
    VPos* walk = FirstOf(axis);
    if (walk == nullptr || walk->IsAtEnd()) return walk;
    // Past the last row the item stays on it.
    while (!walk->IsAtEnd())
      if (!StepRowInUse(walk)) {
        delete walk;
        return nullptr;
      }
    walk->flags = static_cast<WORD>(walk->flags & ~VPos::kPastEnd);
    return walk;
  }
  const PartPosition* last = axis->WalkFromLast();
  return last != nullptr ? last->ClonePosition() : nullptr;
}

// The pixels the items from..to take along the header pane (to the axis's end without to).
int SpanPixels(const GridPane& header, const VPos* from, const VPos* to) {
  if (from == nullptr) return 0;
  VPos* walk = from->ClonePosition();
  int pixels = 0;
  while (walk != nullptr && !walk->IsAtEnd() && (to == nullptr || walk->SignedIndex() <= to->SignedIndex())) {
    pixels += PaneItemExtent(header, *walk);
    if (!StepRowInUse(walk)) break;
  }
  delete walk;
  return pixels;
}

int Width(const GridPane* pane) {
  return pane != nullptr ? pane->rect.right - pane->rect.left : 0;
}
int Height(const GridPane* pane) {
  return pane != nullptr ? pane->rect.bottom - pane->rect.top : 0;
}

// The grid's panes painted as the object tree paints them: each at its place, its corner the
// origin. The panes are laid out in the grid window's pixels, which are the DC's units here. The
// panes of a split that is not open are laid out empty: on the screen they show nothing, so they
// write nothing either (each would otherwise add its cells to the text once more).
void PaintPanes(HDC dc, Grid* grid) {
  if (grid->children == nullptr) return;
  for (POSITION at = grid->children->GetTailPosition(); at != nullptr;) {
    auto* child = static_cast<mmBaseWin*>(grid->children->GetPrev(at));
    if ((child->flags & kWinVisible) == 0 || IsRectEmpty(&child->rect)) continue;
    SetWindowOrgEx(dc, -child->rect.left, -child->rect.top, nullptr);
    child->DrawWin(dc);
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
}

void MovePanes(Grid* grid, int dx) {
  for (GridPane* pane : {grid->columnHeaders[0], grid->dataPanes[0]})
    if (pane != nullptr) OffsetRect(&pane->rect, dx, 0);
}

}  // namespace

void BeginGridText(Grid* grid) {
  DropText();
  g_text.buffer = CreateGrowBuffer(kTextBufferSize);
  g_text.refused = g_text.buffer == nullptr;
  if (grid != nullptr) grid->flags = static_cast<WORD>(grid->flags | kGridWritesCellText);
}

HGLOBAL EndGridText(Grid* grid) {
  if (grid != nullptr) grid->flags = static_cast<WORD>(grid->flags & ~kGridWritesCellText);
  if (g_text.buffer == nullptr || g_text.refused) {
    DropText();
    return nullptr;
  }
  // The buffer is never full and its unused bytes are zero: the text ends with its NUL.
  HGLOBAL text = DetachGrowBuffer(g_text.buffer);
  g_text = TextOutput{};
  return text;
}

BOOL AppendGridText(LPCSTR text) {
  if (g_text.buffer == nullptr && !g_text.refused) return FALSE;
  if (g_text.buffer == nullptr || text == nullptr || g_text.refused) return TRUE;
  const auto length = static_cast<DWORD>(std::strlen(text));
  const DWORD before = g_text.buffer->used;
  AppendToGrowBuffer(g_text.buffer, text, length);
  if (g_text.buffer->used != before + length) g_text.refused = true;
  return TRUE;
}

void SetGridRefDCFlag(BOOL on, Grid* grid) {
  if (grid == nullptr) return;
  if (on)
    grid->flags = static_cast<WORD>(grid->flags | kGridUsesReferenceDC);
  else
    grid->flags = static_cast<WORD>(grid->flags & ~kGridUsesReferenceDC);
}

int PatchMetafileExtentCallback(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  if (record == nullptr || record->rdFunction != kSetWindowExtRecord || record->rdSize < 5) return 1;
  const auto* point = reinterpret_cast<const POINT*>(data);
  record->rdParm[0] = static_cast<WORD>(point->y);
  record->rdParm[1] = static_cast<WORD>(point->x);
  return 0;
}

void NoteGridTextIncomplete() {
  if (g_text.buffer != nullptr) g_text.refused = true;
}

BOOL WriteCrosstabText(const ItemRange&, Grid*) {
  return FALSE;
}

BOOL RenderGrid(HDC dc, SIZE* extent, Grid* grid) {
  if (extent != nullptr) *extent = SIZE{};
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr ||
      grid->dataPart == nullptr)
    return FALSE;
  const bool crosstab = HasCompositeAxis(grid) != 0;
  const bool text = (grid->flags & kGridWritesCellText) != 0;
  const bool picture = !text;
  if (grid->window != nullptr) {
    // A paint still pending goes to the screen, not into the text.
    const WORD writing = static_cast<WORD>(grid->flags & kGridWritesCellText);
    grid->flags = static_cast<WORD>(grid->flags & ~kGridWritesCellText);
    UpdateWindow(grid->window);
    grid->flags = static_cast<WORD>(grid->flags | writing);
    SendMessage(grid->window, WM_SETREDRAW, FALSE, 0);
  }
  GridPane* columnHeader = grid->columnHeaders[0];
  GridPane* rowHeader = grid->rowHeaders[0];
  VPos* keptFirst[2] = {columnHeader != nullptr && columnHeader->firstVisible != nullptr
                            ? columnHeader->firstVisible->ClonePosition()
                            : nullptr,
                        rowHeader != nullptr && rowHeader->firstVisible != nullptr
                            ? rowHeader->firstVisible->ClonePosition()
                            : nullptr};
  ItemPair keptAxes[2];
  for (int i = 0; i < 2; ++i) {
    const ItemPair& selected = GetAxisSelection(*grid->axisParts[i]);
    MakeItemPair(&keptAxes[i], selected.first, selected.second);
  }

  ItemRange& block = grid->dataPart->selection;
  const bool made = block.left == nullptr;
  const bool openEnd = made && text && grid->axisParts[1]->Kind() == RowPart::kTag;
  if (made) {
    // The last row first: the walk to it leaves the first row freshly read, where the painting starts.
    // The text of a record axis runs to its end without one: the walk would read every row twice.
    VPos* ends[4] = {};
    ends[2] = LastOf(grid->axisParts[0]);
    ends[3] = openEnd ? nullptr : LastOf(grid->axisParts[1]);
    ends[0] = FirstOf(grid->axisParts[0]);
    ends[1] = FirstOf(grid->axisParts[1]);
    if (ends[0] != nullptr && ends[1] != nullptr && ends[2] != nullptr && (ends[3] != nullptr || openEnd))
      AssignItemRange(&block, ends[0], ends[1], ends[2], ends[3]);
    for (VPos* end : ends) delete end;
  }
  const bool painted = block.left != nullptr && block.top != nullptr && block.right != nullptr &&
                       (block.bottom != nullptr || openEnd);
  if (block.left != nullptr) {
    SetPaneItem(block.left, columnHeader);
    SetPaneItem(block.top, rowHeader);
    // The headings follow the block, in the text too: a heading writes only its axis's selected span.
    SetAxisSelection(grid->axisParts[0], block.left, block.right);
    SetAxisSelection(grid->axisParts[1], block.top, block.bottom);
  }
  const int selectorWidth = picture && !crosstab ? Width(rowHeader) : 0;
  if (selectorWidth != 0) MovePanes(grid, -selectorWidth);
  const WORD keptFlags = grid->flags;
  SetGridRefDCFlag(TRUE, grid);
  if (painted && !(text && crosstab && WriteCrosstabText(block, grid))) PaintPanes(dc, grid);
  // The cell attributes were selected into this DC, not into the one the grid paints on next.
  constexpr WORD kRestored = kGridUsesReferenceDC | kGridAttrsSelected;
  grid->flags = static_cast<WORD>((grid->flags & ~kRestored) | (keptFlags & kRestored));

  if (extent != nullptr && columnHeader != nullptr && rowHeader != nullptr && block.left != nullptr) {
    extent->cx = SpanPixels(*columnHeader, block.left, block.right);
    extent->cy = SpanPixels(*rowHeader, block.top, block.bottom);
    if (crosstab) extent->cx += Width(rowHeader);
    extent->cy += Height(columnHeader);
  }
  if (selectorWidth != 0) MovePanes(grid, selectorWidth);

  if (made) AssignItemRange(&block, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    GridPane* pane = i == 0 ? columnHeader : rowHeader;
    if (pane != nullptr && keptFirst[i] != nullptr) {
      delete pane->firstVisible;
      pane->firstVisible = keptFirst[i];
    } else {
      delete keptFirst[i];
    }
    SetAxisSelection(grid->axisParts[i], keptAxes[i].first, keptAxes[i].second);
    FreeItemPair(&keptAxes[i]);
  }
  if (grid->window != nullptr) SendMessage(grid->window, WM_SETREDRAW, TRUE, 0);
  return painted ? TRUE : FALSE;
}

HANDLE RenderGridData(UINT format, Grid* grid) {
  if (grid == nullptr) return nullptr;
  if (format == CF_TEXT) {
    BeginGridText(grid);
    const HDC keptReference = TextReferenceDC;
    TextReferenceDC = CurrentViewDC;
    if (!RenderGrid(CurrentViewDC, nullptr, grid)) NoteGridTextIncomplete();
    TextReferenceDC = keptReference;
    return EndGridText(grid);
  }
  if (format != CF_METAFILEPICT) return nullptr;
  ResetViewDrawCache();
  const HDC keptView = CurrentViewDC;
  const HDC keptDrawing = DrawingDC;
  const HDC keptReference = TextReferenceDC;
  TextReferenceDC = keptView;
  HDC metafile = CreateMetaFile(nullptr);
  if (metafile == nullptr) {
    TextReferenceDC = keptReference;
    return nullptr;
  }
  CurrentViewDC = metafile;
  DrawingDC = metafile;
  SetMapMode(metafile, MM_ANISOTROPIC);
  SetWindowExtEx(metafile, kGridPictureWindowWidth, kGridPictureWindowHeight, nullptr);
  SIZE measured{};
  const BOOL painted = RenderGrid(metafile, &measured, grid);
  HMETAFILE picture = CloseMetaFile(metafile);
  if (!painted && picture != nullptr) {
    DeleteMetaFile(picture);
    picture = nullptr;
  }
  POINT size{measured.cx, measured.cy};
  if (picture != nullptr)
    EnumMetaFile(keptView, picture, PatchMetafileExtentCallback, reinterpret_cast<LPARAM>(&size));
  CurrentViewDC = keptView;
  DrawingDC = keptDrawing;
  TextReferenceDC = keptReference;
  ResetViewDrawCache();
  if (picture == nullptr) return nullptr;

  // The panes measure in the screen's pixels: to 0.01 mm on the frame's DC, whichever way it counts.
  HWND frame = MainFrameWindow != nullptr ? MainFrameWindow : grid->window;
  if (HDC frameDc = GetDC(frame)) {
    const int keptMode = SetMapMode(frameDc, MM_HIMETRIC);
    DPtoLP(frameDc, &size, 1);
    SetMapMode(frameDc, keptMode);
    ReleaseDC(frame, frameDc);
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* header = block != nullptr ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (header == nullptr) {
    if (block != nullptr) GlobalFree(block);
    DeleteMetaFile(picture);
    return nullptr;
  }
  header->mm = MM_ANISOTROPIC;
  header->xExt = std::abs(size.x);
  header->yExt = std::abs(size.y);
  header->hMF = picture;
  GlobalUnlock(block);
  return block;
}
