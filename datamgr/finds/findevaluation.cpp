/*
 * Decides whether a record meets a find's conditions, working up from single values to whole
 * condition sets. ComputeOperandValue and the field value helpers bring both sides of a condition
 * into one form, a flag byte followed by the value, and TestFindCondition compares them.
 * EvaluateConditionList and TestAlternativeOnKey walk the conditions' links over those tests,
 * while TestAllRequests tries the requests one after another across their tables. Formula results
 * and memos land in buffers that are reused from test to test, so a value pointer is good only
 * until the next evaluation or memo read. Answers are 1 or 0, and failures travel up in the same
 * int.
 */
#include "datamgr/finds/findevaluation.h"

#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fieldcallbacks.h"
#include "datamgr/records/formulaeval.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "kernel/memory.h"
#include "utils/status.h"

namespace {

constexpr BYTE kBlank = 0x80;
// Room added behind a memo when the buffer grows, and the buffer a blank memo gets at the least.
constexpr DWORD kMemoGrowthSlack = 512;
constexpr DWORD kBlankMemoBuffer = 512;
// A value's text form for the text comparisons: 255 characters, the flag byte and the zero.
constexpr WORD kValueTextWidth = 255;
// Passed as the decimals where no field descriptor supplies a count, as for operands and formula
// results.
constexpr WORD kFreeDecimals = 0xFFFF;

DocumentData* DocumentOf(const FindTestContext& scan) {
  return scan.document ? scan.document : GetCurrentDocumentData();
}

// Fields of these two tables have no slot in the record buffers; their values are evaluated from a
// formula.
bool IsComputedTable(WORD tableId) {
  return tableId == kCalcTableId || tableId == kSummaryKeyTable;
}

bool IsTextType(WORD type) {
  return type == EXPR_TEXT || type == EXPR_MEMO;
}

// The mark sits on the first operand but stands for the whole condition, a range's second operand
// included.
bool IsCovered(const FindCondition* c) {
  return c->first.doneByIndex == kOperandDoneByIndex;
}

bool EndsRequest(WORD link) {
  return link == kLinkEndOfRequest || link == kLinkEndOfTable;
}

// The memo buffer: a locked moveable block whose address the scan keeps.
bool ResizeMemoBuffer(BYTE** buffer, DWORD* size, DWORD bytes) {
  HGLOBAL block = *buffer ? GlobalHandle(*buffer) : nullptr;
  if (block) {
    // The block is unlocked for the resize so that it can move; the lock that follows gives the
    // address the scan keeps.
    GlobalUnlock(block);
    HGLOBAL grown = GlobalReAlloc(block, bytes, GMEM_MOVEABLE);
    if (grown) block = grown;
    *buffer = static_cast<BYTE*>(GlobalLock(block));
    if (!grown) return false;
  } else {
    block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return false;
    *buffer = static_cast<BYTE*>(GlobalLock(block));
    if (!*buffer) {
      GlobalFree(block);
      return false;
    }
  }
  *size = bytes;
  return *buffer != nullptr;
}

// A first buffer: the full size, halved while memory is short.
bool AllocateMemoBuffer(BYTE** buffer, DWORD* size) {
  for (DWORD bytes = kFindMemoBufferSize; bytes >= kFindMemoBufferLeast; bytes /= 2) {
    if (ResizeMemoBuffer(buffer, size, bytes)) return true;
  }
  return false;
}

// Copies a memo a value procedure handed over into the memo buffer behind its flag byte.
int StoreMemoText(const ExprMemoValue& memo, WORD blank, const FindTestContext& scan) {
  const DWORD length = blank || !memo.text ? 0 : memo.length;
  // Two bytes beyond the text: the flag byte in front and the zero behind. A text of 10 characters
  // needs 12 bytes, and a buffer too small for it is made 524 bytes long, so slightly longer memos
  // that follow fit without another resize.
  const DWORD need = length + 2;
  if ((!*scan.memoBuffer || *scan.memoSize < need) &&
      !ResizeMemoBuffer(scan.memoBuffer, scan.memoSize, need + kMemoGrowthSlack))
    return kOutOfMemory;
  BYTE* to = *scan.memoBuffer;
  // A missing text counts as blank even when the procedure did not say so.
  to[0] = blank || !memo.text ? kBlank : 0;
  if (length) std::memcpy(to + 1, memo.text, length);
  to[1 + length] = 0;
  return 0;
}

// EXPREVAL's status; with no value procedure the values come from the record buffers through
// FetchScanFieldValue, and a memo that could not be read on the way is put in *readFailure.
SHORT Evaluate(const FormulaCode* code, EvalResult* result, const FindTestContext& scan, int* readFailure) {
  *readFailure = 0;
  // With a value procedure the scan's memo buffer is not handed to the evaluation, and
  // *readFailure stays 0.
  if (scan.value) return EXPREVAL(code, result, scan.value, nullptr, scan.context);
  ScanValueContext context{DocumentOf(scan), scan.buffers, *scan.memoBuffer, *scan.memoSize};
  context.position = scan.position;
  const SHORT status =
      EXPREVAL(code, result, &FetchScanFieldValue, nullptr, reinterpret_cast<ExprContext>(&context));
  // The buffer may have grown; the scan keeps it.
  *scan.memoBuffer = context.memoBuffer;
  *scan.memoSize = context.memoRoom;
  *readFailure = context.memoFailure;
  return status;
}

// The bytes a result takes behind its flag byte (a text's zero counted).
DWORD ResultLength(const EvalResult& r) {
  return IsTextType(r.type) ? r.length + 1u : r.length;
}

// A calculated field's or summary key's value, evaluated into the set's calculated-value buffer
// (*value null when there is no buffer): 0, or a memo read's failure.
int ComputedFieldValue(BYTE* set, const FieldDescriptor* f, const FindTestContext& scan, const BYTE** value) {
  *value = nullptr;
  HGLOBAL handle = GlobalHandle(set);
  DWORD size = 0;
  BYTE* buffer = GetCalcValueBuffer(handle, &size);
  // The formula's declared result length plus the flag byte and a closing zero; a field without a
  // formula needs just the two bytes of a blank value.
  const DWORD want = f->formula ? f->formula->resultLength + 2u : 2u;
  if (!buffer || size < want) {
    if (EnsureCalcValueBuffer(handle, want) != 0) return 0;
    buffer = GetCalcValueBuffer(handle, &size);
    if (!buffer || size < 2) return 0;
  }
  buffer[0] = kBlank;
  buffer[1] = 0;
  *value = buffer;
  if (!f->formula) return 0;
  EvalResult r{};
  int readFailure = 0;
  const SHORT status = Evaluate(FormulaCodeOf(f->formula), &r, scan, &readFailure);
  if (readFailure != 0) return readFailure;
  if (status != 0 || r.blank) return 0;
  // The actual result can be longer than the declared length, so the size is checked again before
  // the copy.
  if (size < r.length + 2u) {
    // Growing the buffer leaves the library's result where it is.
    if (EnsureCalcValueBuffer(handle, r.length + 2u) != 0) return 0;
    buffer = GetCalcValueBuffer(handle, &size);
    *value = buffer;
    if (!buffer || size < r.length + 2u) {
      *value = nullptr;
      return 0;
    }
  }
  buffer[0] = 0;
  if (r.length && r.address) std::memcpy(buffer + 1, r.address, r.length);
  buffer[1 + r.length] = 0;
  return 0;
}

// A table field's value asked of the value procedure, into room (a value slot) or, for a memo, the
// memo buffer.
int ProcedureFieldValue(const FieldDescriptor* f, DWORD fieldId, const FindTestContext& scan, BYTE* room,
                        WORD roomSize, const BYTE** value) {
  // Blank until the procedure says otherwise; a procedure that returns an error is treated as
  // having given a blank value.
  WORD blank = 1;
  if (f->type == EXPR_MEMO) {
    ExprMemoValue memo{};
    if (scan.value(fieldId, &memo, &blank, scan.context) != 0) blank = 1;
    const int status = StoreMemoText(memo, blank, scan);
    if (status != 0) return status;
    *value = *scan.memoBuffer;
    return 0;
  }
  *value = room;
  room[0] = kBlank;
  // Size 0 sends picture fields down the blank path, as does a value that would not fit the room
  // with its flag byte.
  const WORD size = f->type == kPictureFieldType ? 0 : FieldValueSize(f->type, f->length);
  if (size == 0 || size + 1u > roomSize) return 0;
  std::memset(room, 0, size + 1u);
  // The procedure gets the address of this pointer, so it can either write the value into the room
  // or redirect the pointer to storage of its own.
  BYTE* to = room + 1;
  if (scan.value(fieldId, &to, &blank, scan.context) != 0 || blank || !to) {
    room[0] = kBlank;
    return 0;
  }
  if (to != room + 1) {
    // The procedure pointed at a value of its own.
    const size_t n = f->type == EXPR_TEXT ? strnlen(reinterpret_cast<LPCSTR>(to), size - 1u) : size;
    std::memcpy(room + 1, to, n);
  }
  if (f->type == EXPR_TEXT) room[size] = 0;
  return 0;
}

// The value under test of the condition's field and its type: 0, or a memo read's failure.
int FieldValue(BYTE* set, const FindCondition* c, const FindTestContext& scan, const BYTE* keyValue,
               BYTE* room, WORD roomSize, const BYTE** value, WORD* type) {
  static const BYTE kBlankValue[2] = {kBlank, 0};
  *value = kBlankValue;
  // Conditions count fields from 0 and field ids from 1, hence the + 1: field index 0 becomes
  // field number 1 of the table.
  const DWORD fieldId = MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1u));
  const FieldDescriptor* f = GetFieldDescriptor(DocumentOf(scan), fieldId);
  *type = f ? f->type : c->first.kind;
  if (!f) return 0;
  if (IsComputedTable(c->tableId)) {
    if (keyValue) {
      *value = keyValue;
      return 0;
    }
    const BYTE* computed = nullptr;
    const int status = ComputedFieldValue(set, f, scan, &computed);
    if (computed) *value = computed;
    return status;
  }
  if (keyValue) {
    *value = keyValue;
    return 0;
  }
  if (scan.value) return ProcedureFieldValue(f, fieldId, scan, room, roomSize, value);
  const BYTE* slot = LocateRecordBufferValue(scan.buffers, c->tableId, c->fieldIndex);
  if (!slot) return 0;
  if (f->type != EXPR_MEMO) {
    *value = slot;
    return 0;
  }
  // A memo's slot holds a reference rather than the text, so the text is fetched into the scan's
  // memo buffer, where the next memo read overwrites it.
  DWORD length = 0;
  const int status = ReadMemoForFind(c->tableId, scan.position, c->fieldIndex, slot, scan.memoBuffer,
                                     scan.memoSize, &length, TRUE);
  if (status != 0) return status;
  *value = *scan.memoBuffer;
  return 0;
}

// A value's text form for begins-with, sounds-like and patterns: texts and memos as they are, other
// values converted (a failure giving a blank text).
const BYTE* AsText(const BYTE* value, WORD type, const FieldDescriptor* f, BYTE* text) {
  if (IsTextType(type)) return value;
  text[0] = kBlank;
  text[1] = 0;
  if (value[0] & kBlank) return text;
  const ExprValueDesc source{type, f ? f->length : WORD{0}, f ? f->decimals : kFreeDecimals};
  const ExprValueDesc target{EXPR_TEXT, kValueTextWidth, 0};
  WORD status = 0;
  CONVERTVAL(&source, 0, value + 1, &target, &status, text + 1);
  if (status == 0) text[0] = 0;
  return text;
}

// Blank values become an empty string, so the text routines get a valid pointer; callers that must
// tell blank from empty look at the flag byte as well.
LPCSTR TextOf(const BYTE* value) {
  return (value[0] & kBlank) ? "" : reinterpret_cast<LPCSTR>(value + 1);
}

// The comparison's value type: memos compare as texts.
WORD CompareType(WORD type) {
  return type == EXPR_MEMO ? WORD{EXPR_TEXT} : type;
}

}  // namespace

BYTE* LocateRecordBufferValue(RecordBufferList* buffers, WORD tableId, WORD fieldIndex) {
  return buffers ? LocateBufferedFieldValue(buffers, tableId, fieldIndex) : nullptr;
}

int ReadMemoForFind(WORD tableId, DWORD position, WORD fieldIndex, const BYTE* reference, BYTE** memoBuffer,
                    DWORD* memoSize, DWORD* length, BOOL withFlag) {
  *length = 0;
  const DWORD flag = withFlag ? 1 : 0;
  // A blank reference needs no driver call. Without a flag byte *length is the whole answer and
  // the buffer is left untouched, even if it is null.
  if (!reference || (reference[0] & kBlank)) {
    if (!withFlag) return 0;
    if ((!*memoBuffer || *memoSize < 16) && !ResizeMemoBuffer(memoBuffer, memoSize, kBlankMemoBuffer))
      return kOutOfMemory;
    (*memoBuffer)[0] = kBlank;
    (*memoBuffer)[1] = 0;
    return 0;
  }
  // The table is looked up in the current document, not in a document named by the scan.
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), tableId);
  if (!t || fieldIndex >= t->fieldCount || !t->openTable) return kFindMemoUnreadable;
  if (!*memoBuffer && !AllocateMemoBuffer(memoBuffer, memoSize)) return kOutOfMemory;
  const FieldDescriptor& f = t->fields[fieldIndex];
  // The driver may write through the reference (its read state); the record keeps its own.
  BYTE slot[16] = {};
  // The copy takes the flag byte and the stored value, cut to the 16 bytes of the local slot.
  std::memcpy(slot, reference, f.valueSize + 1u < sizeof slot ? f.valueSize + 1u : sizeof slot);
  const DWORD at = position;
  BYTE state[kMemoRecordStateSize] = {};
  DWORD total = 0;
  // One byte is kept for the zero behind the text.
  DWORD count = *memoSize - flag - 1;
  SHORT status =
      CallReadMemo(t->openTable, &at, f.driverFieldNumber, slot, &count, *memoBuffer + flag, &total, state);
  // The driver reports the memo's full length in total, so a memo that did not fit is read a
  // second time in full. With a flag byte and 32768 bytes of buffer the first call may fill 32766;
  // a memo of 40000 makes the buffer 40513 bytes long, leaving 40511 for the second call.
  if (status == 0 && total > *memoSize - flag - 1) {
    if (!ResizeMemoBuffer(memoBuffer, memoSize, total + flag + kMemoGrowthSlack)) return kOutOfMemory;
    count = *memoSize - flag - 1;
    status =
        CallReadMemo(t->openTable, &at, f.driverFieldNumber, slot, &count, *memoBuffer + flag, &total, state);
  }
  if (status != 0) return status;
  // Keeps the count within the buffer whatever the driver returned, so that the closing zero
  // written below stays inside it.
  if (count > *memoSize - flag - 1) count = *memoSize - flag - 1;
  // A text may come with its terminator.
  while (count && (*memoBuffer)[flag + count - 1] == 0) --count;
  (*memoBuffer)[flag + count] = 0;
  if (withFlag) (*memoBuffer)[0] = 0;
  *length = count;
  return 0;
}

// The block is found again from its locked address. Clearing pointer and size makes a second call
// harmless and lets the next memo read start with a new buffer.
void FreeFindMemoBuffer(BYTE** memoBuffer, DWORD* memoSize) {
  if (*memoBuffer) {
    HGLOBAL block = GlobalHandle(*memoBuffer);
    GlobalUnlock(block);
    GlobalFree(block);
  }
  *memoBuffer = nullptr;
  *memoSize = 0;
}

int SoundsAlike(const BYTE* fieldValue, const BYTE* operandValue) {
  const bool fieldBlank = (fieldValue[0] & kBlank) != 0;
  const bool operandBlank = (operandValue[0] & kBlank) != 0;
  // Blanks are settled before any coding: two blanks match, while a blank and a text do not, even
  // if the text is empty.
  if (fieldBlank || operandBlank) return fieldBlank && operandBlank ? 1 : 0;
  LPCSTR a = TextOf(fieldValue);
  LPCSTR b = TextOf(operandValue);
  // Each letter gives at most two code characters.
  std::string codeA(2 * std::strlen(a) + 2, '\0');
  std::string codeB(2 * std::strlen(b) + 2, '\0');
  const WORD lengthA = MAKESOUND(a, codeA.data());
  const WORD lengthB = MAKESOUND(b, codeB.data());
  return lengthA == lengthB && std::memcmp(codeA.data(), codeB.data(), lengthA) == 0 ? 1 : 0;
}

int ComputeOperandValue(BYTE* set, const ConditionOperand* operand, const FindTestContext& scan,
                        const BYTE** value, BYTE* buffer, WORD bufferSize, WORD* valueType) {
  // Stored texts are used in place in the set, so this pointer is valid while the set stays
  // locked. Memo operands are reported as text too.
  if (operand->kind == kOperandText || operand->kind == kOperandMemo) {
    *value = set + OperandOffset(*operand);
    *valueType = EXPR_TEXT;
    return 0;
  }
  // A plain value is stored inside the operand itself, its flags byte serving as the flag byte of
  // the key value.
  if (operand->kind != kOperandFormula) {
    *value = &operand->flags;
    *valueType = operand->kind;
    return 0;
  }
  // The formula's record holds the expected result type at offset 6 and the code behind its
  // prefix. The blank value is set up first, so the early returns below need no cleanup.
  const BYTE* record = set + OperandOffset(*operand);
  const WORD expected = ReadLE16(record + 6);
  const FormulaCode* code = record + kFindFormulaPrefixSize;
  *valueType = expected;
  buffer[0] = kBlank;
  buffer[1] = 0;
  *value = buffer;
  HGLOBAL handle = GlobalHandle(set);
  EvalResult r{};
  int readFailure = 0;
  SHORT status = Evaluate(code, &r, scan, &readFailure);
  if (readFailure != 0) return readFailure;
  if (status != 0) return 0;
  DWORD size = 0;
  BYTE* work = GetFormulaWorkBuffer(handle, &size);
  if (!work || ResultLength(r) + 1 > size) {
    // The result's address lasts only until the next call of the library: grown, evaluate again.
    if (EnsureFormulaWorkBuffer(handle, ResultLength(r) + 2) != 0) return 0;
    work = GetFormulaWorkBuffer(handle, &size);
    if (!work) return 0;
    status = Evaluate(code, &r, scan, &readFailure);
    if (readFailure != 0) return readFailure;
    if (status != 0 || ResultLength(r) + 1 > size) return 0;
  }
  work[0] = r.blank ? kBlank : 0;
  if (!r.blank && r.length && r.address) std::memcpy(work + 1, r.address, r.length);
  work[1 + (r.blank ? 0 : r.length)] = 0;
  // A result of the expected type is returned straight from the work buffer, with text and memo
  // counting as the same type. Otherwise it is converted from there into the caller's buffer,
  // which stays blank if the conversion fails.
  if (r.type == expected || (IsTextType(r.type) && IsTextType(expected))) {
    *value = work;
    return 0;
  }
  if (r.blank) return 0;
  const ExprValueDesc source{r.type, r.length, kFreeDecimals};
  // Two bytes of the buffer are kept for the flag and a closing zero, so a buffer of 4096 bytes
  // takes a converted text of up to 4094.
  const ExprValueDesc target{expected, static_cast<WORD>(bufferSize - 2), kFreeDecimals};
  WORD converted = 0;
  CONVERTVAL(&source, 0, work + 1, &target, &converted, buffer + 1);
  if (converted == 0) buffer[0] = 0;
  return 0;
}

int TestFindCondition(BYTE* set, const FindCondition* c, const FindTestContext& scan, const BYTE* keyValue) {
  // A condition whose field vanished narrows nothing.
  if (c->type == kConditionInactive) return 1;
  if (c->type >= kConditionTypeLimit) return kUnknownConditionType;
  BYTE operandRoom[kOperandConvertRoom];
  const BYTE* operand = nullptr;
  WORD operandType = 0;
  // The operand comes before the field because evaluating its formula may refill or move the memo
  // buffer, which is where the value of a memo field is then placed.
  int status =
      ComputeOperandValue(set, &c->first, scan, &operand, operandRoom, sizeof operandRoom, &operandType);
  if (status != 0) return status;
  if (c->type == kConditionFormula) {
    // A formula condition has no field to compare: its first operand must come out as a boolean
    // that is neither blank nor zero.
    return !(operand[0] & kBlank) && operandType == EXPR_BOOLEAN && ReadLE16(operand + 1) != 0 ? 1 : 0;
  }
  BYTE fieldRoom[kFieldValueRoom + 2];
  const BYTE* field = nullptr;
  WORD fieldType = 0;
  status = FieldValue(set, c, scan, keyValue, fieldRoom, sizeof fieldRoom, &field, &fieldType);
  if (status != 0) return status;
  const WORD caseFlag = c->caseFlag;
  // The operand's type, not the field's, decides how the two values are compared.
  const WORD compareType = CompareType(operandType);
  switch (c->type) {
    case kConditionAtLeast:
      return CMPVALUES(field, operand, compareType, caseFlag) >= 0 ? 1 : 0;
    case kConditionGreater:
      return CMPVALUES(field, operand, compareType, caseFlag) > 0 ? 1 : 0;
    case kConditionAtMost:
      return CMPVALUES(field, operand, compareType, caseFlag) <= 0 ? 1 : 0;
    case kConditionLess:
      return CMPVALUES(field, operand, compareType, caseFlag) < 0 ? 1 : 0;
    case kConditionEqual:
      return CMPVALUES(field, operand, compareType, caseFlag) == 0 ? 1 : 0;
    case kConditionNotEqual:
      return CMPVALUES(field, operand, compareType, caseFlag) != 0 ? 1 : 0;
    case kConditionRange: {
      // The lower bound is settled first: for 5...9 a value of 3 is rejected without evaluating
      // the second operand. Both bounds are inclusive, so 5 and 9 match. The second operand's
      // formula may also overwrite the work buffer that operand points into.
      if (CMPVALUES(field, operand, compareType, caseFlag) < 0) return 0;
      BYTE upperRoom[kOperandConvertRoom];
      const BYTE* upper = nullptr;
      WORD upperType = 0;
      status = ComputeOperandValue(set, &c->second, scan, &upper, upperRoom, sizeof upperRoom, &upperType);
      if (status != 0) return status;
      return CMPVALUES(field, upper, CompareType(upperType), caseFlag) <= 0 ? 1 : 0;
    }
    default:
      break;
  }
  // The remaining types compare texts, so a number or date is converted first; the field's
  // descriptor supplies its length and decimals.
  const FieldDescriptor* f =
      GetFieldDescriptor(DocumentOf(scan), MakeFieldId(c->tableId, static_cast<WORD>(c->fieldIndex + 1u)));
  BYTE fieldText[kValueTextWidth + 2];
  BYTE operandText[kValueTextWidth + 2];
  const BYTE* text = AsText(field, fieldType, f, fieldText);
  const BYTE* wanted = AsText(operand, operandType, nullptr, operandText);
  switch (c->type) {
    case kConditionBeginsWith:
      return CMPPREFIX(TextOf(wanted), wanted[0] & kBlank, TextOf(text), text[0] & kBlank, caseFlag, 0) ? 1
                                                                                                        : 0;
    case kConditionSoundsLike:
      return SoundsAlike(text, wanted);
    // The pattern match is what is left of the types below kConditionTypeLimit, so a new type
    // needs a case of its own above or it will be tested as a pattern.
    default:
      return CMPLIKE(TextOf(text), TextOf(wanted)) ? 1 : 0;
  }
}

// And binds tighter than or, a field's alternatives form a group, and a request needs each of its
// groups to hold. Take A >= 1 and A <= 5, or A = 9, next field B = 2, at indexes 0 to 3. A = 3
// passes 0 and 1, skips 2 and goes on to 3; A = 9 fails at 1, passes 2 and goes on to 3; A = 7
// fails at 2, which ends the request.
int EvaluateConditionList(BYTE* set, WORD first, BOOL skipCovered, BOOL moreRequests,
                          const FindTestContext& scan) {
  const WORD count = ConditionCount(set);
  WORD i = first;
  while (i < count) {
    const FindCondition* c = ConditionAt(set, i);
    // A condition an index guarantees holds without a test.
    int held = 1;
    if (!(skipCovered && IsCovered(c))) {
      held = TestFindCondition(set, c, scan, nullptr);
      if (held < 0) return held;
    }
    if (held) {
      if (c->link == kLinkAnd) {
        ++i;
        continue;
      }
      // The field's group holds: its remaining alternatives need no test.
      while (c->link != kLinkNextField && !EndsRequest(c->link) && i + 1 < count) c = ConditionAt(set, ++i);
      if (EndsRequest(c->link)) return 1;
      if (c->link != kLinkNextField) return kConditionSetDamaged;
      ++i;
      continue;
    }
    while (c->link == kLinkAnd && i + 1 < count) c = ConditionAt(set, ++i);
    if (c->link == kLinkOr) {
      ++i;
      continue;
    }
    // The field's last alternative has failed, and with it the request. The walk goes on behind
    // the end of this request if later ones may be tried; an end-of-table link means there are
    // none.
    if (!moreRequests) return 0;
    while (!EndsRequest(c->link) && i + 1 < count) c = ConditionAt(set, ++i);
    if (c->link != kLinkEndOfRequest) return 0;
    ++i;
  }
  // Running off the end means the last condition carried no closing link, so the set is reported
  // as damaged instead of being counted as a match.
  return kConditionSetDamaged;
}

// Stops at the first link other than and, so the caller has to try further alternatives itself,
// each from its own first condition. The key value stands in for the field of each condition
// tested, which therefore has to be the indexed field.
int TestAlternativeOnKey(BYTE* set, WORD first, const BYTE* keyValue, const FindTestContext& scan) {
  const WORD count = ConditionCount(set);
  for (WORD i = first; i < count; ++i) {
    const FindCondition* c = ConditionAt(set, i);
    if (!IsCovered(c)) {
      const int held = TestFindCondition(set, c, scan, keyValue);
      if (held <= 0) return held;
    }
    if (c->link != kLinkAnd) return 1;
  }
  return kConditionSetDamaged;
}

int TestAllRequests(HGLOBAL set, FieldValueProc value, ExprContext context, BOOL* matched,
                    BOOL skipMainTable) {
  *matched = FALSE;
  auto* base = static_cast<BYTE*>(GlobalLock(set));
  if (!base) return kOutOfMemory;
  const WORD requests = ReadLE16(base + kSetRequestCount);
  const WORD mainTable = skipMainTable ? GetViewRootTable(GetCurrentViewState()) : kNoTable;
  BYTE* memoBuffer = nullptr;
  DWORD memoSize = 0;
  // There are no record buffers and the position is 0: field values have to come from the
  // procedure. The memo buffer lives for this one call and is freed before the return.
  const FindTestContext scan{nullptr, nullptr, value, context, &memoBuffer, &memoSize, 0};
  int status = 0;
  // Requests are alternatives, so the first that holds ends the loop, and so does a failure. A
  // failure also clears holds, so it cannot be taken for a match.
  for (WORD r = 0; r < requests && !*matched && status == 0; ++r) {
    bool holds = true;
    for (WORD n = 0; holds; ++n) {
      const WORD table = GetFindTableId(base, n);
      if (table == kNoConditionTable) break;
      // Passed-over tables, and tables without conditions in the request, leave holds as it is. A
      // request with conditions on the main table alone therefore matches when that table is
      // skipped.
      if (skipMainTable && table == mainTable) continue;
      const FindCondition* c = GetConditionEntry(base, r, table);
      if (!c) continue;
      // The evaluator works with indexes, so the entry's address is turned back into its position
      // in the condition array.
      const auto first = static_cast<WORD>(c - ConditionAt(base, 0));
      const int held = EvaluateConditionList(base, first, FALSE, FALSE, scan);
      if (held < 0) status = held;
      holds = held > 0;
    }
    if (holds && status == 0) *matched = TRUE;
  }
  FreeFindMemoBuffer(&memoBuffer, &memoSize);
  GlobalUnlock(set);
  return status;
}

namespace {

SHORT LocateConditionField(BYTE* reference, ExprContext context) {
  const auto* c = FromExprContext(context);
  DWORD id = 0;
  // The id follows a leading byte and may be unaligned, hence the copy.
  std::memcpy(&id, reference + 1, sizeof id);
  if (FieldTable(id) != kPseudoTableId) LocateFieldValue(id, c->record);
  return 0;
}

// The composite record against the set, every field it uses located first: 1 holds, 0 not, <0 a
// failure.
int TestCompositeRecord(HGLOBAL set, const BYTE* record, BOOL skipMainTable) {
  FormulaContext context{GetCurrentDocumentData(), kAnyTable, kDocumentReferences, const_cast<BYTE*>(record)};
  // The set is locked here just for locating the fields; TestAllRequests takes its own lock
  // afterwards.
  if (auto* base = static_cast<BYTE*>(GlobalLock(set))) {
    ForEachConditionField(base, &LocateConditionField, ToExprContext(&context));
    GlobalUnlock(set);
  }
  BOOL matched = FALSE;
  const int status =
      TestAllRequests(set, &FetchFormulaFieldValue, ToExprContext(&context), &matched, skipMainTable);
  if (status != 0) return status;
  return matched ? 1 : 0;
}

}  // namespace

int TestRecordConditions(HGLOBAL set, const BYTE* record) {
  return TestCompositeRecord(set, record, FALSE);
}

// Brings a failure and the answer apart: *answer is 1 only when the status is 0, so a caller that
// ignores the status sees no match.
SHORT TestFindConditions(HGLOBAL set, FieldValueProc value, ExprContext context, WORD* answer,
                         BOOL skipMainTable) {
  BOOL matched = FALSE;
  const int status = TestAllRequests(set, value, context, &matched, skipMainTable);
  *answer = status == 0 && matched ? 1 : 0;
  return static_cast<SHORT>(status);
}

// Failures are negative, so comparing with 1 turns them into no match. The memo is released only
// after the test, since the values compared may still lie in it.
int RecordMatchesFindConditions(HGLOBAL set, BYTE* record) {
  const int matched = TestCompositeRecord(set, record, TRUE);
  ReleaseFetchedMemo();
  return matched == 1 ? 1 : 0;
}
