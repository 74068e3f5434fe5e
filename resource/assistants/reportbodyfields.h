// A new report's body shows each field once: a field another part of the report shows of its own
// (a summary's group field) is taken out of the body's field list before the parts are placed.
#pragma once

#include "resource/assistants/ownedpartarray.h"

// The report's body part: the first fields part (kind 1), else the first fields-in-columns part (28);
// null when the parts have neither.
class RBodyPartAssistant* FindReportBodyPart(const OwnedPartArray& parts);
// Removes from the body part's fields every occurrence of a field another part answers as its own;
// the parts unchanged without a body part.
void RemoveFieldsShownByOtherParts(const OwnedPartArray& parts);
