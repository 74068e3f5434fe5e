// The fields a pass over one table decodes.
#include "datamgr/finds/passfields.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/joinpairs.h"
#include "datamgr/finds/recordproducers.h"
#include "expr/velqexpr.h"

namespace {

std::vector<FoundRecordProc> g_idOnly;

struct FieldWalk {
  const DocumentData* document;
  WORD tableId;
  std::vector<WORD>* numbers;
  bool whole;  // a reference the list cannot serve: the record is read whole
};

SHORT AddReference(BYTE* reference, ExprContext context) {
  auto* walk = reinterpret_cast<FieldWalk*>(context);
  DWORD id = 0;
  std::memcpy(&id, reference + 1, sizeof id);
  const FieldDescriptor* f =
      FieldTable(id) == walk->tableId ? GetFieldDescriptor(walk->document, id) : nullptr;
  if (f == nullptr || f->formula != nullptr) {
    walk->whole = true;
    return 1;
  }
  if (std::find(walk->numbers->begin(), walk->numbers->end(), f->driverFieldNumber) == walk->numbers->end())
    walk->numbers->push_back(f->driverFieldNumber);
  return 0;
}

}  // namespace

void DeclareIdOnlyRowProducer(FoundRecordProc producer) {
  if (std::find(g_idOnly.begin(), g_idOnly.end(), producer) == g_idOnly.end()) g_idOnly.push_back(producer);
}

void LimitPassFields(ProducerScan* scan, PassFieldList* fields) {
  scan->fields = nullptr;
  fields->numbers.clear();
  const DocumentData* document = scan->values.document;
  const bool idOnly = std::find(g_idOnly.begin(), g_idOnly.end(), scan->rowProducer) != g_idOnly.end();
  if (document == nullptr || scan->rowProducer == nullptr || !idOnly || scan->target != nullptr ||
      (scan->joinPairs != nullptr && scan->joinPairs->count != 0))
    return;
  FieldWalk walk{document, scan->tableId, &fields->numbers, false};
  const auto context = reinterpret_cast<ExprContext>(&walk);
  if (scan->keys != nullptr) EXPRFINDFLDS(const_cast<ExprList*>(scan->keys), &AddReference, context);
  if (!walk.whole && scan->conditions != nullptr) {
    ForEachConditionField(scan->conditions, &AddReference, context);
  } else if (!walk.whole && scan->conditionSet != nullptr) {
    LockedConditionSet set(scan->conditionSet);
    if (set.get() == nullptr) return;
    ForEachConditionField(set.get(), &AddReference, context);
  }
  if (walk.whole) return;
  fields->list.count = static_cast<WORD>(fields->numbers.size());
  fields->list.fields = fields->numbers.data();
  scan->fields = &fields->list;
}

bool LimitKeyFields(const DocumentData* document, WORD tableId, const ExprList* keys, PassFieldList* fields) {
  fields->numbers.clear();
  if (document == nullptr || keys == nullptr) return false;
  FieldWalk walk{document, tableId, &fields->numbers, false};
  EXPRFINDFLDS(const_cast<ExprList*>(keys), &AddReference, reinterpret_cast<ExprContext>(&walk));
  if (walk.whole) return false;
  fields->list.count = static_cast<WORD>(fields->numbers.size());
  fields->list.fields = fields->numbers.data();
  return true;
}
