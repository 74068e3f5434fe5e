// The values of summary groups: starting a group instance, adding a record to its slot's running
// summaries, the key records of groups keyed by their own fields (a crosstab's cells), a summary
// field's value for one group, and the break test of a group's key.
#pragma once

#include "datamgr/records/summarysortkeys.h"
#include "wintypes.h"

struct SummaryFeed;  // datamgr/records/summaryslots.h

// Starts a new instance of the group at the current level: the record's slot takes the key value,
// every bound summary of the level is initialised, the key is marked started and the groups keyed by
// this key are started too.
void StartGroupSummaries(BYTE* record, SummaryGroup* group);
// Adds the record to the group's slot (the group started first when it is not at this level).
void AccumulateGroupRecord(BYTE* record, SummaryGroup* group);
// The same within a feeding, e the group's key (a call inside the records library only).
[[gnu::visibility("hidden")]] void FeedGroupRecord(const SummaryFeed& feed, SummarySortKey* e, BYTE* record,
                                                   SummaryGroup* group);
// Starts the top-level groups keyed by the reference (a table id, or 255 + i), and for a key
// reference the matching child groups of the others.
void StartKeyGroups(BYTE* record, WORD reference);
// Initialises the running summaries of the level's bindings in the slot, their results blank.
void InitSlotSummaries(const SummaryGroup* group, BYTE* slot, WORD level);
// Adds the record to the running summaries of the group's bindings at the current level in the slot;
// with a snapshot block the areas are copied to it as well.
void AccumulateRunningSummaries(BYTE* record, const SummaryGroup* group, BYTE* slot, BYTE* snapshot);
[[gnu::visibility("hidden")]] void FeedRunningSummaries(const SummaryFeed& feed, BYTE* record,
                                                        const SummaryGroup* group, BYTE* slot,
                                                        BYTE* snapshot);

// Finds or makes the record's key record in a group keyed by its own fields and accumulates the
// record into it.
void ComputeGroupKey(BYTE* record, SummaryGroup* group);
// Binary search of the key among the group's key records from first to end (store offsets): 1 with
// *found its offset, 0 with *found where it belongs.
int SearchGroupKey(DWORD first, DWORD end, DWORD* found, const SummaryGroup* group, const BYTE* key);
// A key record inserted at the offset (the later ones moved up), its summaries initialised; null when
// the store cannot grow.
BYTE* InsertGroupKeyRecord(SummaryGroup* group, DWORD offset, const BYTE* key);

// 1 when the group's key breaks after the record: from the group marks once they are complete; else
// the following record (null at the end: 1) against the key's value kept with the group.
int SummaryKeyBreaks(BYTE* record, BYTE* following, SummaryGroup* group);

// The summary field's value in the slot, computed once (the flag byte's computed bit): the flag byte
// and value, null when the binding has no formula.
const BYTE* EvaluateSlotSummary(const SummaryBinding* binding, BYTE* slot, BYTE* record);

// The value (flag byte and value) of a summary field for the group instance of the record's row, from
// the first group outside the crosstab groups the field is bound to; null when it is bound to none or
// the row has no group yet.
const BYTE* GetRowSummaryValue(DWORD fieldId, BYTE* record);
// The panel whose objects are being painted (null layout: none): a summary field shown in several
// summary bands answers the value of the band painted.
void SetPaintedSummaryBand(const BandLayout* layout, WORD bandId);

// The key of the group a summary field is bound to (as GetRowSummaryValue finds it, then among the
// crosstab groups), null when the view binds it to none.
const SummarySortKey* SummaryKeyOfField(DWORD fieldId);

// The group and binding of a summary field among the groups keyed by their own fields; 0 when none.
int FindSummaryBinding(DWORD fieldId, SummaryGroup** group, const SummaryBinding** binding);

// The value of a summary field for the group cell the record stands in: with format -1 an 8-byte
// number in out (0 when blank or missing), else the text in the display format (empty when there is no
// key record for the record's key).
void GetGroupSummaryValue(BYTE* out, WORD size, DWORD fieldId, SHORT format, BYTE* record);
