// The values a join carries between two record images: whether a table's side of a join holds no
// value, and the copy of one table's join values into the paired fields of the other, each converted
// to its field's type.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Bit 0 of a table's change flags: the table holds values to write.
inline constexpr BYTE kJoinTargetChanged = 0x01;

// The values of calculated fields and summary keys for one table's record image, as a side of a join
// needs them. The record side installs its formula evaluation at start-up with SetJoinFormulaValues;
// until it does they have no value.
class JoinFormulaValues {
 public:
  virtual ~JoinFormulaValues() = default;
  // The field's value for the image into slot (flag byte, then value size bytes): 1 with a value, 0
  // with the slot blank.
  virtual int Evaluate(const DocumentData* document, const FieldDescriptor& field, const BYTE* image,
                       BYTE* slot);
};
// Installs the evaluation (null: the stand-in); answers the previous one (null for none).
JoinFormulaValues* SetJoinFormulaValues(JoinFormulaValues* values);

// 1 when every field of a's side of the a-b join is blank in a's record image (also when the tables
// are not joined), else 0. A calculated field or summary key is blank when it has no value for it.
int IsJoinKeyBlank(const DocumentData* document, const BYTE* image, WORD a, WORD b);

// Copies b's values of the a-b join from b's image into a's paired fields of a's image, converted to
// each target's type; a blank or unconvertible source leaves its target blank. A target is written
// when overwrite is set, when it is blank, or when its source field carries the changed mark; without
// overwrite a target so given a value, or emptied, gets the changed mark and a's change flags bit 0.
// Targets that are calculated fields or summary keys are left alone; such a source is evaluated for
// b's image into its slot of the calculated fields' record. 1, or 0 when the tables are not joined
// (nothing copied).
int CopyJoinValues(DocumentData* document, WORD a, BYTE* imageA, BYTE* flagsA, WORD b, const BYTE* imageB,
                   BOOL overwrite);
