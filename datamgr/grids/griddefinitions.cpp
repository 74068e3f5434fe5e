// Grid definitions built from fields and taken apart. Sizes are the grid's logical units, measured
// through the grid views' registered measures.
#include "datamgr/grids/griddefinitions.h"

#include <memory>

#include "datamgr/documents/dataset.h"

namespace {

// Widths past 65535 are held at that figure, since a plain cast to a word would turn 65540 into 4.
WORD ClampedWidth(DWORD width) {
  return width > 0xFFFF ? WORD{0xFFFF} : static_cast<WORD>(width);
}

}  // namespace

BOOL ConstructWorksheetGridSpec(const RFieldIDArray& fields, GridSpec* spec) {
  AssignStringText(spec->name, "");
  spec->ownsParts = 1;
  const RTextStyle measured(false);
  PartMeasures& measures = GetPartMeasures();
  // A measure of zero or less becomes 1, because the row height below divides by it.
  const LONG u = measures.PixelTwips() > 0 ? measures.PixelTwips() : 1;
  const LONG textHeight = static_cast<LONG>(TextStyleHeight(measured));
  // With 15 units to a pixel and text 200 high, 199 / 15 gives 13, plus 2 is 15 pixels, or 225
  // units: 200 rounded up to 210, then one pixel more.
  const LONG rowHeight = ((textHeight - 1) / u + 2) * u;
  auto* rows = MakeGridPiece<RowPart>(static_cast<WORD>(rowHeight > 0xFFFF ? 0xFFFF : rowHeight));
  auto* columns = MakeGridPiece<RTablePart>();
  spec->parts[1] = rows;
  spec->parts[0] = columns;
  BOOL whole = rows != nullptr && columns != nullptr ? TRUE : FALSE;
  for (int i = 0; columns != nullptr && i < fields.GetSize(); ++i) {
    FieldInfo info{};
    const DWORD id = fields.GetAt(i);
    // An unreadable field is passed over without clearing `whole`, so the result can be TRUE with
    // fewer columns than fields.
    if (GetFieldInfo(id, &info) == 0) continue;
    const DWORD width =
        measures.TextWidth(measured, info.name) + static_cast<DWORD>(kWorksheetColumnMarginPixels * u);
    auto* column = MakeGridPiece<TableColumn>(id, info.name, ClampedWidth(width));
    // A column that the list could not take still belongs to this function, so it is deleted here;
    // the loop goes on with the next field.
    if (column == nullptr || columns->AddTail(column) == nullptr) {
      delete column;
      whole = FALSE;
    }
  }
  std::unique_ptr<VPos> firstColumn(columns != nullptr ? CreatePositionForPart(columns, nullptr) : nullptr);
  std::unique_ptr<VPos> firstRow(rows != nullptr ? CreatePositionForPart(rows, nullptr) : nullptr);
  if (firstColumn != nullptr) firstColumn->RewindPosition();
  spec->parts[2] = MakeGridPiece<GridDataPart>(firstColumn.get(), firstRow.get());
  if (spec->parts[2] == nullptr) whole = FALSE;
  spec->hasMatrix = true;
  // The cells are set to null without being deleted, so the definition must hold no pane formats
  // on entry.
  for (RValueListItem*& cell : spec->cells) cell = nullptr;
  spec->words[0] = 0;
  spec->words[1] = 0;
  return whole;
}

// Deletes the parts whatever ownsParts says. The nulls left behind let the GridSpec destructor run
// later without deleting a part twice.
void DeleteGridSpecParts(GridSpec* spec) {
  for (int i : {1, 0, 2}) {
    delete spec->parts[i];
    spec->parts[i] = nullptr;
  }
  FreePaneFormats(spec);
  spec->hasMatrix = false;
}

// hasMatrix is left as it was, so a definition still marked would be written with its cells as
// null objects.
void FreePaneFormats(GridSpec* spec) {
  for (RValueListItem*& cell : spec->cells) {
    delete cell;
    cell = nullptr;
  }
}

void SetColumnSizedFlag(BOOL set, TableColumn* column) {
  if (set)
    column->flags |= kItemSized;
  else
    column->flags &= static_cast<WORD>(~kItemSized);
}

ValuedTablePart* ConstructGridWinTablePart(DWORD optionWord) {
  return MakeGridPiece<ValuedTablePart>(optionWord);
}
