// Which panels of a view show a field. The view objects know what each object shows; they install
// their search at start-up with SetPanelFieldSearch. Until they do no panel shows any field.
#pragma once

#include "wintypes.h"

struct ViewRecord;

// Summary panels are numbered above this one: a search of them starts after it.
inline constexpr WORD kSummaryPanelsAfter = 255;

class PanelFieldSearch {
 public:
  virtual ~PanelFieldSearch() = default;
  // The smallest panel number above after whose objects use the field, 0 for none.
  virtual WORD FindNextPanelWithField(DWORD fieldId, ViewRecord* view, WORD after);
};

// Installs the view objects' search (null: the stand-in); answers the previous one (null for none).
PanelFieldSearch* SetPanelFieldSearch(PanelFieldSearch* search);

// The next panel of the view above after that shows the field, 0 when there is none. Callers visit
// every panel showing a field by passing the last answer as the next after.
WORD FindNextPanelWithField(DWORD fieldId, ViewRecord* view, WORD after);
