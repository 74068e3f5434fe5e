// Testing records against a find's conditions: one condition against a field's value, a table's
// condition block with the and/or structure of its requests, an alternative against an index key,
// and every request of a set against a record (through a value procedure or a composite record).
//
// Values under test are key values: a flag byte (bit 7 blank) and the value in its stored form.
#pragma once

#include "datamgr/finds/conditionsets.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

struct DocumentData;
struct RecordBufferList;

// A condition whose type is 12 or more: no routine knows what it tests.
inline constexpr SHORT kUnknownConditionType = -2014;
// A memo of a table that is not open, or of a field it does not have.
inline constexpr SHORT kFindMemoUnreadable = -2015;
// The first memo read and the least the halving asks for while memory is short.
inline constexpr DWORD kFindMemoBufferSize = 32768;
inline constexpr DWORD kFindMemoBufferLeast = 128;
// Room a converted operand is written into.
inline constexpr WORD kOperandConvertRoom = 4096;

// What a scan passes down while it tests one record. Field values come from the value procedure when
// one is given, else from the record buffers (memos read through the table's driver at position).
// The memo buffer is the scan's, kept between records; FreeFindMemoBuffer releases it.
struct FindTestContext {
  DocumentData* document;  // null: the current document
  RecordBufferList* buffers;
  FieldValueProc value;
  ExprContext context;
  BYTE** memoBuffer;
  DWORD* memoSize;
  DWORD position;
};

// The field's value slot (led by its flag byte) in the table's current record of the list; null when
// the list has no buffer for the table.
BYTE* LocateRecordBufferValue(RecordBufferList* buffers, WORD tableId, WORD fieldIndex);

// Reads the memo the stored reference names into the memo buffer, behind a flag byte when asked (the
// flag 0, or 128 for a blank memo). *length gets the text's length, 0 for a blank memo. 0, -1000,
// kFindMemoUnreadable, or the driver's status.
int ReadMemoForFind(WORD tableId, DWORD position, WORD fieldIndex, const BYTE* reference, BYTE** memoBuffer,
                    DWORD* memoSize, DWORD* length, BOOL withFlag);
void FreeFindMemoBuffer(BYTE** memoBuffer, DWORD* memoSize);

// Two text key values: 1 when they sound alike (equal sound codes; a blank matches only a blank).
int SoundsAlike(const BYTE* fieldValue, const BYTE* operandValue);

// The operand's key value: *value points at it (into the set, its work buffer, or buffer, which must
// hold kOperandConvertRoom bytes) and *valueType gets its type. A formula that fails gives a blank
// value. 0 or a failure code.
int ComputeOperandValue(BYTE* set, const ConditionOperand* operand, const FindTestContext& scan,
                        const BYTE** value, BYTE* buffer, WORD bufferSize, WORD* valueType);

// 1 when the condition holds for the field's current value (keyValue, when given, is that value: an
// index key entry), 0 when it does not; kUnknownConditionType, or a memo read's failure.
int TestFindCondition(BYTE* set, const FindCondition* condition, const FindTestContext& scan,
                      const BYTE* keyValue);

// One table's condition block from its first condition: 1 when the record satisfies the request group
// (with moreRequests, any later group of the block), 0 when not, or a failure. With skipCovered the
// conditions an index already guarantees are passed over.
int EvaluateConditionList(BYTE* set, WORD first, BOOL skipCovered, BOOL moreRequests,
                          const FindTestContext& scan);

// 1 when every condition of the alternative from first holds for the index key entry (covered ones
// passed over), 0 when one fails, or a failure.
int TestAlternativeOnKey(BYTE* set, WORD first, const BYTE* keyValue, const FindTestContext& scan);

// Whether some request holds for every table that has conditions in it (the view's main table left
// out with skipMainTable), the values coming from the procedure. 0 or a failure.
int TestAllRequests(HGLOBAL set, FieldValueProc value, ExprContext context, BOOL* matched,
                    BOOL skipMainTable);
// The composite record against the set: 1 holds, 0 not, <0 a failure.
int TestRecordConditions(HGLOBAL set, const BYTE* record);

// The requests tried in order until one matches, every table of the set in its order (the view's
// main table passed over with skipMainTable, a table without a chain for the request too). *answer
// gets 1 when one matched, else 0. 0, or the evaluator's failure (the answer then 0).
SHORT TestFindConditions(HGLOBAL set, FieldValueProc value, ExprContext context, WORD* answer,
                         BOOL skipMainTable);
// 1 when the composite record satisfies the set's conditions on the tables other than the view's main
// table, else 0 (also when a condition cannot be tested): every field the set uses located first, the
// memo fetched last released after.
int RecordMatchesFindConditions(HGLOBAL set, BYTE* record);
