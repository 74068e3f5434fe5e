// The slots of an address layout drawn on a page: one framed button text per slot of the layout's
// current record (a "static" window, id 210 + the slot number), laid out in the page's slot area as
// the layout's 1000 x 1000 space maps onto it. A slot holds a field: it shows the field's reference
// and keeps the field id as its value (0 empty). One slot is pressed: the one the next field goes to.
#pragma once

#include <array>
#include <memory>

#include "resource/catalogue/dialogcatalogue_controls.h"
#include "utils/templatereaders.h"

struct DocumentData;

inline constexpr int kFirstSlotId = 210;
inline constexpr int kSlotNumbers = 13;  // slot numbers 0 to 12

class RAddressSlots {
 public:
  RAddressSlots() = default;
  RAddressSlots(const RAddressSlots&) = delete;
  RAddressSlots& operator=(const RAddressSlots&) = delete;
  ~RAddressSlots();

  // Makes or moves a slot for each slot of the reader's current record inside control `area` of
  // the page; the slots the record does not use are disabled and hidden. The pressed slot stays
  // when it is still shown; otherwise the first slot of the record numbered above it is pressed
  // (the record's first when none is, or when none was pressed). Answers the pressed slot number.
  int Layout(HWND page, int area, const RAddressLayoutReader& reader);

  // The slot control of a number, null when none was made.
  HWND Window(int number) const;
  // Enabled: the slot belongs to the layout shown (a hidden page's slots count too).
  bool InUse(int number) const;
  // The pressed slot's number, -1 when none is.
  int Pressed() const;
  void Press(int number);
  DWORD Field(int number) const;
  // The slot takes the field (0 empties it) and shows its reference.
  void SetField(int number, DWORD field, LPCSTR reference);
  // The fields selected in the list box put into the slots from the pressed one on, in the layout's
  // order and round from its last, each slot filled once at most (each shows the field's reference in
  // the document); each field used leaves the list's selection, and when none is left selected the
  // item after the last used (the first after the end) is selected for the next Add. The slot after
  // the last filled becomes the pressed one. Answers its number, -1 when nothing was filled.
  int AddSelectedFields(HWND list, const RAddressLayoutReader& reader, DocumentData* document);
  // The page's marker shown at the left of the slot, centred on it.
  void PlaceMarker(HWND marker, int number) const;

 private:
  std::array<std::unique_ptr<RButtonText>, kSlotNumbers> m_slots;
};

// The marker a page shows beside its pressed slot (its picture, an arrowhead pointing at the slot),
// hidden until placed; null when it cannot be made.
HWND CreateSlotMarker(HWND page);

// A slot number from a control id, -1 for another control.
int SlotNumberOfControl(int id);
