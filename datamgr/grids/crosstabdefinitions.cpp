// Crosstab definitions from an assistant's fields. Widths are the grid's logical units, measured
// through the grid views' registered measures.
#include "datamgr/grids/crosstabdefinitions.h"

#include <memory>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/griddefinitions.h"
#include "datamgr/grids/summaryparts.h"

namespace {

// The average character of the measuring device's text, over the letters of both cases.
constexpr char kAverageSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr DWORD kAverageSampleLength = sizeof kAverageSample - 1;

// A plain cast would wrap a large width, turning 65537 into 1; this holds it at 65535.
WORD ClampedWidth(DWORD width) {
  return width > 0xFFFF ? WORD{0xFFFF} : static_cast<WORD>(width);
}

// Table numbers outside 1 to 255 become 0, which the callers read as "no table" and pass over.
WORD TableInRange(DWORD field) {
  const WORD table = FieldTable(field);
  return table >= 1 && table <= 255 ? table : WORD{0};
}

WORD FirstTable(const DWORD* fields, WORD count) {
  for (WORD i = 0; fields != nullptr && i < count; ++i)
    if (const WORD table = TableInRange(fields[i])) return table;
  return 0;
}

// The axis's headings: grey ground, white edges above and left, grey below and right.
void ColourHeadings(CompositeAxisPart* axis) {
  RTextStyle& heading = axis->styles[0];
  heading.attributes.fillColour = RTablePart::kLightGray;
  heading.pairs[0].value = RTablePart::kWhite;
  heading.pairs[1].value = RTablePart::kWhite;
  heading.pairs[2].value = RTablePart::kDarkGray;
  heading.pairs[3].value = RTablePart::kDarkGray;
}

// One level for the field: its column, the column's summary and, asked for, its total. FALSE without
// memory; a level that holds nothing is not made.
BOOL AddLevel(DWORD field, const FieldInfo& info, WORD summaryFlags, SHORT kind, BOOL total,
              CompositeAxisPart* axis) {
  const RTextStyle measured(false);
  PartMeasures& measures = GetPartMeasures();
  // The average is a whole number: a sample measuring 530 units over its 52 letters gives 10. The
  // column is then as wide as the field's name plus kCrosstabHeadingMarginChars such averages.
  const DWORD average = measures.TextWidth(measured, kAverageSample) / kAverageSampleLength;
  const DWORD width = measures.TextWidth(measured, info.name) + kCrosstabHeadingMarginChars * average;
  auto* level = MakeGridPiece<RTablePart>();
  if (level == nullptr) return FALSE;
  BOOL whole = TRUE;
  // Takes over the item: one the level does not accept is deleted here. A null item, from a failed
  // allocation, also marks the level as incomplete, yet the remaining pieces are still tried.
  auto take = [&](ValueItem* item) {
    if (item == nullptr || level->AddTail(item) == nullptr) {
      delete item;
      whole = FALSE;
    }
  };
  auto* column = MakeGridPiece<TableColumn>(field, info.name, ClampedWidth(width));
  // The summary is built from the column, so the column has to exist first; without one both count
  // as failed.
  RSummaryPart* summary = column != nullptr ? ConstructSummaryPart(column, summaryFlags, kind) : nullptr;
  take(column);
  take(summary);
  if (total) take(MakeTotalSummaryPart(-1, &axis->styles[0]));
  // Level numbers start at 1 but entries at 0: the third level is stored in entries[2] with
  // axisLevel 3. The caller must have checked that an entry is free. The level is attached even
  // when a piece failed, so only the result tells that it is incomplete.
  level->axisLevel = static_cast<WORD>(axis->levelCount + 1);
  axis->layout.entries[axis->levelCount].part = level;
  ++axis->levelCount;
  return whole;
}

}  // namespace

// The first usable table wins, in the order row fields, column fields, current view, value field,
// and finally table 1. Row fields with tables 0 and 7 give 7, whatever the columns hold. The
// current view's table is only tested for zero, not for the range.
WORD ChooseCrosstabMainTable(const DWORD* rows, WORD rowCount, const DWORD* columns, WORD columnCount,
                             DWORD value, WORD currentViewTable) {
  if (const WORD table = FirstTable(rows, rowCount)) return table;
  if (const WORD table = FirstTable(columns, columnCount)) return table;
  if (currentViewTable != 0) return currentViewTable;
  if (const WORD table = TableInRange(value)) return table;
  return 1;
}

BOOL BuildCrosstabAxis(const DWORD* first, WORD firstCount, const DWORD* second, WORD secondCount,
                       SHORT function, BOOL totals, CompositeAxisPart* axis) {
  ColourHeadings(axis);
  axis->showsTotals = TRUE;
  BOOL whole = TRUE;
  // The second fields go first and so take the lowest levels. They carry the summary function but
  // no totals, while the first fields get kind -1 and a total if asked for.
  const struct {
    const DWORD* fields;
    WORD count;
    WORD flags;
    SHORT kind;
    BOOL total;
  } passes[] = {{second, secondCount, kSummaryPartOfField, function, FALSE},
                {first, firstCount, 0, -1, totals}};
  for (const auto& pass : passes) {
    // Fields beyond kCrosstabLevels are dropped without a failure, and the count spans both
    // passes, so the second fields use up room the first ones could have had.
    for (WORD i = 0; pass.fields != nullptr && i < pass.count && axis->levelCount < kCrosstabLevels; ++i) {
      FieldInfo info{};
      // A field without information is skipped and takes no level; the result stays TRUE.
      if (GetFieldInfo(pass.fields[i], &info) == 0) continue;
      if (!AddLevel(pass.fields[i], info, pass.flags, pass.kind, pass.total, axis)) whole = FALSE;
    }
  }
  return whole;
}

CrosstabDefinition* MakeCrosstabDefinition(const DWORD* rows, WORD rowCount, const DWORD* columns,
                                           WORD columnCount, DWORD value, SHORT function) {
  std::unique_ptr<CrosstabDefinition> definition(MakeGridPiece<CrosstabDefinition>());
  if (definition == nullptr) return nullptr;
  GridSpec& grid = definition->grid;
  // Set before any part is attached. The parts are also attached before the null test below, so an
  // early return destroys the definition with whichever of them were made.
  grid.ownsParts = 1;
  AssignStringText(grid.name, "");
  auto* across = MakeGridPiece<CompositeAxisPart>();
  grid.parts[0] = across;
  auto* down = MakeGridPiece<CompositeAxisPart>();
  grid.parts[1] = down;
  grid.parts[2] = MakeGridPiece<GridDataPart>();
  if (across == nullptr || down == nullptr || grid.parts[2] == nullptr) return nullptr;
  const WORD rowFields = rowCount < kCrosstabAxisFields ? rowCount : WORD{kCrosstabAxisFields};
  const WORD columnFields = columnCount < kCrosstabAxisFields ? columnCount : WORD{kCrosstabAxisFields};
  // Without a value field the count is 0, so the across axis gets levels from the column fields
  // alone.
  const WORD values = value != kNoFieldId ? WORD{1} : WORD{0};
  // Rows go on the down axis without second fields. The value is the second field of the across
  // axis, so its level comes before those of the columns. A failed down axis ends the work before
  // the across axis is begun.
  if (!BuildCrosstabAxis(rows, rowFields, nullptr, 0, function, TRUE, down) ||
      !BuildCrosstabAxis(columns, columnFields, &value, values, function, TRUE, across))
    return nullptr;
  grid.hasMatrix = true;
  definition->valueField = value;
  definition->function = function;
  // Ownership passes to the caller, who gives the definition back through
  // DestroyCrosstabDefinition.
  return definition.release();
}

void DestroyCrosstabDefinition(CrosstabDefinition* definition) {
  delete definition;
}
