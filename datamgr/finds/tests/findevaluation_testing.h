// The evaluation tests' document and finds: the find tests' ITEMS document with one table and a
// calculated field CALC1 = AMOUNT * 2. A row's values
// come through a value procedure or lie in a record image; finds are written in a structured form
// (requests of fields of alternatives of conditions) and built into a condition set as the parser
// would lay them out.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "calcfield_testing.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/tablescan.h"
#include "itemsdocument_testing.h"
#include "utils/submem.h"

namespace evaltest {

using namespace itemstest;
inline constexpr WORD kFieldCount = itemstest::kItemFields;
inline constexpr WORD kRecordLength = itemstest::kItemRecordLength;

// An empty optional stands for a blank field. Dates and times are held as the LONG that goes into
// the record.
struct Row {
  std::optional<std::string> name = {};
  std::optional<double> amount = {};
  std::optional<LONG> due = {};
  std::optional<bool> paid = {};
  std::optional<std::string> note = {};
  std::optional<LONG> at = {};
};

// The value procedure over a Row.
inline SHORT RowValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  const Row& r = *reinterpret_cast<const Row*>(context);
  *blank = 1;
  // The destination has two forms: for ordinary fields it points to a pointer to the value's
  // bytes, for the memo it is an ExprMemoValue that is filled in directly.
  BYTE* to = FieldNumber(fieldId) == kNote ? nullptr : *static_cast<BYTE**>(destination);
  switch (FieldNumber(fieldId)) {
    case kName:
      if (!r.name) return 0;
      // The text is copied with its terminating zero and without a length check, so the caller's
      // buffer must have room for the whole name.
      std::memcpy(to, r.name->c_str(), r.name->size() + 1);
      break;
    case kAmount:
      if (!r.amount) return 0;
      std::memcpy(to, &*r.amount, 8);
      break;
    case kDue:
    case kAt: {
      const std::optional<LONG>& day = FieldNumber(fieldId) == kDue ? r.due : r.at;
      if (!day) return 0;
      std::memcpy(to, &*day, 4);
      break;
    }
    case kPaid: {
      if (!r.paid) return 0;
      const WORD flag = *r.paid ? 1 : 0;
      std::memcpy(to, &flag, 2);
      break;
    }
    case kNote: {
      auto* memo = static_cast<ExprMemoValue*>(destination);
      if (!r.note) return 0;
      // The memo is lent, not copied: the pointer stays good only while the Row lives and its note
      // is unchanged.
      memo->text = const_cast<LPSTR>(r.note->c_str());
      memo->length = static_cast<DWORD>(r.note->size());
      break;
    }
    default:
      // An unknown field comes back as blank with status 0. The blank flag is set at the start and
      // cleared only after a value was delivered, so all the early returns mean "blank" and not
      // "failed".
      return 0;
  }
  *blank = 0;
  return 0;
}

// An operand as a test writes it.
struct Value {
  // The kind decides which member counts: number for numbers, day for both dates and times, flag
  // for booleans, and text for texts, memos and formulas.
  WORD kind = kOperandNone;
  double number = 0;
  LONG day = 0;
  WORD flag = 0;
  std::string text;
  bool blank = false;
  WORD expected = 0;  // of a formula
};
inline Value Num(double n) {
  Value v;
  v.kind = kOperandNumber;
  v.number = n;
  return v;
}
inline Value Txt(std::string s) {
  Value v;
  v.kind = kOperandText;
  v.text = std::move(s);
  return v;
}
inline Value MemoText(std::string s) {
  Value v = Txt(std::move(s));
  v.kind = kOperandMemo;
  return v;
}
inline Value Day(LONG d) {
  Value v;
  v.kind = kOperandDate;
  v.day = d;
  return v;
}
inline Value Tim(LONG t) {
  Value v;
  v.kind = kOperandTime;
  v.day = t;
  return v;
}
inline Value Bool(bool b) {
  Value v;
  v.kind = kOperandBoolean;
  v.flag = b ? 1 : 0;
  return v;
}
// Keeps the kind but carries no value; Operand turns the flag into kOperandBlank.
inline Value BlankOf(WORD kind) {
  Value v;
  v.kind = kind;
  v.blank = true;
  return v;
}
inline Value Formula(std::string text, WORD expected) {
  Value v;
  v.kind = kOperandFormula;
  v.text = std::move(text);
  v.expected = expected;
  return v;
}

// Fields are numbered from 1 here, and Add subtracts one for the set. A covered condition is
// marked in its first operand as already settled by an index.
struct Cond {
  BYTE type;
  WORD field;
  Value first;
  Value second = {};
  BYTE caseFlag = 0;
  WORD table = 1;
  bool covered = false;
};
using Alternative = std::vector<Cond>;
using FieldGroup = std::vector<Alternative>;
using Request = std::vector<FieldGroup>;
using Find = std::vector<Request>;

// Builds condition sets over the document.
class SetBuilder {
 public:
  // Each builder owns one set. Calls that add to it receive the handle's address and may replace
  // it, so a handle fetched earlier should not be kept across them.
  SetBuilder(DocumentData* document, WORD requests) : document_(document) {
    set_ = NewConditionSet(requests, static_cast<WORD>(document->tableCount + 2));
  }
  ~SetBuilder() {
    if (set_) FreeConditionSet(set_);
  }
  // A copy would free the same set a second time.
  SetBuilder(const SetBuilder&) = delete;
  SetBuilder& operator=(const SetBuilder&) = delete;
  HGLOBAL handle() const { return set_; }
  HGLOBAL* handleAddress() { return &set_; }

  // The operand written into the set (texts and formulas into its value area); false on a failure.
  bool Operand(const Value& v, ConditionOperand* out) {
    *out = ConditionOperand{};
    out->kind = v.kind;
    out->flags = v.blank ? kOperandBlank : 0;
    switch (v.kind) {
      case kOperandNumber:
        std::memcpy(out->value, &v.number, 8);
        return true;
      case kOperandDate:
      case kOperandTime:
        std::memcpy(out->value, &v.day, 4);
        return true;
      case kOperandBoolean:
        std::memcpy(out->value, &v.flag, 2);
        return true;
      case kOperandText:
      case kOperandMemo: {
        // The stored form is a flag byte, the text and a zero: "ab" becomes 0, 'a', 'b', 0.
        std::vector<BYTE> bytes(v.text.size() + 2, 0);
        // An empty text is flagged as blank in its stored bytes even when the operand was not
        // declared blank; the operand's own flags follow v.blank alone.
        bytes[0] = v.blank || v.text.empty() ? kOperandBlank : 0;
        std::memcpy(bytes.data() + 1, v.text.data(), v.text.size());
        return Store(bytes, out);
      }
      case kOperandFormula: {
        FormulaRecord* formula = nullptr;
        if (CompileFormula(v.text.c_str(), document_, 0, kDocumentReferences, &formula) != 0) return false;
        // The prefix holds four little-endian words, namely code length, result type, result
        // length and expected type, and the formula's code follows it. Since the code is copied,
        // the compiled record can be freed before the bytes are stored.
        std::vector<BYTE> bytes(kFindFormulaPrefixSize + formula->codeLength, 0);
        WriteLE16(bytes.data(), formula->codeLength);
        WriteLE16(bytes.data() + 2, formula->resultType);
        WriteLE16(bytes.data() + 4, formula->resultLength);
        WriteLE16(bytes.data() + 6, v.expected);
        std::memcpy(bytes.data() + kFindFormulaPrefixSize, FormulaCodeOf(formula), formula->codeLength);
        FreeSubmem(formula);
        return Store(bytes, out);
      }
      default:
        return true;
    }
  }

  // Appends the condition (link 128); its index, or -1.
  int Add(const Cond& c) {
    ConditionOperand first;
    ConditionOperand second;
    if (!Operand(c.first, &first) || !Operand(c.second, &second)) return -1;
    // A type no routine knows cannot be appended: it is put in afterwards.
    const BYTE type = c.type >= kConditionTypeLimit ? BYTE{kConditionEqual} : c.type;
    WORD index = 0;
    if (AppendFindCondition(&index, type, c.table, static_cast<WORD>(c.field - 1), &first, &second,
                            c.caseFlag, &set_) != 0)
      return -1;
    // Puts back the type the test asked for, which matters when kConditionEqual was appended in
    // its place. The index stays valid although the block may have moved.
    Edit(index, [&c](FindCondition* fc) {
      fc->type = c.type;
      if (c.covered) fc->first.doneByIndex = kOperandDoneByIndex;
    });
    return index;
  }

  void Link(WORD index, WORD link) {
    Edit(index, [link](FindCondition* fc) { fc->link = link; });
  }

  // One table's conditions of every request, laid out as the find builder does.
  bool Build(const Find& find, WORD table = 1) {
    // Nested loops flatten the find into one run of conditions, and the links alone preserve its
    // structure. The table given here replaces the one in each Cond.
    int last = -1;
    for (size_t r = 0; r < find.size(); ++r) {
      int firstOfRequest = -1;
      for (size_t g = 0; g < find[r].size(); ++g) {
        for (size_t a = 0; a < find[r][g].size(); ++a) {
          for (size_t k = 0; k < find[r][g][a].size(); ++k) {
            Cond c = find[r][g][a][k];
            c.table = table;
            const int index = Add(c);
            if (index < 0) return false;
            if (firstOfRequest < 0) firstOfRequest = index;
            const bool lastOfAlternative = k + 1 == find[r][g][a].size();
            const bool lastOfField = lastOfAlternative && a + 1 == find[r][g].size();
            const bool lastOfRequest = lastOfField && g + 1 == find[r].size();
            // The link tells what follows the condition, and the innermost group that is still
            // unfinished decides it. For (A and B) or C on one field and D on the next, A gets
            // kLinkAnd, B kLinkOr, C kLinkNextField and D kLinkEndOfRequest.
            const WORD link = !lastOfAlternative ? kLinkAnd
                              : !lastOfField     ? kLinkOr
                              : !lastOfRequest   ? kLinkNextField
                                                 : kLinkEndOfRequest;
            Link(static_cast<WORD>(index), link);
            last = index;
          }
        }
      }
      // A request without conditions gets no cell, as there is no first condition to point to.
      if (firstOfRequest >= 0 &&
          SetConditionCell(&set_, static_cast<WORD>(r), table, static_cast<SHORT>(firstOfRequest)) != 0)
        return false;
    }
    // The last condition of all ends the table's list, so its end-of-request link is overwritten.
    // A find without any condition returns false.
    if (last >= 0) Link(static_cast<WORD>(last), kLinkEndOfTable);
    return last >= 0;
  }

  // The pointer handed to f is valid only during the call, while the block is locked, so f must
  // not append conditions or reserve space.
  template <typename F>
  void Edit(WORD index, F f) {
    auto* base = static_cast<BYTE*>(GlobalLock(set_));
    f(ConditionAt(base, index));
    GlobalUnlock(set_);
  }

 private:
  // Reserves first and locks afterwards, because reserving may replace the block. The operand then
  // refers to its value by offset, which still holds when the block moves.
  bool Store(const std::vector<BYTE>& bytes, ConditionOperand* out) {
    const DWORD offset = ReserveConditionValueSpace(&set_, static_cast<DWORD>(bytes.size()));
    if (offset == 0) return false;
    auto* base = static_cast<BYTE*>(GlobalLock(set_));
    std::memcpy(base + offset, bytes.data(), bytes.size());
    WriteLE32(base + kSetValueLow, offset);
    GlobalUnlock(set_);
    SetOperandOffset(out, offset);
    return true;
  }

  // Borrowed for compiling formulas; it must outlive the builder's calls.
  DocumentData* document_;
  HGLOBAL set_ = nullptr;
};

// The document of the tests, with the formula library started.
class EvalDocument : public itemstest::ItemsDocument {
 protected:
  // The calculated field is set on doc_, so the document has to be made first.
  void SetUp() override {
    ItemsDocument::SetUp();
    MakeItemsDocument(1);
    calctest::SetOnlyCalculatedField(doc_, "AMOUNT * 2");
  }
  void TearDown() override {
    FreeFindMemoBuffer(&memo_, &memoSize_);
    ItemsDocument::TearDown();
  }

  // A test context over a row through the value procedure.
  FindTestContext OverRow(const Row& row) {
    // The context keeps the row's address, so the row must outlive it. There are no record buffers
    // and the record number is 0: every value, the memo included, comes from RowValue.
    return FindTestContext{doc_,   nullptr,    &RowValue, reinterpret_cast<ExprContext>(&row),
                           &memo_, &memoSize_, 0};
  }

  // The row as the table's record (memos blank: they live in a memo file).
  std::vector<BYTE> Image(const Row& row) {
    std::vector<BYTE> image(kRecordLength, 0);
    image[0] = kSlicePresent;
    const FieldDescriptor* f = doc_->tables[0].fields;
    // Every field starts out blank, and put clears the flag of those that have a value. The note
    // is never put, so it stays blank even when the row has one.
    for (WORD i = 0; i < kFieldCount; ++i) image[f[i].valueOffset] = 0x80;
    auto put = [&](WORD n, const void* bytes, size_t size) {
      // A slot is a flag byte followed by the value's bytes; n counts from 1 like the field
      // constants.
      BYTE* slot = image.data() + f[n - 1].valueOffset;
      slot[0] = 0;
      std::memcpy(slot + 1, bytes, size);
    };
    if (row.name) put(kName, row.name->c_str(), row.name->size() + 1);
    if (row.amount) put(kAmount, &*row.amount, 8);
    if (row.due) put(kDue, &*row.due, 4);
    if (row.paid) {
      const WORD flag = *row.paid ? 1 : 0;
      put(kPaid, &flag, 2);
    }
    if (row.at) put(kAt, &*row.at, 4);
    return image;
  }

  // Shared by the contexts OverRow makes, so a buffer obtained for one row can serve the next
  // until TearDown frees it.
  BYTE* memo_ = nullptr;
  DWORD memoSize_ = 0;
};

}  // namespace evaltest
