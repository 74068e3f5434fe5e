// Find conditions as the shared record routines use them: a condition set made for a check and the
// parsing of a typed find rule for one field. The find machinery installs its conditions at start-up
// with SetFindConditions; until it does, no set can be made, which callers treat as a failure.
#pragma once

#include "wintypes.h"

class FindConditions {
 public:
  virtual ~FindConditions() = default;
  virtual HGLOBAL NewConditionSet(WORD width, WORD tableCount) = 0;
  virtual void FreeConditionSet(HGLOBAL set) = 0;
  // 0 when the text parses as a find rule for the field, else a negative status.
  virtual int ParseFindConditionText(HGLOBAL set, LPCSTR text, DWORD fieldId) = 0;
};

// Installs the find machinery's conditions (null: none); answers the previous ones (null for none).
FindConditions* SetFindConditions(FindConditions* conditions);
// What is installed, the stand-in that makes no set while nothing is.
FindConditions& GetFindConditions();
