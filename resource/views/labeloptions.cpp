/*
 * Applies a label choice to a mailing-label view. RunMailingLabelOptions asks through the
 * installed view callbacks, copies the choice into the view, then sets or drops the sheet
 * rectangle and has the labels laid out. The rectangle the layout gives is passed on to the page's
 * first object. Lengths pass from the definition's unit through thousandths of an inch and twips
 * to view units.
 */
#include "resource/views/labeloptions.h"

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/modalrunners.h"

namespace {

// The sheet's left edge lies this far right of the left margin.
constexpr LONG kSheetLeftOffset = 3200;
constexpr LRESULT kObjectTakesLabelSize = 0x0001;

// The label definition's products are 16-bit, in its own unit, as the sheets were laid out.
SHORT Product(SHORT length, SHORT gap, WORD count) {
  // The pitch is one label and one gap: a length of 2500 with a gap of 125 and a count of 3 gives
  // 7875.
  return static_cast<SHORT>(static_cast<WORD>(length + gap) * count);
}

void SetSheet(LabelViewState* view, const LabelDefinition& d) {
  LogicalRect sheet{};
  sheet.left = LabelLengthToViewUnits(d.mapMode, d.leftMargin) + kSheetLeftOffset;
  sheet.top = LabelLengthToViewUnits(d.mapMode, d.topMargin);
  // columns is one less than the labels across, so 2 stands for three labels; rows below is used
  // as it is.
  sheet.right = sheet.left + LabelLengthToViewUnits(
                                 d.mapMode, Product(d.width, d.horizGap, static_cast<WORD>(d.columns + 1)));
  sheet.bottom = sheet.top + LabelLengthToViewUnits(d.mapMode, Product(d.height, d.vertGap, d.rows));
  view->sheet[0] = sheet;
  view->sheet[1] = sheet;
}

// The first object stands for one label when it is a rounded rectangle that says it takes the size.
void SizeLabelObject(LabelViewState* view, LogicalRect* label) {
  ViewObjectTable* objects = view->objects;
  if (!objects || !objects->entries || objects->count < 1) return;
  ViewObjectEntry* first = &objects->entries[0];
  if (!first->handler) return;
  if (SendObjectMessage(first, kObjectGetKind, 0, 0) != kObjectKindRoundRect) return;
  if (!(SendObjectMessage(first, kObjectFlagWord, kObjectQueryFlag, 0) & kObjectTakesLabelSize)) return;
  SendObjectMessage(first, kObjectSetRect, 0, reinterpret_cast<LPARAM>(label));
}

}  // namespace

LONG LabelLengthToViewUnits(WORD mapMode, SHORT length) {
  // One inch is 1000 thousandths, then 1440 twips, then 23040 view units.
  const SHORT thousandths = MeasureValue(ConvertMeasure(mapMode, length, kUnitInch1000));
  const auto twips = static_cast<SHORT>(MulDivRound(thousandths, 1440, 1000));
  return ScaleBy16(twips);
}

void RunMailingLabelOptions(LabelViewState* view, WORD) {
  const MailingLabelViews& views = GetMailingLabelViews();
  if (!view || !views.runOptionsDialog) return;
  MailingLabelChoice choice{};
  if (!views.runOptionsDialog(ActiveOwnerWindow(), view, &choice)) return;
  if (view->labelNumber && *view->labelNumber != choice.labelNumber) *view->labelNumber = choice.labelNumber;
  if (view->across != choice.across) view->across = choice.across;
  view->labelWord = choice.definition.first;
  if (choice.definition.feedFlag == 1) {
    view->flags |= kLabelSheetInForce;
    SetSheet(view, choice.definition);
  } else {
    view->flags &= static_cast<WORD>(~kLabelSheetInForce);
  }
  LogicalRect label{};
  // Without a layout there is no label rectangle to pass on, so the object keeps its size.
  if (views.layoutLabels && views.layoutLabels(view, &choice.definition, &label))
    SizeLabelObject(view, &label);
}
