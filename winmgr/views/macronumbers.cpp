/*
 * Walks the views of a document and the objects in each, rewriting stored macro numbers in place.
 * Object numbers are read and written by messages, a query first and a set only where the number
 * must change, while the views' own numbers are fields of the locked record.
 */
#include "winmgr/views/macronumbers.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "utils/handlelist.h"
#include "winmgr/views/objectwalks.h"

namespace {

// With removed 3, number 2 stays 2, 3 becomes 0 and 5 becomes 4.
WORD Renumbered(WORD number, WORD removed) {
  if (number < removed) return number;
  return number == removed ? WORD{0} : static_cast<WORD>(number - 1);
}

// The record is locked only while visit runs, so visit must not keep the pointer. A view that
// cannot be locked is skipped, and a null document or view list means no visits.
template <typename Visit>
void ForEachView(const DocumentData* d, Visit visit) {
  if (d == nullptr || d->views == nullptr) return;
  for (const HandleListNode* node = d->views->head; node != nullptr; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (v == nullptr) continue;
    visit(v);
    UnlockViewRecord(view);
  }
}

WORD ObjectMacro(ViewObjectEntry* object, WORD message, WORD event) {
  return static_cast<WORD>(SendObjectMessage(object, message, kObjectQueryFlag, event));
}

// The number travels in the low word and the event in the high word: event 2 with number 5 is sent
// as 0x00020005.
void SetObjectMacro(ViewObjectEntry* object, WORD message, WORD event, WORD number) {
  SendObjectMessage(object, message, kObjectSetFlag, static_cast<LPARAM>(MAKELONG(number, event)));
}

}  // namespace

void RemoveMacroNumber(const DocumentData* d, WORD macroIndex) {
  // From 0-based index to 1-based number, so a reference of 0 (none) lies below removed and stays
  // 0.
  const auto removed = static_cast<WORD>(macroIndex + 1);
  ForEachView(d, [&](ViewRecord* v) {
    v->switchToMacro = Renumbered(v->switchToMacro, removed);
    v->switchAwayMacro = Renumbered(v->switchAwayMacro, removed);
    ForEachViewObject(v, [&](WORD, ViewObjectEntry* object) {
      for (WORD event = 0; event < kObjectMacroEvents; ++event) {
        const WORD number = ObjectMacro(object, kObjectAttachedMacros, event);
        if (number >= removed)
          SetObjectMacro(object, kObjectAttachedMacros, event, Renumbered(number, removed));
      }
    });
  });
}

void ReplaceMacroNumber(WORD message, WORD oldNumber, WORD newNumber) {
  // With no current document the pointer is null and ForEachView visits nothing.
  ForEachView(GetCurrentDocumentData(), [&](ViewRecord* v) {
    ForEachViewObject(v, [&](WORD, ViewObjectEntry* object) {
      if (ObjectMacro(object, message, kMacroOnDataChange) == oldNumber)
        SetObjectMacro(object, message, kMacroOnDataChange, newNumber);
    });
  });
}
