// The state of the document's field-reference passes and the visitor they walk formula references
// with. Pass 1 rewrites ids through the other data set (each field's linkedField names the field it
// now stands for); pass 2 checks what is left against the document's own fields and marks what
// vanished invalid. The pass driver sets the state; the visitors read it and set the result flags.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "expr/velqexpr.h"
#include "wintypes.h"

inline constexpr WORD kPassRemap = 1;
inline constexpr WORD kPassPrune = 2;

struct ReferencePassState {
  WORD pass;                  // 0 none running
  const DocumentData* other;  // pass 1: the data set ids are resolved against (null: none)
  BOOL memoRefused;           // a memo reference becomes invalid
  BOOL valid;                 // some reference stayed valid
  BOOL invalid;               // some reference became invalid
};
ReferencePassState& GetReferencePass();

// The context handed to RemapReference and to the case callback.
struct ReferenceContext {
  DocumentData* document;
  WORD table;     // 0xAAAA: no table
  WORD byNumber;  // references name driver field numbers, not field ids
  WORD zero[2];
  BOOL savedMemoRefusal;
};
ReferenceContext MakeReferenceContext(DocumentData* document);

// A field reference as the walkers hand it over: the type byte, the 32-bit id, the 16-bit length.
inline constexpr int kReferenceIdOffset = 1;
inline constexpr int kReferenceLengthOffset = 5;
DWORD ReadReferenceId(const BYTE* reference);
void WriteReferenceId(BYTE* reference, DWORD id);
// Id 0xAAAAAAAA, type 1 (text), length 1.
void MakeReferenceInvalid(BYTE* reference);
// The length a reference to the field carries in compiled code, written alike by the parse and by the
// check of pass 2: the field's value size, so a text's room holds its characters and zero and a
// text formula's result is as long as the field's slot.
inline WORD FieldReferenceLength(const FieldDescriptor& f) {
  return f.valueSize;
}

// The visitor of both passes (an ExprContext pointing at a ReferenceContext); always 0.
SHORT RemapReference(BYTE* reference, ExprContext context);
// The case rule of a field: text and memo fields of server tables compare with case.
void IsFieldCaseSensitive(DWORD fieldId, WORD* flag, ExprContext context);
// Remaps every reference of one formula in the running pass (pass 2 re-applies the case rule). 1 when
// a reference stayed valid or none became invalid, else 0.
WORD RemapFormulaReferences(FormulaCode* code, WORD memoAllowed);

// Runs a pass: sets the state for its lifetime and restores the earlier state afterwards.
class ReferencePassScope {
 public:
  ReferencePassScope(WORD pass, const DocumentData* other);
  ~ReferencePassScope();
  ReferencePassScope(const ReferencePassScope&) = delete;
  ReferencePassScope& operator=(const ReferencePassScope&) = delete;

 private:
  ReferencePassState saved_;
};
