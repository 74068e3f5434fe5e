/*
 * Runs a display format's compiled code on a single value. EvaluateFormatSample writes the value's
 * type and length into the placeholder reference, lets EXPREVAL fetch the value through
 * ReadKeyValue, and then puts the old bytes back. The block is changed while it runs, so it must
 * be writable and must not be shared with another evaluation at that time.
 */
#include "datamgr/fields/formatsample.h"

#include <cstring>

#include "datamgr/documents/documentdata.h"

namespace {

constexpr BYTE kFieldOpcode = 21;
constexpr WORD kFieldInstructionSize = 8;
constexpr BYTE kBlankBit = 0x80;

// The placeholder reference's operand (type byte, id, length) when the block's offset names one.
BYTE* PlaceholderOperand(BYTE* block) {
  const WORD size = ReadLE16(block);
  const WORD at = ReadLE16(block + 2);
  // The whole instruction must lie within the block: with a size of 20, offset 8 just fits (4 + 8
  // + 8) and 9 does not.
  if (at == kFormatWithoutPlaceholder || kFormatBlockHeaderSize + at + kFieldInstructionSize > size)
    return nullptr;
  BYTE* reference = block + kFormatBlockHeaderSize + at;
  return reference[0] == kFieldOpcode ? reference + 1 : nullptr;
}

// The value bytes of a type with a key form; 0 for memo and picture values.
WORD SizeOfType(WORD type) {
  return type == EXPR_MEMO || type > EXPR_BOOLEAN ? 0 : FieldValueSize(type, 0);
}

}  // namespace

SHORT ReadKeyValue(DWORD, LPVOID destination, WORD* blank, ExprContext context) {
  const auto* key = reinterpret_cast<const KeyValuePart*>(context);
  *blank = 0;
  if (key->part[0] & kBlankBit) {
    *blank = 1;
    return 0;
  }
  // The destination holds the address of the buffer, not the buffer itself. A text needs keyLength
  // + 1 bytes there.
  BYTE* to = *static_cast<BYTE**>(destination);
  if (key->valueType == EXPR_TEXT) {
    std::memcpy(to, key->part + 1, key->keyLength);
    to[key->keyLength] = '\0';
    return 0;
  }
  const WORD size = SizeOfType(key->valueType);
  if (size == 0) return -1;
  std::memcpy(to, key->part + 1, size);
  return 0;
}

SHORT EvaluateFormatSample(const ExprValueDesc* value, BYTE* block, const BYTE* data, WORD* length,
                           LPSTR out) {
  // Saved before the length is cleared, since one variable carries both the room and the result.
  const WORD room = *length;
  *length = 0;
  out[0] = '\0';
  if (ReadLE16(block) <= kFormatBlockHeaderSize) return 0;
  BYTE* operand = PlaceholderOperand(block);
  BYTE kept[3] = {};
  if (operand) {
    // The operand holds the type at 0, the id at 1 to 4 and the length at 5 and 6; the id stays as
    // it is.
    kept[0] = operand[0];
    std::memcpy(kept + 1, operand + 5, 2);
    operand[0] = static_cast<BYTE>(value->type);
    WriteLE16(operand + 5, value->type == EXPR_TEXT ? value->length : SizeOfType(value->type));
  }
  const KeyValuePart part{data, value->type, value->length};
  EvalResult result{};
  const SHORT status = EXPREVAL(block + kFormatBlockHeaderSize, &result, ReadKeyValue, nullptr,
                                reinterpret_cast<ExprContext>(&part));
  // A result as long as the room still fits, because the room leaves out the zero.
  if (status == 0 && result.type == EXPR_TEXT && !result.blank && result.address && result.length <= room) {
    std::memcpy(out, result.address, result.length);
    out[result.length] = '\0';
    *length = result.length;
  }
  // Done on failure too, since the block can be the document's own format.
  if (operand) {
    operand[0] = kept[0];
    std::memcpy(operand + 5, kept + 1, 2);
  }
  return status;
}
