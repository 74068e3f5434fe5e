// The view windows' services for grids. A style change goes through the grid's own change of its
// selected attributes, so a heading and its cells take it exactly as from the properties panel.
#include "winmgr/views/gridviewservices.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/fontchange.h"
#include "user.h"
#include "winmgr/grids/cellattributes.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/views/fastformat.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/viewstatus.h"

namespace {

// A selected axis is one whose selection has a first item. The axis parts are dereferenced
// unchecked, so callers must already know both are there, as ApplyStyleToGridSelection does.
bool HasAxisSelection(const Grid& grid) {
  for (const DocPartBase* axis : grid.axisParts) {
    if (GetAxisSelection(*axis).first != nullptr) return true;
  }
  return false;
}

// Adds the bits to the flags of both styles of every selected item of the axis that has them.
void AddFlagBits(WORD bits, DocPartBase* axis) {
  // The range is inclusive, and a null second end means a single item. A selection from position 2
  // to position 4 marks items 2, 3 and 4; with no second end only item 2 is marked.
  const ItemPair& selected = GetAxisSelection(*axis);
  if (selected.first == nullptr) return;
  const VPos* last = selected.second != nullptr ? selected.second : selected.first;
  // The walk steps a copy, because stepping the selection's own first position would move the
  // selection. The copy belongs to this function and is deleted after the loop.
  VPos* walk = selected.first->ClonePosition();
  while (walk != nullptr && !walk->IsAtEnd()) {
    if (ValueItem* item = axis->ItemAt(*walk)) {
      for (RTextStyle* style : item->styles) {
        // Bits are only ever added, so other flags of the style stay as they were.
        if (style != nullptr) style->first = static_cast<WORD>(style->first | bits);
      }
    }
    // The test comes after the item is marked, so the last item is included. Reaching the axis's
    // last position also ends the walk, should the selection's end not be met.
    if (walk->SamePlace(*last) || walk->IsAtLast()) break;
    walk->StepNext();
  }
  delete walk;
}

// The record position stood on the old record: it takes the replacement.
bool Retarget(VPos* at, const BYTE* old, const BYTE* replacement, WORD table, WORD size) {
  // The cast gives null for a null position as well as for one that is no record row, so callers
  // may pass either.
  auto* item = dynamic_cast<RecordItem*>(at);
  if (item == nullptr || item->record == nullptr || IsSameRecord(item->record, old, table) == 0) return false;
  // The bytes are overwritten in place and the item keeps its own record buffer. The replacement
  // must hold at least size bytes.
  std::memcpy(item->record, replacement, size);
  return true;
}

// The style the painter holds, for the grid line it is applied to.
const RStyleSheet* g_paintedSheet = nullptr;

// The callback for StyleHeaderLine, which has no parameter for the style; the sheet therefore
// comes through g_paintedSheet, set only while PaintStyleOnGridLine runs.
int ApplyPaintedSheet(DWORD, Grid* grid) {
  if (g_paintedSheet == nullptr) return 0;
  DrawAttributes attributes = grid->cellStyle.attributes;
  const RObjectStyle& look = g_paintedSheet->styles[RStyleSheet::kObjectAttributes];
  const struct {
    WORD given;
    int colour;
    DWORD* into;
  } colours[] = {{RObjectStyle::kColour1, RObjectStyle::kFill, &attributes.fillColour},
                 {RObjectStyle::kColour2, RObjectStyle::kPen, &attributes.lineColour},
                 {RObjectStyle::kColour3, RObjectStyle::kShadow, &attributes.shadowColour},
                 {RObjectStyle::kColour4, RObjectStyle::kText, &attributes.textColour}};
  for (const auto& c : colours) {
    // A colour the sheet does not give keeps the grid's own cell colour, from which the attributes
    // started.
    if ((look.setFlags & c.given) != 0) *c.into = look.colours[c.colour];
  }
  FontChange font{};
  font.spec = attributes.font;
  StoreFontInRecord(g_paintedSheet->dataFont, &font);
  attributes.font = font.spec;
  // With no separate colours passed, the four colours are taken from the attributes along with the
  // font. Alignment is not among the flags, so it is not asked to change.
  const WORD kind = ApplyStyleToGridSelection(
      nullptr, &attributes, kStyleFlagFace | kStyleFlagSize | kStyleFlagFontStyle, 0, nullptr, grid);
  return kind != 0 ? 1 : 0;
}

}  // namespace

void SetGridOwner(Grid* grid, void (*notice)(void* owner, WORD code, Grid* grid), void* owner) {
  if (grid == nullptr) return;
  grid->ownerNotice = notice;
  // Without a notice the owner is dropped too, so no owner is kept that could not be told
  // anything.
  grid->owner = notice != nullptr ? owner : nullptr;
}

void NotifyGridOwner(WORD code, Grid* grid) {
  if (grid != nullptr && grid->ownerNotice != nullptr) grid->ownerNotice(grid->owner, code, grid);
}

void CopyAttributesIntoStyle(const DrawAttributes& attributes, RTextStyle* style) {
  if (style != nullptr) style->attributes = attributes;
}

// Gathers the request into one CellAttributeChange, applies it either to the selected headings or
// to the grid's own cell style, and answers the kGridChange bits. 0 means the grid lacks an axis
// or its data part, and nothing was touched.
WORD ApplyStyleToGridSelection(const GridStyleColours* colours, const DrawAttributes* style, WORD flags,
                               WORD flagBits, const DWORD* value, Grid* grid) {
  if (grid == nullptr || grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr ||
      grid->dataPart == nullptr)
    return 0;
  WORD kind = 0;
  CellAttributeChange change{};
  if (colours != nullptr) {
    kind |= kGridChangeColours;
    change.flags |= kCellChangeTextColour | kCellChangeFillAndLine | kCellChangeFurtherColour;
    change.textColour = colours->text;
    change.fillColour = colours->fill;
    change.lineColour = colours->line;
    change.furtherColour = colours->shadow;
  }
  if (style != nullptr) {
    // The face, size and font style flags only shape the answer. The whole font goes into the
    // change whenever a style is given, even with flags 0; alignment alone is switched by its
    // flag.
    if ((flags & kStyleFlagFace) != 0) kind |= kGridChangeFace;
    if ((flags & kStyleFlagSize) != 0) kind |= kGridChangeSize;
    if ((flags & kStyleFlagFontStyle) != 0) kind |= kGridChangeFontStyle;
    if ((flags & kStyleFlagAlignment) != 0) kind |= kGridChangeAlignment;
    // The given style's whole look: its font and, unless explicit colours came, its colours.
    change.flags |= kCellChangeFont;
    change.font = style->font;
    change.withAlignment = (flags & kStyleFlagAlignment) != 0 ? TRUE : FALSE;
    if (colours == nullptr) {
      change.flags |= kCellChangeTextColour | kCellChangeFillAndLine | kCellChangeFurtherColour;
      change.textColour = style->textColour;
      change.fillColour = style->fillColour;
      change.lineColour = style->lineColour;
      change.furtherColour = style->shadowColour;
    }
  }
  if (flagBits != 0) kind |= kGridChangeFlagBits;
  if (value != nullptr) {
    kind |= kGridChangeValue;
    change.flags |= kCellChangeFormat;
    change.displayFormat = static_cast<WORD>(*value);
  }
  // With both axes selected the change counts as one to the whole grid, not to lines, and goes to
  // the grid's cell style.
  const bool lines = HasAxisSelection(*grid) && GetGridSelectionKind(grid) != kSelectBothAxes;
  if (lines) kind |= kGridChangeLines;
  // With lines selected and neither colours nor a style given, for example only a display format,
  // the answer carries both the lines and the cells bit, yet the grid's cell style below is left
  // alone.
  if (!lines || (colours == nullptr && style == nullptr)) kind |= kGridChangeCells;
  if (lines) {
    // The headings take it; their cells too while the cells are selected.
    change.flags |= kCellChangeHeadings;
    if (grid->dataPart->selection.left != nullptr) change.flags |= kCellChangeCells;
    ApplySelectionAttributes(change, grid);
    if (flagBits != 0) {
      for (DocPartBase* axis : grid->axisParts) AddFlagBits(flagBits, axis);
    }
  }
  if ((kind & kGridChangeCells) != 0 && !lines) {
    ApplyStyleChange(change, &grid->cellStyle);
    grid->cellStyle.first = static_cast<WORD>(grid->cellStyle.first | flagBits);
  }
  if (grid->window != nullptr) InvalidateRect(grid->window, nullptr, FALSE);
  // Only a change to headings lays the grid out again; a change to the cell style just repaints.
  if (lines) GridHosts().LayoutGrid(grid);
  NotifyGridOwner(kGridOwnerStyleChanged, grid);
  return kind;
}

int RetargetGridRecordItems(const BYTE* old, const BYTE* replacement, Grid* grid) {
  if (old == nullptr || replacement == nullptr || grid == nullptr) return 0;
  // Record rows are looked for on the second axis first, then on the first; a grid with them on
  // neither answers 0.
  auto* rows = dynamic_cast<RowPart*>(grid->axisParts[1]);
  if (rows == nullptr) rows = dynamic_cast<RowPart*>(grid->axisParts[0]);
  if (rows == nullptr) return 0;
  const WORD table = GetViewRootTable(GetCurrentViewState());
  const WORD size = GetCompositeRecordSize(0);
  int moved = 0;
  VPos* places[] = {rows->recordItems[0], rows->selection.first, rows->selection.second,
                    grid->dataPart != nullptr ? grid->dataPart->current.second : nullptr,
                    grid->dataPart != nullptr ? grid->dataPart->anchor[1] : nullptr};
  // The answer counts the positions rewritten, not the records.
  for (VPos* at : places) moved += Retarget(at, old, replacement, table, size) ? 1 : 0;
  return moved;
}

LONG PaintStyleOnGridLine(BOOL cellsToo, GridPane* header) {
  ViewState* state = GetCurrentViewState();
  const RStyleSheet* held = HeldFastFormatStyle(state);
  if (held == nullptr) return 0;
  g_paintedSheet = held;
  // The flag is passed inverted: cellsToo becomes FALSE for StyleHeaderLine.
  const int applied = StyleHeaderLine(0, cellsToo ? FALSE : TRUE, ApplyPaintedSheet, header);
  // The pointer is cleared before EndFastFormat lets the held style go, so it never outlasts the
  // style. The painter ends even when nothing was applied.
  g_paintedSheet = nullptr;
  EndFastFormat(state);
  return applied;
}

int StartGridStylePainter(Grid* grid) {
  ViewState* state = GetCurrentViewState();
  // A painter already holding a style is not armed again.
  if (state == nullptr || grid == nullptr || state->fastFormatStyle != 0) return 0;
  const SelectionAttributes look = GetSelectionAttributes(grid);
  if (!look.gathered) return 0;
  RStyleSheet sheet;
  RObjectStyle& colours = sheet.styles[RStyleSheet::kObjectAttributes];
  // All four colours are marked as given, so ApplyPaintedSheet later copies every one of them.
  colours.setFlags =
      RObjectStyle::kColour1 | RObjectStyle::kColour2 | RObjectStyle::kColour3 | RObjectStyle::kColour4;
  colours.colours[RObjectStyle::kFill] = look.attributes.fillColour;
  colours.colours[RObjectStyle::kPen] = look.attributes.lineColour;
  colours.colours[RObjectStyle::kShadow] = look.attributes.shadowColour;
  colours.colours[RObjectStyle::kText] = look.attributes.textColour;
  FontChange font{};
  font.spec = look.attributes.font;
  // The mask marks which parts of the font record count as given when the sheet's font is made
  // from it.
  font.mask.size = 1;
  font.mask.face = 1;
  font.mask.flags = kFontStyleGiven | kUnderlineGiven | kStrikeOutGiven | kAlignmentGiven | kReliefGiven;
  ConstructFontFromRecord(font, &sheet.dataFont);
  HoldFastFormatStyle(state, sheet);
  return 1;
}

void NoticeGridSelection(Grid* grid) {
  if (const ViewState* state = GetCurrentViewState()) RequestMenuUpdate(state->modeWord, state->view);
  // The owner is told even when no view is current; only the menu update needs one.
  NotifyGridOwner(kGridOwnerSelectionChanged, grid);
}
