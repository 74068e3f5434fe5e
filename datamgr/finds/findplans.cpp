/*
 * Builds the plan a find or sort runs by: a linked chain of steps made from a stored find's
 * conditions and a list of sort keys. BuildFindPlan has Planner split the conditions into groups
 * by summary field and the keys into one list per table or summary level, then turns these into
 * steps: the main table first, then other tables' sorts, condition groups and summary key groups.
 * Planner owns the pieces until a step takes them, and a handed-over pointer is set to null so
 * that it is not freed twice. Counting groups, classifying tables and ordering levels must come
 * before the splitting that reads them. The end of the code clears field change marks and turns a
 * request's conditions back into text.
 */
#include "datamgr/finds/findplans.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/finddriver.h"
#include "datamgr/finds/findtables.h"
#include "datamgr/records/recordlists.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/summarygroups.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace {

// Highest table id the per-table arrays of Planner have room for; DistributeKeys sends keys of a
// table beyond it to the main table.
constexpr WORD kMaxTableId = 255;
constexpr WORD kRowBufferLeast = 8;

// A view keeping summaries answers by the group the field is bound to; else a field on a panel gets a
// level of its own.
SHORT DefaultSummaryKeyOfField(DWORD fieldId, const SummarySortKey** key) {
  *key = nullptr;
  // With summaries in the view, a field bound to no group answers 0, and AddSummaryKey then leaves
  // its key out. Without summaries the answer can be 1 with a null key, which means a level that
  // no group stands for.
  if (GetViewSummaries()) {
    *key = SummaryKeyOfField(fieldId);
    return *key ? 1 : 0;
  }
  return GetDocumentParts().FindFieldPanelInView(fieldId) ? 1 : 0;
}

ExprList* NoViewFieldKeys() {
  return nullptr;
}

// In use until SetFindPlanViewProcs installs others, so g_viewProcs can be called without a null
// test.
const FindPlanViewProcs kStandInViewProcs{&DefaultSummaryKeyOfField, &NoViewFieldKeys};
const FindPlanViewProcs* g_viewProcs = &kStandInViewProcs;

using LockedSet = LockedConditionSet;

// Copied by bytes, so the offset into the set need not be aligned for a WORD.
WORD SetWord(const BYTE* set, DWORD offset) {
  WORD value = 0;
  std::memcpy(&value, set + offset, 2);
  return value;
}

bool IsComputedTable(WORD table) {
  return table == kCalcTableId || table == kSummaryKeyTable;
}

const FormulaRecord* FieldFormula(const DocumentData* d, DWORD fieldId) {
  const FieldDescriptor* field = GetFieldDescriptor(d, fieldId);
  return field ? field->formula : nullptr;
}

// A summary field: its formula summarises, and not through simple summaries only.
bool IsSummaryFormula(const FormulaRecord* formula) {
  return formula && (formula->flags & kFormulaSummaries) && !(formula->flags & kFormulaSimpleSummaries);
}

bool IsSimpleSummaryFormula(const FormulaRecord* formula) {
  return formula && (formula->flags & kFormulaSummaries) && (formula->flags & kFormulaSimpleSummaries);
}

// Goes by the field's table and its panel, not by its formula. GroupOf and CountGroups share this
// test, which keeps a group number below the count they agree on.
bool IsSummaryField(DWORD fieldId) {
  return IsComputedTable(FieldTable(fieldId)) && GetDocumentParts().FindFieldPanelInView(fieldId);
}

// One group of conditions being collected. The set is made when the first condition arrives, so a
// null set means the group needs no step. CopyChain clears inChain after each request,
// SplitConditions clears inTable after each table.
struct ConditionGroup {
  HGLOBAL set;
  WORD last;  // the last condition copied in
  WORD flags;
  bool inChain;  // received a condition of the chain being copied
  bool inTable;
};

// The sort keys of one summary level. kStepSummaryLevel in flags marks a slot that holds keys;
// summaryKey alone means that OrderSummaryLevels has reserved the slot for that level.
struct SummaryKeyGroup {
  ExprList* keys;
  WORD flags;
  const SummarySortKey* summaryKey;
  WORD level;
};

// Takes the handle rather than a pointer because a set may move while it grows; the lock lasts for
// this one change. An index beyond the conditions is ignored.
void SetLink(HGLOBAL set, WORD index, WORD link) {
  LockedSet s(set);
  if (s.get() && index < ConditionCount(s.get())) ConditionAt(s.get(), index)->link = link;
}

// Everything one BuildFindPlan call works with.
struct Planner {
  DocumentData* d = nullptr;
  ViewState* state = nullptr;
  WORD main = 0;
  // Both arrays are indexed by table id, which starts at 1. ownRows marks the tables that have a
  // band of their own and so keep their keys.
  std::array<bool, kMaxTableId + 1> ownRows{};
  std::array<ExprList*, kMaxTableId + 1> keyLists{};
  std::array<ConditionGroup, kMaxFindGroups> groups{};
  std::array<SummaryKeyGroup, kMaxFindGroups> keyGroups{};
  WORD groupCount = 1;
  const DWORD* findFields = nullptr;
  const ExprList* specialKeys = nullptr;
  HGLOBAL specialKeysHandle = nullptr;
  int status = kPlanNothingToDo;

  // Frees what no step has taken, so BuildFindPlan can return early at any point. The special keys
  // belong to the stored find and are merely unlocked.
  ~Planner() {
    for (ExprList*& list : keyLists)
      if (list) EXPRDELS(list);
    for (ConditionGroup& g : groups)
      if (g.set) FreeConditionSet(g.set);
    for (SummaryKeyGroup& g : keyGroups)
      if (g.keys) EXPRDELS(g.keys);
    if (specialKeysHandle && specialKeys) GlobalUnlock(specialKeysHandle);
  }

  // Returns false so that a failing method can record its code and leave in one statement.
  bool Fail(int code) {
    status = code;
    return false;
  }

  // The group of a field: the summary fields of the find's field list up to and including it.
  WORD GroupOf(DWORD fieldId) const {
    // With the list A, S1, B, S2, where S1 and S2 are summary fields, A is in group 0, S1 and B in
    // group 1 and S2 in group 2. A field that is not listed falls into group 0, and one listed
    // twice counts by its first place.
    if (!findFields) return 0;
    WORD group = 0;
    for (const DWORD* f = findFields; *f; ++f) {
      if (IsSummaryField(*f)) ++group;
      if (*f == fieldId) return group;
    }
    return 0;
  }

  // Starts at 1 because group 0 exists without any summary field: the list A, S1, B, S2 gives 3.
  // The count can exceed kMaxFindGroups, so users of it must clamp it or test the group number.
  void CountGroups() {
    groupCount = 1;
    if (!findFields) return;
    for (const DWORD* f = findFields; *f; ++f)
      if (IsSummaryField(*f)) ++groupCount;
  }

  // Copies the condition into its own group and into the later ones too, so a later group's set
  // repeats the conditions of the groups before it. With three groups, a condition of group 0
  // lands in sets 0, 1 and 2, and one of group 1 in sets 1 and 2. BuildFindPlan relies on this
  // when it drops group 0.
  bool CopyIntoGroups(const FindCondition* c, const BYTE* source, WORD request, WORD table, WORD first,
                      WORD rowCount) {
    const WORD end = std::min<WORD>(groupCount, kMaxFindGroups);
    for (WORD g = first; g < end; ++g) {
      ConditionGroup& group = groups[g];
      if (!group.set) {
        group.set = NewConditionSet(SetWord(source, kSetRequestCount), rowCount);
        if (!group.set) return Fail(kPlanNoMemory);
      }
      WORD index = 0;
      if (CopyFindCondition(&index, &group.set, c, source) != 0) return Fail(kPlanNoMemory);
      // The link is taken over as it stands, although the condition it leads to may not be copied
      // into this group. CopyChain and SplitConditions correct the last link afterwards, which is
      // why last is kept.
      SetLink(group.set, index, c->link);
      // The cell of a request and table must point at the start of the chain, so it is set for the
      // first condition copied and left alone for the rest.
      if (!group.inChain && SetConditionCell(&group.set, request, table, static_cast<SHORT>(index)) != 0)
        return Fail(kPlanNoMemory);
      group.last = index;
      group.inChain = true;
      group.inTable = true;
    }
    return true;
  }

  // Copies the conditions one request has on one table. They lie one after another in the set, and
  // the chain runs up to the first link that ends a request or a table. Without an entry there is
  // nothing to copy, which counts as success.
  bool CopyChain(const BYTE* source, WORD request, WORD table, WORD rowCount) {
    const FindCondition* c = GetConditionEntry(const_cast<BYTE*>(source), request, table);
    if (!c) return true;
    // Stops the walk at the end of the set even if no condition carries an end link.
    const FindCondition* const end = ConditionAt(source, 0) + ConditionCount(source);
    for (; c < end; ++c) {
      const bool last = c->link == kLinkEndOfRequest || c->link == kLinkEndOfTable;
      if (c->type != kConditionInactive) {
        // Conditions count fields from 0 and field ids from 1, hence the added one.
        const DWORD id = MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1));
        const FormulaRecord* formula = IsComputedTable(c->tableId) ? FieldFormula(d, id) : nullptr;
        const WORD g = GroupOf(id);
        bool take = true;
        bool summaryLevel = false;
        if (IsSummaryFormula(formula)) {
          // A condition on a summary field that has no panel in the view is left out of the plan,
          // without an error.
          take = GetDocumentParts().FindFieldPanelInView(id) != FALSE;
          summaryLevel = true;
        } else if (IsSimpleSummaryFormula(formula)) {
          summaryLevel = true;
        }
        if (take) {
          // A plan has room for so many groups; running without this condition would find too much.
          if (g >= kMaxFindGroups) return Fail(kTooManyFindGroups);
          // Marks the condition's own group, not the later groups that receive a copy. For group 0
          // the mark keeps BuildFindPlan from scanning a deeper table than the main one.
          if (summaryLevel) groups[g].flags |= kStepSummaryLevel;
          if (!CopyIntoGroups(c, source, request, table, g, rowCount)) return false;
        }
      }
      if (last) break;
    }
    // The last condition copied may still carry an "and" or "or" to one this group did not get.
    // For "A and S", with S in group 1, set 0 holds A alone, whose link must become the end of the
    // request; set 1 holds both.
    for (ConditionGroup& group : groups) {
      if (group.inChain) SetLink(group.set, group.last, kLinkEndOfRequest);
      group.inChain = false;
    }
    return true;
  }

  // Tables form the outer loop and requests the inner one, so a table's conditions from several
  // requests end up side by side in a group's set, and the last of them can be marked as the end
  // of the table.
  bool SplitConditions(HGLOBAL stored) {
    LockedSet source(stored);
    if (!source.get()) return Fail(kPlanNoMemory);
    const WORD requests = SetWord(source.get(), kSetRequestCount);
    // Two rows more than the document has tables, for the calculated fields and the summary keys.
    // With 3 tables, n = 0 to 2 gives the tables 1 to 3, n = 3 gives kCalcTableId and n = 4 gives
    // kSummaryKeyTable.
    const auto rowCount = static_cast<WORD>(d->tableCount + 2);
    auto table = [&](WORD n) -> WORD {
      if (n < d->tableCount) return static_cast<WORD>(n + 1);
      return n == d->tableCount ? kCalcTableId : kSummaryKeyTable;
    };
    for (WORD n = 0; n < rowCount; ++n) {
      const WORD t = table(n);
      for (WORD request = 0; request < requests; ++request)
        if (!CopyChain(source.get(), request, t, rowCount)) return false;
      // Must wait until the table's requests are done: last then names the final condition of the
      // table, and its end-of-request link is replaced by the stronger end-of-table link.
      for (ConditionGroup& group : groups) {
        if (group.inTable) SetLink(group.set, group.last, kLinkEndOfTable);
        group.inTable = false;
      }
    }
    return true;
  }

  // Copies one key from another list and creates the target list when it is still null. The code
  // offset of an entry counts from the start of its list, not from the entry.
  bool AppendKey(ExprList** list, const ExprList* from, WORD index) {
    if (!*list && EXPRCREATES(list) != 0) return Fail(kPlanNoMemory);
    const ExprListEntry& e = from->entries[index];
    const auto* code =
        reinterpret_cast<const FormulaCode*>(reinterpret_cast<const BYTE*>(from) + e.codeOffset);
    if (EXPRADDS(code, e.codeLength, e.valueType, e.keyLength, e.ascending, list) != 0)
      return Fail(kPlanNoMemory);
    return true;
  }

  // A summary key group's list starts with the ordinal of the row's group at the next outer level.
  bool StartGroupKeys(ExprList** list) {
    FormulaRecord* formula = nullptr;
    SetForcedFieldId(kSequenceParameterId);
    const int compiled = CompileFormula("N", d, main, kDocumentReferences, &formula);
    // The forced field id is meant for this one compilation. It is reset before the result is
    // tested, so a failed compilation cannot leave it set for later formulas.
    SetForcedFieldId(0);
    if (compiled != 0 || !formula) return Fail(kPlanNoMemory);
    const SHORT added = EXPRCREATES(list) == 0 ? AppendFormulaKey(list, formula, 1) : SHORT{kPlanNoMemory};
    FreeSubmem(formula);
    return added == 0 ? true : Fail(kPlanNoMemory);
  }

  // Finds the slot for a key on a summary field. An answer of 0 from the view skips the key
  // without failing, and keys that name the same level share a slot in the order given.
  bool AddSummaryKey(const ExprList* keys, WORD index, DWORD fieldId) {
    const SummarySortKey* summaryKey = nullptr;
    if (!g_viewProcs->summaryKeyOfField(fieldId, &summaryKey)) return true;
    SummaryKeyGroup* slot = nullptr;
    if (summaryKey) {
      for (SummaryKeyGroup& g : keyGroups)
        if (g.summaryKey == summaryKey) {
          slot = &g;
          break;
        }
    }
    // No slot belongs to the level yet, or the field has no level. A key with a level must not
    // take a slot that OrderSummaryLevels reserved for another one.
    if (!slot) {
      for (SummaryKeyGroup& g : keyGroups)
        if (!(g.flags & kStepSummaryLevel) && (!summaryKey || !g.summaryKey)) {
          slot = &g;
          break;
        }
    }
    // Every slot taken: dropping the key would sort the report's groups in another order.
    if (!slot) return Fail(kTooManyFindGroups);
    if (summaryKey) slot->summaryKey = summaryKey;
    slot->flags |= kStepSummaryLevel;
    // The ordinal key has to lead the list, so it is added once, before the slot's first real key.
    if (!slot->keys && !StartGroupKeys(&slot->keys)) return false;
    return AppendKey(&slot->keys, keys, index);
  }

  // Sorts each key into the list of the table whose rows it orders, or into a summary key group.
  // Keys that land in the same list keep their order, so their rank within a table is unchanged.
  bool DistributeKeys(const ExprList* keys) {
    for (WORD i = 0; i < keys->count; ++i) {
      const DWORD fieldId = KeyField(keys, i);
      WORD t = FieldTable(fieldId);
      if (IsComputedTable(t)) {
        const FormulaRecord* formula = FieldFormula(d, fieldId);
        if (IsSummaryFormula(formula)) {
          if (!AddSummaryKey(keys, i, fieldId)) return false;
          continue;
        }
        // A calculated field counts for the table its formula works on, or for the main table when
        // it has no formula.
        t = formula ? GetExpressionTable(FormulaCodeOf(formula)) : main;
        if (IsSimpleSummaryFormula(formula)) {
          // A simple summary yields one value per row of the table above the one it summarises, so
          // the key moves up one join.
          if (t != main) t = GetJoinParent(main, t);
          groups[0].flags |= kStepSummaryLevel;
        }
      }
      // Climbs the joins until it meets the main table or one with a band of its own. If table 3
      // joins to 2 and 2 to main table 1, a key on 3 goes to table 1, but stays at 2 if that has a
      // band. The step limit ends the climb when the joins never reach either.
      for (WORD steps = 0; t != main && !(t <= kMaxTableId && ownRows[t]) && steps <= d->tableCount; ++steps)
        t = GetJoinParent(main, t);
      // An id that stands for no usable table, 0 included, falls back to the main table, which
      // also keeps the index within keyLists.
      if (t == 0 || t > kMaxTableId || t > d->tableCount) t = main;
      if (!AppendKey(&keyLists[t], keys, i)) return false;
    }
    return true;
  }

  // The summary key groups take the view's summary levels in list order, each numbered by its
  // nesting: 0 the outermost.
  void OrderSummaryLevels() {
    // Inserts the levels one by one into a ranking. A level starts innermost, takes the place of
    // the outermost one it ranks before, and pushes that one and those further in down by one. If
    // the second level ranks before the first and the third before neither, the levels are 1, 0,
    // 2. Entry 0 of the view's keys is skipped, so slot i holds entry i + 1.
    const ViewSummaries* s = GetViewSummaries();
    if (!s || !s->keys || s->keyCount < 2) return;
    const WORD used = std::min<WORD>(static_cast<WORD>(s->keyCount - 1), kMaxFindGroups);
    for (WORD i = 0; i < used; ++i) {
      keyGroups[i].summaryKey = &s->keys[i + 1];
      WORD level = i;
      for (WORD j = 0; j < i; ++j)
        if (keyGroups[j].level < level &&
            CompareSummarySortKeys(static_cast<WORD>(i + 1), static_cast<WORD>(j + 1)) > 0)
          level = keyGroups[j].level;
      if (level != i)
        for (WORD j = 0; j < i; ++j)
          if (keyGroups[j].level >= level) ++keyGroups[j].level;
      keyGroups[i].level = level;
    }
    // The first slot without a view level is numbered one deeper than the levels before it: 4 keys
    // fill slots 0 to 2 with levels 0 to 2, and slot 3 gets level 3.
    if (used < kMaxFindGroups) keyGroups[used].level = static_cast<WORD>(s->keyCount - 1);
  }

  // Whether a key sorts by a summary field the view's groups keep.
  bool HasSummaryKey(const ExprList* keys) const {
    // A summary field for which the view names no key does not count, even when the view's answer
    // is 1. A null list has no such key.
    for (WORD i = 0; keys && i < keys->count; ++i) {
      const DWORD fieldId = KeyField(keys, i);
      const SummarySortKey* key = nullptr;
      if (IsComputedTable(FieldTable(fieldId)) && IsSummaryFormula(FieldFormula(d, fieldId)) &&
          g_viewProcs->summaryKeyOfField(fieldId, &key) && key)
        return true;
    }
    return false;
  }

  // The summary level a sort key orders: the level's key for a summary field or a break field of the
  // view's bands, null for a key on the records themselves.
  const SummarySortKey* LevelOfKey(const ExprList* keys, WORD index) const {
    const DWORD fieldId = KeyField(keys, index);
    const SummarySortKey* key = nullptr;
    if (IsComputedTable(FieldTable(fieldId)) && IsSummaryFormula(FieldFormula(d, fieldId))) {
      g_viewProcs->summaryKeyOfField(fieldId, &key);
      return key;
    }
    const ViewSummaries* s = GetViewSummaries();
    // Starts at 1 like OrderSummaryLevels, as entry 0 is not a level to be ordered.
    for (WORD i = 1; s && s->keys && i < s->keyCount; ++i)
      if (s->keys[i].kind == kBreakOnField && s->keys[i].breakKey == fieldId) return &s->keys[i];
    return nullptr;
  }

  // A sort of the rows shown orders the summary levels it names; every other level keeps the order
  // the shown set's sort gave its groups: the summary keys of that sort on levels the request leaves
  // alone follow the request's keys (they belong to levels of their own, so their place among the
  // request's keys does not matter). The set's sort then says what the rows show. False without
  // memory (the request's list untouched).
  bool CarryShownSummaryKeys(ExprList** requestKeys) {
    // For example, the shown set was sorted by summary keys on levels A and B and the request
    // sorts on A: the old key on A gives way and the one on B is appended, so B's groups stay in
    // place.
    const ExprList* before = state->recordSet ? state->recordSet->sortKeys : nullptr;
    if (!before || !*requestKeys) return true;
    std::vector<const SummarySortKey*> named;
    for (WORD i = 0; i < (*requestKeys)->count; ++i)
      if (const SummarySortKey* level = LevelOfKey(*requestKeys, i)) named.push_back(level);
    ExprList* carried = nullptr;
    for (WORD i = 0; i < before->count; ++i) {
      const DWORD fieldId = KeyField(before, i);
      if (!IsComputedTable(FieldTable(fieldId)) || !IsSummaryFormula(FieldFormula(d, fieldId))) continue;
      const SummarySortKey* level = LevelOfKey(before, i);
      if (!level || std::find(named.begin(), named.end(), level) != named.end()) continue;
      // The request's list is copied when the first key has to be carried over, and replaced once
      // the loop has succeeded. Until then a failure can return with the original intact.
      if (!carried && !(carried = static_cast<ExprList*>(CopyGlobalBlock(*requestKeys))))
        return Fail(kPlanNoMemory);
      if (!AppendKey(&carried, before, i)) {
        EXPRDELS(carried);
        return false;
      }
    }
    if (carried) {
      EXPRDELS(*requestKeys);
      *requestKeys = carried;
    }
    return true;
  }

  // The keys with the report's break fields leading, outermost first: a key on a break field (its
  // first reference) takes that field's place with its direction, since groups nest and the outer
  // level ranks first wherever its key was given; a break field no key names gets an ascending key;
  // the other keys follow in their order. *changed says whether the list differs from the keys. False
  // without memory.
  bool LeadWithBreaks(const std::vector<DWORD>& breaks, const std::vector<DWORD>& named, const ExprList* keys,
                      ExprList** out, bool* changed) {
    *out = nullptr;
    const WORD count = keys ? keys->count : WORD{0};
    // Marks the keys already moved to the front, so that the final loop adds the others without
    // repeating any.
    std::vector<bool> taken(count, false);
    WORD next = 0;  // the index the list would hold unchanged
    // With break fields X, Y and keys Y, Z, X the result is X, Y, Z: X is found at index 2 instead
    // of 0, which sets *changed. Keys X, Y, Z give the same list and leave *changed alone.
    for (DWORD field : breaks) {
      WORD i = 0;
      while (i < count && (taken[i] || KeyField(keys, i) != field)) ++i;
      if (i < count) {
        if (i != next) *changed = true;
        ++next;
        taken[i] = true;
        if (!AppendKey(out, keys, i)) return false;
        continue;
      }
      // A break field that appears anywhere in the request's keys gets no key of its own, even if
      // it is not a key's first reference or its key went to another list.
      if (std::find(named.begin(), named.end(), field) != named.end()) continue;
      *changed = true;
      if ((!*out && EXPRCREATES(out) != 0) || AppendFieldKey(d, out, field, kDocumentReferences, 1) != 0)
        return Fail(kPlanNoMemory);
    }
    for (WORD i = 0; i < count; ++i)
      if (!taken[i] && !AppendKey(out, keys, i)) return false;
    return true;
  }

  // The report's rows come out grouped by its break fields first (LeadWithBreaks), in the sort keys
  // (when given) and in the main table's keys; rowsGrouped (the report's rows kept as they are
  // grouped) leaves a main table without keys of its own unsorted. False without memory.
  bool AddGroupByKeys(ExprList** requestKeys, bool rowsGrouped) {
    // Sized for the most fields the call may write, then cut to the number it returned.
    std::vector<DWORD> breaks(kMaxFindGroups);
    breaks.resize(CollectRootBreakFields(breaks.data(), kMaxFindGroups));
    std::vector<DWORD> named;
    ExprList* given = requestKeys ? *requestKeys : nullptr;
    // Gathers the references of the whole request, not just the first of each key; both calls of
    // LeadWithBreaks use them.
    if (given) EXPRFINDFLDS(given, &CollectReference, reinterpret_cast<ExprContext>(&named));
    bool changed = false;
    ExprList* sorted = nullptr;
    ExprList* lead = nullptr;
    // Both lists are built as drafts and share one changed flag, so either both replace the old
    // ones or neither does. A draft left half built by a failure is freed below.
    const bool ok = (!requestKeys || LeadWithBreaks(breaks, named, given, &sorted, &changed)) &&
                    LeadWithBreaks(breaks, named, keyLists[main], &lead, &changed);
    if (!ok || !changed) {
      if (lead) EXPRDELS(lead);
      if (sorted) EXPRDELS(sorted);
      return ok || Fail(kPlanNoMemory);
    }
    // The caller's list has to state the order the rows really get. If the caller gave no keys,
    // this hands back a new list made of the break fields.
    if (requestKeys) {
      if (given) EXPRDELS(given);
      *requestKeys = sorted;
    }
    // Rows kept grouped need no sort of their own: it would undo the order of groups sorted before.
    if (rowsGrouped && !keyLists[main]) {
      if (lead) EXPRDELS(lead);
      return true;
    }
    if (keyLists[main]) EXPRDELS(keyLists[main]);
    keyLists[main] = lead;
    return true;
  }

  // The id of the first field the key's formula refers to, or 0 when it refers to none.
  static DWORD KeyField(const ExprList* keys, WORD index) {
    DWORD fieldId = 0;
    auto* code = reinterpret_cast<FormulaCode*>(const_cast<BYTE*>(reinterpret_cast<const BYTE*>(keys)) +
                                                keys->entries[index].codeOffset);
    EXPRFINDFLD(code, &FirstReference, reinterpret_cast<ExprContext>(&fieldId));
    return fieldId;
  }

  static SHORT CollectReference(BYTE* reference, ExprContext context) {
    DWORD id = 0;
    // The id follows the reference's leading byte and so may be unaligned; it is copied rather
    // than read through a pointer. Returning 0 lets the walk go on.
    std::memcpy(&id, reference + 1, 4);
    reinterpret_cast<std::vector<DWORD>*>(context)->push_back(id);
    return 0;
  }

  static SHORT FirstReference(BYTE* reference, ExprContext context) {
    auto* id = reinterpret_cast<DWORD*>(context);
    std::memcpy(id, reference + 1, 4);
    // A result other than 0 ends the walk, so that the first reference stays in place and no later
    // one overwrites it.
    return 1;
  }

  // Looks at the direct children of the view's main layout. Bands on the main table itself are
  // left out, since its keys go to the main list anyway.
  void ClassifyTables() {
    const ViewRecord* view = state ? state->viewRecord : nullptr;
    const BandLayout* root = view ? view->mainLayout : nullptr;
    if (!root) return;
    for (WORD i = 0; i < root->childCount; ++i) {
      const BandLayout* child = root->children[i];
      if (child && child->tableId >= 1 && child->tableId <= kMaxTableId && child->tableId != main)
        ownRows[child->tableId] = true;
    }
  }
};

WORD RowBufferSize() {
  return std::max<WORD>(kRowBufferLeast, GetCompositeRecordSize(0));
}

// Appends the step; false (the step freed with what it took) without memory.
bool Chain(FindPlanStep** tail, FindPlanStep* step) {
  // The step is null when NewFindPlanStep failed. The conditions and keys offered to it then still
  // belong to the Planner, whose pointers are cleared after success alone.
  if (!step) return false;
  (*tail)->next = step;
  *tail = step;
  return true;
}

}  // namespace

const FindPlanViewProcs* SetFindPlanViewProcs(const FindPlanViewProcs* procs) {
  const FindPlanViewProcs* previous = g_viewProcs == &kStandInViewProcs ? nullptr : g_viewProcs;
  g_viewProcs = procs ? procs : &kStandInViewProcs;
  return previous;
}

// Table ids start at 1 and entries at 0; an id outside the step's tables yields null.
RecordSetEntry* GetStepEntry(FindPlanStep* step, WORD tableId) {
  if (!step || tableId < 1 || tableId > step->entryCount) return nullptr;
  return &step->entries[tableId - 1];
}

// Takes over the conditions and keys on success; when it returns null they remain the caller's.
// The document must be current, as the number of entries comes from its tables.
FindPlanStep* NewFindPlanStep(WORD resultTable, WORD scanTable, HGLOBAL conditions, ExprList* keys) {
  const DocumentData* d = GetCurrentDocumentData();
  if (!d) return nullptr;
  BYTE* first = AllocRecord(0);
  BYTE* second = first ? AllocRecord(0) : nullptr;
  const WORD keyLength = keys ? EXPRSIZES(keys) : 0;
  const WORD rowSize = RowBufferSize();
  const std::size_t entries = sizeof(RecordSetEntry) * d->tableCount;
  // One zeroed block holds the step, its entries, the key buffer with one spare byte and the row
  // buffer, in that order, so a single MemFree releases them together. Links and flags not set
  // below start as null or 0.
  auto* block =
      second ? static_cast<BYTE*>(MemCalloc(1, sizeof(FindPlanStep) + entries + keyLength + 1u + rowSize))
             : nullptr;
  if (!block) {
    if (first) FreeRecord(first);
    if (second) FreeRecord(second);
    return nullptr;
  }
  auto* step = reinterpret_cast<FindPlanStep*>(block);
  step->resultTable = resultTable;
  step->scanTable = scanTable;
  step->firstRecord = first;
  step->secondRecord = second;
  step->conditions = conditions;
  step->keys = keys;
  step->keyLength = keyLength;
  step->entryCount = d->tableCount;
  step->entries = reinterpret_cast<RecordSetEntry*>(block + sizeof(FindPlanStep));
  step->keyBuffer = block + sizeof(FindPlanStep) + entries;
  step->rowBuffer = step->keyBuffer + keyLength + 1;
  step->rowBufferSize = rowSize;
  return step;
}

// Frees this step and those after it, with the conditions, keys and records they own. A null plan
// is accepted.
void FreeFindPlan(FindPlanStep* step) {
  while (step) {
    FindPlanStep* next = step->next;
    if (step->firstRecord) FreeRecord(step->firstRecord);
    if (step->secondRecord) FreeRecord(step->secondRecord);
    if (step->scratch) GlobalFree(step->scratch);
    if (step->keys) EXPRDELS(step->keys);
    if (step->browseRecord) FreeRecord(step->browseRecord);
    // The entries lie in the step's own block, so they must be released before MemFree.
    for (WORD t = 1; t <= step->entryCount; ++t) FreeRecordSetEntry(GetStepEntry(step, t));
    if (step->conditions) FreeConditionSet(step->conditions);
    MemFree(step);
    step = next;
  }
}

// Returns null both when there is nothing to do and on failure; *status tells the two apart and
// says nothing about a plan that was returned. *sortKeys may be freed and replaced on the way, so
// the caller must read it again afterwards and owns the list it then finds. *keepRows may be
// turned off.
FindPlanStep* BuildFindPlan(WORD storedFind, ExprList** sortKeys, BOOL* keepRows, int* status) {
  int ignored = 0;
  if (!status) status = &ignored;
  *status = kPlanNothingToDo;
  Planner p;
  p.d = GetCurrentDocumentData();
  p.state = GetCurrentViewState();
  if (!p.d || !p.state) return nullptr;
  p.main = GetViewRootTable(p.state);
  ExprList* requestKeys = sortKeys ? *sortKeys : nullptr;
  BOOL keep = keepRows ? *keepRows : FALSE;

  // Rows can be kept only where the view shows something other than the tables' own records.
  if (keep) {
    const RecordSet* current = p.state->recordSet;
    bool special = false;
    if (current && current->storedFind >= 1 && current->storedFind <= p.d->findCount) {
      const HGLOBAL keys = p.d->finds[current->storedFind - 1].specialKeys;
      // Tells whether the rows now shown came from a stored find with special keys, which is one
      // of the reasons to keep them.
      const auto* list = keys ? static_cast<const ExprList*>(GlobalLock(keys)) : nullptr;
      special = list && list->count > 0;
      if (list) GlobalUnlock(keys);
    }
    if (requestKeys && p.state->summaries && !p.state->serverQuery) {
      if (!p.CarryShownSummaryKeys(&requestKeys)) {
        *status = p.status;
        return nullptr;
      }
      // Written back at once: the carry-over may have freed the caller's list, and a later early
      // return must not leave *sortKeys pointing at it.
      if (sortKeys) *sortKeys = requestKeys;
    }
    // A sort on summary values orders the report's rows as they are, grouped.
    const bool summarySort = p.state->recordSet && p.state->summaries && p.HasSummaryKey(requestKeys);
    if (!p.state->markedRows && !p.state->panel.viewRecord && !special && !summarySort) keep = FALSE;
  }

  // Must come before DistributeKeys, which stops climbing at the tables marked here.
  p.ClassifyTables();
  const StoredFind* find =
      storedFind >= 1 && storedFind <= p.d->findCount ? &p.d->finds[storedFind - 1] : nullptr;
  if (find) {
    p.findFields = reinterpret_cast<const DWORD*>(find->keyBlock);
    if (find->specialKeys) {
      p.specialKeysHandle = find->specialKeys;
      p.specialKeys = static_cast<const ExprList*>(GlobalLock(find->specialKeys));
      // An empty list counts as no special keys and is unlocked now; any other stays locked until
      // the Planner goes.
      if (p.specialKeys && p.specialKeys->count == 0) {
        GlobalUnlock(p.specialKeysHandle);
        p.specialKeys = nullptr;
        p.specialKeysHandle = nullptr;
      }
    }
  }
  // SplitConditions copies conditions into as many groups as this counts, so it has to come first.
  p.CountGroups();
  if (find && find->conditions && !p.SplitConditions(find->conditions)) {
    *status = p.status;
    return nullptr;
  }
  // Reserves the slots by level before DistributeKeys lets AddSummaryKey look for them.
  p.OrderSummaryLevels();
  if (requestKeys && !p.DistributeKeys(requestKeys)) {
    *status = p.status;
    return nullptr;
  }
  if ((requestKeys || find) && p.state->summaries && !p.state->serverQuery) {
    const RecordSetEntry* shown =
        p.state->recordSet ? GetRecordSetEntry(p.state->recordSet, p.main) : nullptr;
    // True for a pure sort by summary values on a report whose shown rows are already grouped; the
    // main table then needs no sort that would disturb them.
    const bool rowsGrouped =
        keep && !find && shown && shown->groupEntrySize != 0 && p.HasSummaryKey(requestKeys);
    if (!p.AddGroupByKeys(sortKeys ? &requestKeys : nullptr, rowsGrouped)) {
      // The caller's list stays its own to free.
      *status = p.status;
      return nullptr;
    }
    if (sortKeys) *sortKeys = requestKeys;
  }

  // Summary-level conditions need the rows in an order: the view's fields stand in for a sort.
  if (p.groups[1].set && !p.keyLists[p.main] && (!p.specialKeys || (keep && requestKeys))) {
    ExprList* viewKeys = g_viewProcs->viewFieldKeys();
    if (viewKeys && viewKeys->count > 0) {
      // Two lists are needed because the first step will own and free one, while the other goes
      // back through *sortKeys.
      auto* copy = static_cast<ExprList*>(CopyGlobalBlock(viewKeys));
      if (!copy) {
        EXPRDELS(viewKeys);
        *status = kPlanNoMemory;
        return nullptr;
      }
      if (requestKeys) EXPRDELS(requestKeys);
      requestKeys = viewKeys;
      if (sortKeys) *sortKeys = viewKeys;
      p.keyLists[p.main] = copy;
    } else {
      if (viewKeys) EXPRDELS(viewKeys);
      // With no fields to sort by, the first pass is dropped. No condition is lost, since set 1
      // repeats those of set 0. The others move down one place with their flags, and the last slot
      // is cleared so that its handle is not held twice.
      FreeConditionSet(p.groups[0].set);
      for (WORD g = 1; g < kMaxFindGroups; ++g) p.groups[g - 1] = p.groups[g];
      p.groups[kMaxFindGroups - 1] = ConditionGroup{};
    }
  }
  // Stored before the next return, so the caller learns the decision even when there is no plan.
  if (keepRows) *keepRows = keep;

  if (!find && !requestKeys) return nullptr;

  ConditionGroup& group0 = p.groups[0];
  WORD scan = p.main;
  // Plain conditions can be scanned from the deepest table they mention. Summary-level ones keep
  // the main table.
  if (group0.set && !(group0.flags & kStepSummaryLevel)) {
    LockedSet s(group0.set);
    if (s.get()) scan = DeepestConditionTable(s.get());
  }
  FindPlanStep* first = nullptr;
  const bool specialFirst = p.specialKeys && !(keep && requestKeys);
  if (specialFirst) {
    // The step frees its keys, while the special keys belong to the stored find, so the step gets
    // a copy.
    auto* copy = static_cast<ExprList*>(CopyGlobalBlock(p.specialKeys));
    first = copy ? NewFindPlanStep(p.main, p.main, group0.set, copy) : nullptr;
    if (!first) {
      if (copy) EXPRDELS(copy);
      *status = kPlanNoMemory;
      return nullptr;
    }
    first->specialKind = find->specialKind;
    first->rowMarks = p.state->markedRows;
  } else {
    first = NewFindPlanStep(p.main, scan, group0.set, p.keyLists[p.main]);
    if (!first) {
      *status = kPlanNoMemory;
      return nullptr;
    }
    first->groupFlags = group0.flags;
    p.keyLists[p.main] = nullptr;
  }
  // Cleared after the step exists: had its creation failed, the Planner would still have freed the
  // set.
  group0.set = nullptr;
  first->storedFind = storedFind;

  FindPlanStep* tail = first;
  bool ok = true;
  // The special keys took the first step, so the main table's own keys follow as a second one. It
  // has no conditions, as the first step already applied them.
  if (specialFirst && p.keyLists[p.main]) {
    ok = Chain(&tail, NewFindPlanStep(p.main, scan, nullptr, p.keyLists[p.main]));
    if (ok) p.keyLists[p.main] = nullptr;
  }
  // A sort step for each remaining table with keys. The main table's list was handed over above
  // and is null here.
  for (WORD t = 1; ok && t <= p.d->tableCount && t <= kMaxTableId; ++t) {
    if (!p.keyLists[t]) continue;
    ok = Chain(&tail, NewFindPlanStep(t, t, nullptr, p.keyLists[t]));
    if (ok) p.keyLists[t] = nullptr;
  }
  // Group steps follow in order, from the outer summary fields of the find's list to the later
  // ones, and work on the main table's rows.
  for (WORD g = 1; ok && g < kMaxFindGroups; ++g) {
    if (!p.groups[g].set) continue;
    ok = Chain(&tail, NewFindPlanStep(p.main, p.main, p.groups[g].set, nullptr));
    if (!ok) break;
    tail->groupFlags = p.groups[g].flags;
    p.groups[g].set = nullptr;
  }
  for (WORD g = 0; ok && g < kMaxFindGroups; ++g) {
    SummaryKeyGroup& slot = p.keyGroups[g];
    if (!slot.keys) continue;
    ok = Chain(&tail, NewFindPlanStep(p.main, p.main, nullptr, slot.keys));
    if (!ok) break;
    tail->groupFlags = slot.flags;
    // Looks for the slot one level further out, whose groups the ordinal key of this list counts.
    // A slot at level 2 takes the key of the slot at level 1; one at level 0 has nothing outside
    // it.
    for (const SummaryKeyGroup& outer : p.keyGroups)
      if (slot.level > 0 && outer.level + 1 == slot.level && outer.summaryKey) {
        tail->outerSummaryKey = outer.summaryKey;
        break;
      }
    slot.keys = nullptr;
  }
  if (!ok) {
    // Releases what the steps have taken; the Planner's destructor releases the rest.
    FreeFindPlan(first);
    *status = kPlanNoMemory;
    return nullptr;
  }
  return first;
}

void ClearFieldChangeMarks() {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return;
  auto clear = [](TableDescriptor* table) {
    if (!table || !table->fields) return;
    // Clears the one bit and leaves a field's other marks as they are.
    for (WORD f = 0; f < table->fieldCount; ++f)
      table->fields[f].marks &= static_cast<WORD>(~kMarkValueChanged);
  };
  for (WORD t = 0; t < d->tableCount; ++t) clear(&d->tables[t]);
  clear(d->calcTable);
  clear(d->pseudoTable);
}

// Writes the conditions that one request has on one field as text, allocated in the document's
// pool and handed over in *out. No conditions gives 0 with *out null; a lack of memory gives -1.
int FindRequestFieldText(HGLOBAL conditions, WORD column, WORD fieldNumber, WORD tableId, LPSTR* out) {
  if (!out) return 0;
  *out = nullptr;
  DocumentData* d = GetCurrentDocumentData();
  LockedSet s(conditions);
  BYTE* set = s.get();
  if (!d || !set || column >= SetWord(set, kSetRequestCount)) return 0;
  const FindCondition* c = GetConditionEntry(set, column, tableId);
  if (!c) return 0;
  auto* text = static_cast<LPSTR>(GetScratchBuffer());
  if (!text) return -1;
  // One byte of the buffer is held back for the closing null.
  const WORD room = std::min<WORD>(kMaxFindFieldText, static_cast<WORD>(GetScratchBufferSize() - 1));
  WORD length = 0;
  text[0] = 0;
  const FindCondition* written = nullptr;
  const FindCondition* const end = ConditionAt(set, 0) + ConditionCount(set);
  for (; c < end; ++c) {
    // The chain covers the request's fields of this table, so those of other fields are passed
    // over; fieldIndex counts from 0, fieldNumber from 1.
    if (c->fieldIndex + 1 == fieldNumber && c->type != kConditionInactive) {
      if (written) {
        // The joiner comes from the link of the last condition written, not from one skipped in
        // between. An and-link between ">5" and "<9" gives ">5 & <9". A joiner that no longer fits
        // is left out.
        const char* joiner = written->link == kLinkAnd ? " & " : written->link == kLinkOr ? ", " : "";
        const auto n = static_cast<WORD>(std::strlen(joiner));
        if (length + n <= room) {
          std::memcpy(text + length, joiner, n);
          length = static_cast<WORD>(length + n);
        }
      }
      length = static_cast<WORD>(length +
                                 ConditionText(set, c, text + length, static_cast<WORD>(room - length + 1)));
      text[std::min(length, room)] = 0;
      written = c;
    }
    if (c->link == kLinkEndOfRequest || c->link == kLinkEndOfTable) break;
  }
  int result = 0;
  if (length > 0) {
    auto* copy = static_cast<LPSTR>(AllocSubmem(0, static_cast<WORD>(length + 1), d->pool));
    if (copy) {
      std::memcpy(copy, text, length);
      copy[length] = 0;
      *out = copy;
    } else {
      result = -1;
    }
  }
  // The text has been copied by now, so the shared buffer is given back whether or not the copy
  // succeeded.
  ReleaseScratchBuffer();
  return result;
}
