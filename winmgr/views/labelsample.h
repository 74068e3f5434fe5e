// What the label layout page does as its values are typed: the lengths and counts read into its
// record as they change, the tractor feed's edits, and the sample of the sheet drawn beside them.
#pragma once

#include "winmgr/views/labellayoutpage.h"
#include "wintypes.h"

// The sample's drawing area and the page's picture (statics of the page).
inline constexpr int kLabelSampleControl = 337;
inline constexpr int kLabelPictureControl = 336;
// The label record's flag of the tractor feed.
inline constexpr WORD kLabelRecordTractor = 0x80;

// An edit of the page changed: the height and the left margin are read as lengths, "Ac&ross:" and
// "D&own:" as counts (a text that is no number: message 32780, the text selected again, the count
// kept). An accepted value redraws the sample. FALSE when the text was refused or the control is
// none of these.
BOOL OnLabelLayoutEditChange(LabelLayoutPage* page, int controlId);
// "Tractor f&eed" clicked: the record's feed word and flag follow the box; the top margin, the
// vertical gap and the labels down are enabled only without it.
void OnTractorFeed(LabelLayoutPage* page);
// The page's paint: the sample drawn where it meets the part to paint.
void PaintLabelLayoutPage(LabelLayoutPage* page);
// The sample: the sample rectangle white, each label of the record's sheet light grey at its place
// from the margins, scaled by the dialog base units (/ 37 across, / 74 down) in the sheet's unit; the
// outline black when the layout fits quietly, else red. Clipped to the clip rectangle.
void PaintLabelSample(const RECT& sample, const RECT& clip, const LabelLayoutPage* page);
