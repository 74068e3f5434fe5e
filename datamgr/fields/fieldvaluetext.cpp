/*
 * Gives the text of a value slot and searches compiled format code. FormatFieldValue runs the
 * document's display format through EvaluateFormatSample first and falls back to FormatByType when
 * that leaves no text. InstallValueFormatter hands the same path to the formula library as a
 * callback. FindFormatFunction stands apart: it steps through the code of a format without running
 * it.
 */
#include "datamgr/fields/fieldvaluetext.h"

#include <cstring>

#include "datamgr/fields/fieldvaluetext_ids.h"
#include "datamgr/fields/formatsample.h"
#include "datamgr/fields/formulas.h"
#include "kernel.h"
#include "user.h"

namespace {

constexpr BYTE kBlankBit = 0x80;
constexpr WORD kTimeShowingWhatIsSet = 3;

enum : BYTE {
  kOpEnd = 0,
  kOpCall = 15,
  kOpNumber = 16,
  kOpText = 17,
  kOpField = 21,
  kOpJump = 22,
  kOpPicture = 23,
  kOpDatePicture = 26,
};

// The running-summary functions carry a further word after their argument count.
bool IsSummaryFunction(WORD index) {
  // These calls take 7 bytes instead of 5, which matters to the walk in FindFormatFunction.
  return index >= 61 && index <= 68;
}

const BYTE* DisplayFormatBlock(WORD format) {
  const DocumentData* d = GetCurrentDocumentData();
  // Formats count from 1, so format 1 is codeBlocks[0]; 0 or a number past the count means the
  // plain form.
  if (!d || format == 0 || format > d->codeCount || !d->codeBlocks) return nullptr;
  return d->codeBlocks[format - 1].block;
}

template <class T>
T Read(const BYTE* slot) {
  T value{};
  // Copied bytewise because the value follows a one-byte flag and need not be aligned for its
  // type.
  std::memcpy(&value, slot + 1, sizeof value);
  return value;
}

// Expects a size of at least 2 and a slot that is not blank; FormatFieldValue sees to both.
int FormatByType(LPSTR out, WORD size, const BYTE* slot, const FieldDescriptor* field) {
  WORD status = 0;
  switch (field->type) {
    case EXPR_NUMBER:
      DOUBLETOA(Read<double>(slot), size, out);
      break;
    case EXPR_TEXT: {
      // A text that fills its slot may have no zero, so the search stops at valueSize. With a size
      // of 10, a 12-character text is cut to 9.
      const std::size_t n = strnlen(reinterpret_cast<const char*>(slot + 1), field->valueSize);
      const std::size_t cut = n < size - 1u ? n : size - 1u;
      std::memcpy(out, slot + 1, cut);
      out[cut] = '\0';
      break;
    }
    case EXPR_DATE:
      DATETOA(Read<LONG>(slot), size, out, &status);
      break;
    case EXPR_TIME:
      TIMETOA(Read<LONG>(slot), size, kTimeShowingWhatIsSet, out, &status);
      break;
    case EXPR_BOOLEAN:
      BOOLTOA(Read<WORD>(slot), out, static_cast<WORD>(size - 1));
      break;
    default:
      LoadString(GetModuleHandle(nullptr), IDS_NOT_VALID_TYPE, out, size);
      break;
  }
  out[size - 1] = '\0';
  return static_cast<int>(std::strlen(out));
}

}  // namespace

int FormatFieldValue(LPSTR out, WORD size, const BYTE* slot, const FieldDescriptor* field, WORD format) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  if (size == 1) return 0;
  // The format comes before the blank test, so a blank value runs through its formula too.
  if (const BYTE* block = DisplayFormatBlock(format)) {
    const ExprValueDesc value{field->type, field->length, field->decimals};
    WORD length = static_cast<WORD>(size - 1);
    // The placeholder is bound for the evaluation and put back afterwards.
    EvaluateFormatSample(&value, const_cast<BYTE*>(block), slot, &length, out);
    // The status is not needed: a failed, empty or too long result leaves the length 0.
    if (length > 0) return length;
  }
  if (slot[0] & kBlankBit) return 0;
  return FormatByType(out, size, slot, field);
}

void InstallValueFormatter() {
  SetValueFormatter([](LPSTR out, int size, const BYTE* slot, const FieldDescriptor* field, WORD format) {
    // Capped before the cast, as a size of 70000 would otherwise wrap to 4464.
    return FormatFieldValue(out, static_cast<WORD>(size > 0xFFFF ? 0xFFFF : size), slot, field, format);
  });
}

const FormulaCode* FindFormatFunction(const FormulaCode* code, WORD* lengthOrKind, WORD* functionIndex) {
  // Each step must cover exactly one instruction, or operand bytes would be read as opcodes. A
  // null functionIndex makes the walk pass over calls.
  for (const BYTE* p = code; p && *p != kOpEnd;) {
    switch (*p) {
      case kOpCall: {
        const WORD index = ReadLE16(p + 1);
        if (functionIndex) {
          *functionIndex = index;
          *lengthOrKind = kFormatFoundCall;
          return p + 1;
        }
        p += IsSummaryFunction(index) ? 7 : 5;
        break;
      }
      case kOpNumber:
        p += 9;
        break;
      case kOpField:
        p += 8;
        break;
      case kOpJump:
        p += 3;
        break;
      case kOpPicture:
        *lengthOrKind = p[1];
        return p + 2;
      case kOpText:
      case kOpDatePicture:
        // Opcode, length byte, the characters and one more byte: a length of 4 moves on by 7.
        p += p[1] + 3u;
        break;
      default:
        ++p;
        break;
    }
  }
  return nullptr;
}
