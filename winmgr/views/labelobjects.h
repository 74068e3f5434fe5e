// The objects of a new mailing-labels view: one label's outline (a rounded rectangle that does not
// print), a field object for each field placed in a slot of the chosen address layout, line by line,
// and the literals some slots carry before or after their field. The label page itself is laid out
// by the label sheets (ApplyLabelSheet).
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "resource/views/mailinglabelviews.h"
#include "utils/templatereaders.h"
#include "wintypes.h"

// The walk over the slots of an address layout that hold a field, in layout order, starting again at
// the first after the last.
class PlacedFieldWalk {
 public:
  explicit PlacedFieldWalk(const RAddressLayoutReader* reader) : m_reader(reader) {}
  void RewindPlacedFields() { m_next = 0; }
  // The next slot holding a field from the walk's place on: its field id, and the slot in *slot. 0
  // (the walk unmoved) when no slot holds one.
  DWORD NextPlacedField(int* slot);
  // The layout's address lines.
  int CountAddressLines() const;
  // The slot's line, from 1.
  int GetSlotLine(int slot) const;
  // The literal put before or after the slot's field; empty for none.
  std::string GetSlotPrefix(int slot) const;
  std::string GetSlotSuffix(int slot) const;

 private:
  const RAddressLayoutReader* m_reader;
  int m_next = 0;
};

// What the assistant hands the new labels view: the view kind (kViewMailingLabels, with
// kLabelsLeftToRight), the root layout's table and layout word, the labels across less one, the
// label sheet, how many slots hold a field and the address layout with its fields.
struct LabelViewSpec {
  WORD kindFlags;
  WORD mainTable;
  WORD layoutWord;
  WORD columns;
  LabelDefinition measures;
  WORD placedCount;
  const RAddressLayoutReader* address;
};

// Gives the current view (a new labels view) the definition's kind, columns and root layout, its
// label page and objects, counts it among the document's labels views and shows panel labels by
// "iDefaultPanelLabels". FALSE without a current view.
BOOL ApplyLabelLayout(const LabelViewSpec& spec);
// The label's objects on the current view; answers how many objects were added.
WORD BuildLabelObjects(const LabelViewSpec& spec);
// A literal text object at the rectangle's top-left in the placement, as wide and high as the text in
// the font; the rectangle's right becomes the literal's right, which is answered.
LONG MakeLabelLiteral(LPCSTR text, const DrawAttributes& font, LongRect* rect,
                      const ObjectPlacement& placement);
