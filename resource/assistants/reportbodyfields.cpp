/*
 * Finds the body part by kind and strips from its field list the fields that the report's other
 * parts answer as their primary field.
 */
#include "resource/assistants/reportbodyfields.h"

#include "resource/assistants/assistantparts.h"

namespace {

RBodyPartAssistant* FirstBodyPartOfKind(const OwnedPartArray& parts, WORD kind) {
  for (int i = 0; i < parts.GetSize(); ++i) {
    RAssistantPart* part = GetPartAt(parts, i);
    if (part && part->m_kind == kind)
      if (auto* body = dynamic_cast<RBodyPartAssistant*>(part)) return body;
  }
  return nullptr;
}

void RemoveEveryOccurrence(RFieldIDArray* fields, DWORD field) {
  // Counting down keeps the slots still to be looked at in place when one is removed, so adjacent
  // duplicates both go.
  for (int i = fields->GetSize() - 1; i >= 0; --i)
    if (fields->GetAt(i) == field) fields->RemoveAt(i);
}

}  // namespace

RBodyPartAssistant* FindReportBodyPart(const OwnedPartArray& parts) {
  RBodyPartAssistant* body = FirstBodyPartOfKind(parts, kPartFields);
  return body ? body : FirstBodyPartOfKind(parts, kPartColumnarFields);
}

void RemoveFieldsShownByOtherParts(const OwnedPartArray& parts) {
  RBodyPartAssistant* body = FindReportBodyPart(parts);
  if (!body) return;
  for (int i = 0; i < parts.GetSize(); ++i) {
    const RAssistantPart* part = GetPartAt(parts, i);
    // The body is skipped so that its own answer can't shorten its list.
    if (!part || part == body) continue;
    const DWORD field = part->GetPrimaryFieldId();
    if (field != kNoPartField) RemoveEveryOccurrence(&body->m_fields, field);
  }
}
