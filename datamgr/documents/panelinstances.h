// Finding where a record's instance of a panel is laid out: the view window's paint walk enumerates
// the laid-out instances without drawing and hands each to MatchLaidOutInstance, which compares it
// with the search the caller set up beforehand.
#pragma once

#include "wintypes.h"

// A laid-out instance of a panel as the paint walk hands it over: the instance's composite record,
// its panel record (whose first word is the panel's table id), where it lies, and its key word.
struct LaidOutInstance {
  BYTE* record;
  const WORD* panel;
  BYTE placement[42];
  WORD key;
};

// The search: the key word, the panel (null: any record of an instance without a panel matches),
// the view's reference record looked for, and a copy of the instance found.
struct LaidOutInstanceSearch {
  WORD key;
  const WORD* panel;
  const BYTE* referenceRecord;
  LaidOutInstance found;
};

// The search MatchLaidOutInstance compares with (one walk at a time).
LaidOutInstanceSearch* GetLaidOutInstanceSearch();

// The paint walk's callback: 0 when the instance matches (its copy kept in the search, the walk
// stops), 1 to go on. With a panel the instance's record and the reference record must be the same
// record of the panel's table (IsSameRecord); an instance or view without a record never matches.
int MatchLaidOutInstance(WORD unused, const LaidOutInstance* instance);
