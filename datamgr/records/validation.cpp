#include "datamgr/records/validation.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/committing.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/fieldindexes.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/indexreaders.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memohandles.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/tableaccess.h"
#include "datamgr/records/viewstate.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "utils/memory.h"

namespace {

constexpr BYTE kBlankFlag = 0x80;
constexpr WORD kBooleanType = 5;
// The status of BuildFieldIndex for a field that can have no index of its own (a memo, a picture).
constexpr int kNoIndexPossible = -1;

bool IsBlank(const BYTE* value) {
  return (value[0] & kBlankFlag) != 0;
}

template <typename T>
int SignOf(T difference) {
  return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

template <typename T>
T Read(const BYTE* value) {
  T v{};
  std::memcpy(&v, value + 1, sizeof v);
  return v;
}

// The sign of (value - item) by the field's type; kNoOrder for a type without an order.
constexpr int kNoOrder = 2;
int CompareWithItem(const FieldDescriptor* f, const BYTE* value, const BYTE* item) {
  switch (f->type) {
    case EXPR_NUMBER:
      return SignOf(Read<double>(value) - Read<double>(item));
    case EXPR_TEXT:
      return SignOf(
          lstrcmpi(reinterpret_cast<const char*>(value + 1), reinterpret_cast<const char*>(item + 1)));
    case EXPR_DATE:
    case EXPR_TIME:
      return SignOf(static_cast<LONG>(Read<DWORD>(value) - Read<DWORD>(item)));
    case EXPR_BOOLEAN:
      return SignOf(static_cast<SHORT>(Read<WORD>(value) - Read<WORD>(item)));
    default:
      return kNoOrder;
  }
}

// Makes sure the field has an index, building a missing one: 0, or the build's code. A field that can
// have none answers 0 with its index number left 0.
int EnsureFieldIndex(FieldDescriptor* f, DWORD fieldId) {
  if (f->indexRequest.indexNumber != 0) return 0;
  const int status = BuildFieldIndex(&f->indexRequest, fieldId, kNoField, kIndexWhenNeeded);
  return status == kNoIndexPossible ? 0 : status;
}

// Whether another record holds the value in the field, through its index (built when missing, and
// built again once when the driver finds it gone): 1 or 0, or -1 with *failure the driver's code.
int InUseThroughIndex(DWORD fieldId, const BYTE* value, BYTE* record, SHORT* failure) {
  FieldDescriptor* f = GetFieldDescriptor(GetCurrentDocumentData(), fieldId);
  if (!f) return 0;
  for (int attempt = 0;; ++attempt) {
    const int built = EnsureFieldIndex(f, fieldId);
    if (built != 0) {
      *failure = static_cast<SHORT>(built);
      return -1;
    }
    // A field without an index never counts as in use.
    if (f->indexRequest.indexNumber == 0) return 0;
    SHORT refused = 0;
    const int inUse = ValueInUse(FieldNumber(fieldId), FieldTable(fieldId), value, record, &refused);
    if (refused == 0) return inUse;
    if (refused != kNoSuchIndex || attempt > 0) {
      *failure = refused;
      return -1;
    }
    f->indexRequest.indexNumber = 0;
  }
}

// The value converted into the type of the in-existing-field rule's field F, and whether a record of
// F's table holds it: 1, 0, or -1 with *failure.
int InExistingField(const FieldDescriptor* f, const BYTE* value, DWORD target, SHORT* failure) {
  const FieldDescriptor* into = GetFieldDescriptor(GetCurrentDocumentData(), target);
  if (!into) return 1;
  std::vector<BYTE> converted(into->valueSize + 1u, 0);
  const ExprValueDesc source{f->type, f->length, f->decimals};
  const ExprValueDesc goal{into->type, into->length, into->decimals};
  WORD status = 0;
  if (CONVERTVAL(&source, IsBlank(value) ? 1 : 0, value + 1, &goal, &status, converted.data() + 1) != 0 ||
      status != 0)
    return 0;
  converted[0] = static_cast<BYTE>(value[0] & kBlankFlag);
  return InUseThroughIndex(target, converted.data(), nullptr, failure);
}

// The validation formula's verdict for the record: true only for a yes/no formula that yields yes.
bool FormulaHolds(const FormulaRecordHead* formula, BYTE* record) {
  WORD type = 0;
  WORD size = 0;
  if (EXPRTYPE(FormulaCodeOf(formula), &type, &size) != 0 || type != kBooleanType) return false;
  BYTE result[2] = {};
  return EvaluateFormula(formula, record, result, sizeof result) && (result[0] | result[1]) != 0;
}

}  // namespace

int CheckRangeOrList(const TextList* list, const FieldDescriptor* f, const BYTE* value) {
  if (!list || !f || !value) return 1;
  const bool range = list->kind == kTextListRange;
  std::vector<BYTE> item(f->valueSize + 1u, 0);
  int below = 0;  // items the value lies below
  int above = 0;
  for (WORD i = 0; i < list->count; ++i) {
    std::memset(item.data(), 0, item.size());
    const char* text = TextListEntry(list, i);
    if (!text || GetDocumentParts().SetFieldFromText(item.data(), text, f, nullptr) != 0) return 0;
    int sign = 0;
    if (IsBlank(item.data())) {
      // A blank bound is open: the first lies below every value, the second above it.
      sign = IsBlank(value) ? 0 : i == 0 ? 1 : -1;
    } else if (IsBlank(value)) {
      sign = -1;  // a blank value sorts before every value
    } else {
      sign = CompareWithItem(f, value, item.data());
      if (sign == kNoOrder) return 0;
    }
    if (sign == 0) return 1;
    if (range && i < 2) (sign < 0 ? below : above) += 1;
  }
  if (!range) return 0;
  // Inside when the value lies above one bound and below the other, whichever order they come in.
  return below < 2 && above < 2 ? 1 : 0;
}

WORD ValidateFieldValue(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record, SHORT* failure) {
  SHORT ignored = 0;
  if (!failure) failure = &ignored;
  *failure = 0;
  DocumentData* d = GetCurrentDocumentData();
  const DWORD fieldId = MakeFieldId(tableId, fieldNumber);
  FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  const ValidationOptions* v = f ? FieldValidation(f) : nullptr;
  if (!v || !value) return 0;
  if (v->required && IsBlank(value)) return kValueRequired;
  if (v->unique && InUseThroughIndex(fieldId, value, record, failure) != 0) return kValueNotUnique;
  if (!CheckRangeOrList(ValidationRange(v), f, value)) return kValueOutOfRange;
  if (!CheckRangeOrList(ValidationValueList(v), f, value)) return kValueNotInList;
  if (v->existingField && InExistingField(f, value, v->existingField, failure) != 1) return kValueNotInField;
  const FormulaRecordHead* formula = ValidationFormula(v);
  if (formula && record && !FormulaHolds(formula, record)) return kValueInvalid;
  return 0;
}

int ValidateTableFields(const BYTE* image, WORD tableId, BYTE* record, ErrorInfo* error) {
  DocumentData* d = GetCurrentDocumentData();
  const TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!t || !image) return 1;
  // The installed check, which is this file's unless a caller put its own in its place.
  RecordServices& services = GetRecordServices();
  for (WORD i = 0; i < t->fieldCount; ++i) {
    const FieldDescriptor& f = t->fields[i];
    if (!f.validation) continue;
    SHORT failure = 0;
    const WORD message = services.ValidateFieldValue(static_cast<WORD>(i + 1), tableId, image + f.valueOffset,
                                                     record, &failure);
    if (message == 0) continue;
    if (error) {
      error->code = failure != 0 ? failure : static_cast<SHORT>(message);
      error->messageId = failure != 0 ? 0 : message;
      error->document = d;
      error->fieldId = MakeFieldId(tableId, static_cast<WORD>(i + 1));
      error->tableId = tableId;
      error->name = f.name;
    }
    return 0;
  }
  return 1;
}

namespace {

// The longest text a formula stores into a memo field.
constexpr WORD kMemoResultRoom = 255;
// Bits of the out flags the edit steps fill: the record refused, the record changed.
constexpr WORD kEditRefused = 0x0001;
constexpr WORD kEditChanged = 0x0002;

// The formula's result converted into the target slot (room for the field's value, or for a memo
// the text of kMemoResultRoom characters): 0, or the message id of a conversion that failed (the
// slot then blank).
WORD ConvertResult(const FormulaRecordHead* formula, const BYTE* result, const FieldDescriptor* f,
                   BYTE* target, WORD targetRoom) {
  std::memset(target, 0, targetRoom);
  target[0] = kBlankFlag;
  if (IsBlank(result)) return 0;
  std::vector<char> memoText;
  const BYTE* value = result + 1;
  ExprValueDesc source{formula->resultType, formula->resultLength, static_cast<WORD>(kFreeDecimals)};
  if (formula->resultType == EXPR_MEMO) {
    // A memo result is a text in a block of its own: it goes on as that text, cut to what fits.
    const WORD number = static_cast<WORD>(result[1] | result[2] << 8);
    HGLOBAL block = MemoHandleOf(number);
    const auto* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    const DWORD length = text ? strnlen(text, GlobalSize(block)) : 0;
    memoText.assign(text, text + (length < kMemoResultRoom ? length : kMemoResultRoom));
    memoText.push_back('\0');
    if (block) GlobalUnlock(block);
    ReleaseMemoHandle(number);
    value = reinterpret_cast<const BYTE*>(memoText.data());
    source = ExprValueDesc{EXPR_TEXT, static_cast<WORD>(memoText.size()), 0};
  }
  const bool memo = f->type == EXPR_MEMO;
  if (memo && source.type == EXPR_TEXT) {
    // A text goes into a memo as it is, cut to the room a formula's memo result has.
    const auto* text = reinterpret_cast<const char*>(value);
    const size_t length = strnlen(text, source.length);
    std::memcpy(target + 1, text, length < kMemoResultRoom ? length : kMemoResultRoom);
    target[0] = 0;
    return 0;
  }
  const ExprValueDesc goal{memo ? WORD{EXPR_TEXT} : f->type, memo ? kMemoResultRoom : f->length, f->decimals};
  WORD status = 0;
  if (CONVERTVAL(&source, 0, value, &goal, &status, target + 1) != 0 || status != 0) {
    std::memset(target, 0, targetRoom);
    target[0] = kBlankFlag;
    return 0;
  }
  target[0] = 0;
  if (f->type != EXPR_NUMBER) return 0;
  // A number goes through its text, so that it is cut to the field's form.
  char text[kMemoResultRoom + 1];
  GetRecordServices().FormatFieldValue(text, sizeof text, target, f);
  const WORD message = GetDocumentParts().SetFieldFromText(target, text, f, nullptr);
  if (message != 0) {
    std::memset(target, 0, targetRoom);
    target[0] = kBlankFlag;
  }
  return message;
}

// Whether the view's edit holds a record being edited: a table with its pending part.
bool EditPending(const DocumentData* d) {
  const BYTE* flags = GetEditTableFlags();
  for (WORD i = 0; flags && i < d->tableCount; ++i) {
    if (flags[i] & kEditTablePending) return true;
  }
  return false;
}

// Stores a memo field's text (blank: clears it) through the view's memo store: 0 or 32800.
WORD StoreMemoText(DWORD fieldId, BYTE* record, const BYTE* target) {
  const auto* text = reinterpret_cast<const char*>(target + 1);
  const DWORD length = IsBlank(target) ? 0 : static_cast<DWORD>(std::strlen(text));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
  void* to = block ? GlobalLock(block) : nullptr;
  if (!to) {
    if (block) GlobalFree(block);
    return kFormulaNoMemory;
  }
  std::memcpy(to, text, length);
  GlobalUnlock(block);
  // A blank value clears the memo; the store keeps the block only when it took a text.
  const int stored =
      GetRecordServices().StoreMemoFieldValue(fieldId, record, length ? block : nullptr, length);
  if (!stored || !length) GlobalFree(block);
  return 0;
}

}  // namespace

WORD SetFieldToFormula(BYTE* record, DWORD fieldId, const FormulaRecordHead* formula, BOOL* changed) {
  ViewState* view = GetCurrentViewState();
  DocumentData* d = GetCurrentDocumentData();
  FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
  const WORD t = FieldTable(fieldId);
  if (!view || !record || !formula || !f || !DocumentTable(d, t)) return 0;
  if ((view->layoutFlags & kViewLayoutNoFormulaStores) || f->type == kPictureFieldType) return 0;
  RecordServices& services = GetRecordServices();

  services.ClearFieldChangeMarks();
  if (GetRecordSlice(record, d, t)[0] == kSliceNotRead) ReadJoinedSlice(record, t);
  const bool hadEdit = EditPending(d);
  // The record taken for editing: each table of the join tree gets its pending part.
  WORD outFlags = 0;
  BYTE* slice = nullptr;
  BYTE* pending = nullptr;
  BYTE* flag = nullptr;
  TableEditContext context{record, &outFlags, 0};
  if (!GetEditBufferSlice(t, &slice, &pending, &flag) || !(*flag & kEditTablePending)) {
    WalkJoinTree(GetViewRootTable(view), 0, &BeginTableEdit, &context);
    if (!GetEditBufferSlice(t, &slice, &pending, &flag) || !(*flag & kEditTablePending)) return 1;
  }

  const WORD room = static_cast<WORD>((f->type == EXPR_MEMO ? kMemoResultRoom + 1u : f->valueSize) + 1u);
  // The scratch block: the formula's result, then the value made of it.
  auto* scratch = static_cast<BYTE*>(AllocGlobalBlock(formula->resultLength + 1u + room));
  WORD answer = scratch ? WORD{0} : WORD{kFormulaNoMemory};
  BYTE* target = scratch ? scratch + formula->resultLength + 1 : nullptr;
  if (scratch) {
    std::memset(scratch, 0, formula->resultLength + 1u);
    if (!EvaluateFormula(formula, record, scratch + 1, formula->resultLength)) scratch[0] = kBlankFlag;
    answer = ConvertResult(formula, scratch, f, target, room);
  }
  if (answer == 0 && f->type == EXPR_MEMO) {
    answer = StoreMemoText(fieldId, record, target);
  } else if (answer == 0) {
    answer = ValidateFieldValue(FieldNumber(fieldId), t, target, record);
    BYTE* slot = pending + f->valueOffset;
    if (answer == 0 && std::memcmp(slot, target, f->valueSize + 1u) != 0) {
      std::vector<BYTE> before(slot, slot + f->valueSize + 1u);
      std::memcpy(slot, target, f->valueSize + 1u);
      *flag |= kEditTableChanged;
      f->marks |= kMarksEntered;
      // A join field's change may move the record to another partner: asked first, and put back when
      // it does not stand.
      if (!services.ConfirmJoinFieldChange(record, t, nullptr, &outFlags)) {
        if (BYTE* area = GetEditPendingArea(t))
          std::memcpy(area + f->valueOffset, before.data(), before.size());
      }
    }
  }
  FreeGlobalBlock(scratch);

  const BYTE* flags = GetEditTableFlags();
  if (flags && flags[d->tableCount + 1] && GetPendingEditRecord()) {
    if (changed) *changed = TRUE;
    CopyRecordBody(record, GetPendingEditRecord(), d);
  }
  if (!hadEdit) {
    if (answer == 0)
      WriteEditedRecord(&outFlags);
    else
      DiscardRecordChanges(record, &outFlags);
  }
  if (outFlags & kEditRefused) return 1;
  if ((outFlags & kEditChanged) && changed) *changed = TRUE;
  return answer;
}
