#include "winmgr/views/runningsummaries.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/records/groupmarks.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/summaryslots.h"
#include "datamgr/records/summaryview.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "resource/framework/progress.h"
#include "winmgr/views/pagerows.h"

namespace {

// An accumulator that took in no record yet.
inline constexpr DWORD kNothingAccumulated = 0xFFFFFFFF;

ViewSummaries* Summaries(const ViewState* state) {
  ViewSummaries* s = state ? state->summaries : nullptr;
  return s && !s->failed && s->groups ? s : nullptr;
}

// The levels whose accumulators the view keeps: one at least, as many as its deepest summary asks.
WORD LevelCount(const ViewSummaries* s) {
  return static_cast<WORD>(
      std::clamp<WORD>(std::max(s->accumulationCount, s->deepestLevel), 1, kSummaryLevels));
}

// Feeds the records from the given one on to the level's groups, each with the record after it: the
// first level takes that record alone, an inner one reads on while its group asks for more. Answers
// whether the records read on (the hourglass is to show).
bool AdvanceLevel(ViewState* state, WORD level, const BYTE* record, WORD table, bool* hourglass) {
  const WORD size = GetCompositeRecordSize(0);
  std::vector<BYTE> walk(record, record + size);
  std::vector<BYTE> following(size);
  SetCurrentSummaryLevel(level);
  ViewSummaries* s = Summaries(state);
  if (!s) return false;
  s->accumulation[level].continueFlag = 1;
  for (;;) {
    following = walk;
    const bool more = FetchTableRecord(following.data(), table, 0) != 0;
    {
      const CursorRowInUse current(walk.data(), table);
      const CursorRowInUse after(more ? following.data() : nullptr, table);
      BOOL breaks = FALSE;
      FeedRecordToSummaries(walk.data(), more ? following.data() : nullptr, &breaks, table, s->groups);
    }
    // A value store that could not grow leaves the view without its summaries.
    s = Summaries(state);
    if (!s) return false;
    AccumulationEntry& a = s->accumulation[level];
    a.lastRecord = ReadRecordPosition(walk.data(), table);
    if (!more) {
      a.continueFlag = 0;
      return true;
    }
    if (level == 0 || !a.continueFlag) return true;
    if (!*hourglass) {
      ShowHourglass();
      *hourglass = true;
    }
    walk.swap(following);
  }
}

BOOL MayReadOn() {
  return Summaries(GetCurrentViewState()) ? TRUE : FALSE;
}

DWORD ReachedPosition() {
  const ViewSummaries* s = Summaries(GetCurrentViewState());
  if (!s || s->accumulation[0].lastRecord == kNothingAccumulated) return 0;
  return s->accumulation[0].lastRecord;
}

}  // namespace

void UpdateViewRunningSummaries(BYTE* record) {
  ViewState* state = GetCurrentViewState();
  if (!state || !record) return;
  const WORD table = GetViewRootTable(state);
  ViewSummaries* s = Summaries(state);
  if (!s) return;
  const DWORD position = ReadRecordPosition(record, table);
  bool hourglass = false;
  const WORD levels = LevelCount(s);
  for (WORD level = 0; level < levels; ++level) {
    s = Summaries(state);
    if (!s) break;
    const DWORD last = s->accumulation[level].lastRecord;
    if (last != kNothingAccumulated && last >= position) continue;
    if (!AdvanceLevel(state, level, record, table, &hourglass)) break;
  }
  SetCurrentSummaryLevel(0);
  if (hourglass) HideHourglass();
}

void InstallRunningSummaries() {
  static SummaryViewHooks summaries{};
  const SummaryViewHooks* previous = SetSummaryViewHooks(&summaries);
  if (previous && previous != &summaries) summaries = *previous;
  summaries.updateRunningSummaries = &UpdateViewRunningSummaries;

  static const GroupStepHooks steps{nullptr, &ReachedPosition, &MayReadOn, &UpdateViewRunningSummaries,
                                    nullptr};
  SetGroupStepHooks(&steps);
}
