// The common values of what the properties panel shows, gathered once when the panel asks for the
// page-set key: every family of attributes with the mask or block telling where the selected objects
// agree. The getters answer from it; the setters of drawing attributes change it before the objects,
// so the next get needs no new gathering.
#pragma once

#include <vector>

#include "datamgr/documents/viewrecord.h"

struct SelectionSnapshot {
  WORD count = 0;     // the objects gathered
  LongRect bounds{};  // a coordinate of -1 is not shown
  WORD labelFlags = 0;
  WORD labelMask = 0;
  WORD borders = 0;
  WORD borderMask = 0;
  WORD objectFlags = 0;
  WORD objectFlagMask = 0;
  DWORD extendedFlags = 0;
  DWORD extendedMask = 0;
  // A member of an agreement block is nonzero where every object has the same value.
  DrawAttributes attributes{};
  DrawAttributes agreement{};
  DrawAttributes labelAttributes{};
  DrawAttributes labelAgreement{};
  DWORD labelBoxFlags = 0;
  DWORD labelBoxMask = 0;
  LONG namedStyle = -1;  // -1 when the objects differ
  // What the panel changed since (kChangeLineColour ...), kept from being overwritten by later sets.
  WORD changed = 0;
  // The text part: the font with its agreement (size and face -1 where they differ, flag bits
  // cleared), the line spacing in percent (0 when mixed) and the angle in tenths of a degree.
  FontSpec font{};
  FontSpec fontAgreement{};
  WORD lineSpacing = 100;
  WORD angle = 3600;
  // The label font of field-bound objects, gathered as the text part's font is.
  FontSpec labelFont{};
  FontSpec labelFontAgreement{};
  // For the format page: the field types (1 << value type) and the format number of the first object.
  WORD fieldTypes = 0;
  WORD formatNumber = 0;
};

// The one snapshot of the program run.
SelectionSnapshot& CurrentSelectionSnapshot();

// The objects the tracked selection stands for on the current view's page: the selected ones of the
// drawing chain for several objects, else the one object or group of the tracked index. Empty for a
// panel, the view or a selection that no longer fits the page.
std::vector<ViewObjectEntry*> TrackedSelectedObjects();

// Each of those objects invalidated, changed and invalidated again.
template <typename Change>
void ChangeTrackedObjects(Change change) {
  for (ViewObjectEntry* object : TrackedSelectedObjects()) {
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
    change(object);
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
  }
}

// Gathers the snapshot afresh from the tracked selection (the change flags are cleared).
void TakeSelectionSnapshot();
// The gatherers: each object given in turn, the first setting the values, every further one clearing
// the agreement where it differs.
void GatherObjectFlags(SelectionSnapshot* snapshot, ViewObjectEntry* object, bool first);
void GatherDrawAttributes(DrawAttributes* values, DrawAttributes* agreement, const DrawAttributes& given,
                          bool first);
void GatherLabelBoxFlags(SelectionSnapshot* snapshot, ViewObjectEntry* object, bool first);
// The font family of the text part, gathered the same way.
void GatherFont(FontSpec* values, FontSpec* agreement, const FontSpec& given, bool first);
