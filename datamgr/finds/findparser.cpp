/*
 * Turns the text typed as a find for one field into linked conditions in a condition set.
 * ParseFindText loops over the text, reading marks, an operator and a value for each condition,
 * appending it and then linking it to the next by the separator found. Values are first written as
 * scratch below the set's value area, and are kept by lowering the low mark to them. Reserving
 * that space may move the set, so locks are held briefly and released before it can grow. The
 * operator words in g_words have to be loaded before anything is matched.
 */
#include "datamgr/finds/findparser.h"

#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/finds/conditionsets.h"
#include "datamgr/finds/findparser_ids.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/memory.h"
#include "kernel/resource.h"
#include "utils/intl.h"
#include "utils/status.h"

namespace {

constexpr WORD kWordRoom = 16;
// CompileFindFormula's least free room before a parse, and the growth when the code does not fit.
constexpr DWORD kFormulaRoom = 200;
constexpr DWORD kFormulaGrowth = 2048;
// Widths that let the formula library read any number of integer and decimal places.
constexpr WORD kAnyWidth = 64;
constexpr SHORT kAnyDecimals = 64;

struct FindWord {
  char text[kWordRoom];
  WORD length;
};

struct OperatorEntry {
  UINT id;
  const char* fallback;
  BYTE type;
};

// Tried in this order: the longer comparisons before the shorter ones they begin with.
constexpr OperatorEntry kOperators[] = {
    {IDS_FIND_SOUNDS_LIKE, "~", kConditionSoundsLike},
    {IDS_FIND_IF, "if", kConditionFormula},
    {IDS_FIND_EQUAL, "=", kConditionEqual},
    {IDS_FIND_AT_MOST, "<=", kConditionAtMost},
    {IDS_FIND_AT_LEAST, ">=", kConditionAtLeast},
    {IDS_FIND_NOT_EQUAL, "<>", kConditionNotEqual},
    {IDS_FIND_LESS, "<", kConditionLess},
    {IDS_FIND_GREATER, ">", kConditionGreater},
};
constexpr int kOperatorCount = sizeof kOperators / sizeof kOperators[0];

// Loaded once and read by the matching below. operators runs parallel to kOperators, index for
// index, so a match at i has the type of entry i.
struct FindOperatorTable {
  bool loaded;
  FindWord operators[kOperatorCount];
  FindWord rangeLong;
  FindWord rangeShort;
  FindWord caseMark;
  FindWord formulaValue;
  FindWord andWord;
  char anyRun;
  char anyOne;
};

FindOperatorTable g_words;

// An empty or missing string keeps the word usable: a find must not break for want of a resource.
void LoadWord(UINT id, const char* fallback, FindWord* word) {
  int n = LoadString(nullptr, id, word->text, kWordRoom);
  if (n <= 0) {
    std::strncpy(word->text, fallback, kWordRoom - 1);
    word->text[kWordRoom - 1] = '\0';
    n = static_cast<int>(std::strlen(word->text));
  }
  word->length = static_cast<WORD>(n);
}

bool MatchWordNoCase(const char* text, const FindWord& word) {
  // An empty word would match everywhere, and the case mark's branch in ParseFindText would then
  // never move on.
  if (word.length == 0) return false;
  for (WORD i = 0; i < word.length; ++i) {
    if (text[i] == '\0') return false;
    if (AnsiUpperChar(text[i]) != AnsiUpperChar(word.text[i])) return false;
  }
  return true;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

char ListSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl && intl->listSeparator ? intl->listSeparator : ',';
}

// The formula word stands for a formula only before what can begin one apart from a name: a word
// that merely starts with its letters ("iffy") is a value.
bool IsFormulaWordEnd(char c) {
  return c == '\0' || c == ' ' || c == '(' || c == '\'' || c == '"';
}

using LockedSet = LockedConditionSet;

// Lowering the mark is what keeps a value; until then the text lies in free space, where the next
// one may be written over it.
void SetValueLow(HGLOBAL set, DWORD offset) {
  LockedSet s(set);
  WriteLE32(s.get() + kSetValueLow, offset);
}

// What one field's parse needs to know.
struct FieldTarget {
  DocumentData* document;
  DWORD fieldId;
  WORD tableId;
  WORD fieldIndex;
  WORD valueType;
};

// The value text just read, lying below the value area: at offset its flag byte, then the characters.
struct ValueText {
  DWORD offset;
  DWORD length;
};

// Writes flag, the characters and a NUL into reserved space below the value area, leaving the low end
// where it was (kept values move it). 0 or -1000.
int WriteValueText(HGLOBAL* set, const char* chars, DWORD length, ValueText* out, ConditionOperand* building,
                   ConditionOperand* buildingSecond) {
  const DWORD offset = ReserveConditionValueSpace(set, length + 2, building, buildingSecond);
  if (offset == 0) return kOutOfMemory;
  LockedSet s(*set);
  BYTE* at = s.get() + offset;
  // No characters means blank, so a typed '' asks for blank fields just as a bare = does.
  at[0] = length == 0 ? kOperandBlank : 0;
  std::memcpy(at + 1, chars, length);
  at[1 + length] = '\0';
  *out = {offset, length};
  return 0;
}

// Blanks, separators and wildcards are plain characters between quotes, and a doubled quote stands
// for one: 'a''b',c gives a'b and leaves the cursor at the comma. Without a closing quote the
// value runs to the end of the text.
int ParseQuotedFindValue(const char** cursor, ValueText* out, HGLOBAL* set, ConditionOperand* building) {
  const char* p = *cursor + 1;
  std::string value;
  for (; *p; ++p) {
    if (*p == '\'') {
      if (p[1] != '\'') {
        ++p;
        break;
      }
      ++p;
    }
    value.push_back(*p);
  }
  *cursor = p;
  return WriteValueText(set, value.data(), static_cast<DWORD>(value.size()), out, building, nullptr);
}

// Tested at every character, not just at word starts, so with & as the and word AT&T ends after
// AT; it has to be quoted to stay one value.
bool StopsUnquotedValue(const char* p, char listSeparator) {
  return *p == '\0' || *p == listSeparator || MatchWordNoCase(p, g_words.andWord) ||
         MatchWordNoCase(p, g_words.rangeLong) || MatchWordNoCase(p, g_words.rangeShort);
}

// A wildcard makes a pattern only while no operator was typed: with * as the wildcard Sm*th
// becomes one, whereas =Sm*th keeps its star as a plain character. Trailing blanks are dropped
// from the value, but the cursor stays at what stopped it, for the caller to read.
int ParseUnquotedFindValue(const char** cursor, BYTE* type, ValueText* out, HGLOBAL* set,
                           ConditionOperand* building) {
  const char listSeparator = ListSeparator();
  const char* start = *cursor;
  const char* p = start;
  for (; !StopsUnquotedValue(p, listSeparator); ++p)
    if (*type == kConditionBeginsWith && (*p == g_words.anyRun || *p == g_words.anyOne))
      *type = kConditionPattern;
  const char* end = p;
  while (end > start && end[-1] == ' ') --end;
  *cursor = p;
  return WriteValueText(set, start, static_cast<DWORD>(end - start), out, building, nullptr);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks, an optional minus, digits and thousands separators, at most one decimal separator with more
// of them, blanks. At least one digit: a lone sign is no number.
bool IsFindNumberText(const char* p) {
  const IntlSettings* intl = GetIntlSettings();
  const char decimal = intl && intl->decimalSeparator ? intl->decimalSeparator : '.';
  const char thousands = intl && intl->thousandSeparator ? intl->thousandSeparator : ',';
  p = SkipBlanks(p);
  if (*p == '-') ++p;
  bool digit = false;
  bool point = false;
  for (; *p && *p != ' '; ++p) {
    if (IsDigit(*p)) {
      digit = true;
    } else if (*p == decimal && !point) {
      // A second decimal separator falls through to the refusal, so with a point as separator
      // 1.2.3 is no number. Thousands separators are not checked for groups of three.
      point = true;
    } else if (*p != thousands) {
      return false;
    }
  }
  // The loop also stops at a blank, so this refuses a second run of digits, as in 1 2.
  return digit && *SkipBlanks(p) == '\0';
}

// One parse of the text into the free space below the value area (less room for the prefix); on
// success the code is moved up to end at the low end behind its 8-byte prefix, which becomes the new
// low end.
SHORT ParseIntoSet(HGLOBAL set, const char* text, FormulaContext* context, WORD expectedType, WORD* span,
                   DWORD* prefixOffset, WORD* resultType, WORD* resultSize) {
  LockedSet s(set);
  BYTE* bytes = s.get();
  const DWORD free = GetConditionFreeSpace(bytes);
  const DWORD low = ReadLE32(bytes + kSetValueLow);
  // Needs at least 8 free bytes or the subtraction wraps; CompileFindFormula reserves 200 before
  // each call.
  const DWORD room = free - kFindFormulaPrefixSize;
  WORD length = static_cast<WORD>(room > 0xFFFF ? 0xFFFF : room);
  auto* code = reinterpret_cast<FormulaCode*>(bytes + (low - free));
  *span = 0;
  SHORT status =
      EXPRPARSE(text, &length, code, &ResolveFormulaFieldName, nullptr, span, ToExprContext(context));
  if (status != 0) return status;
  status = EXPRTYPE(code, resultType, resultSize);
  if (status != 0) return status;
  // With low at 1000 and 40 bytes of code, the code ends up at 960 to 999 and its prefix at 952,
  // the new low mark.
  const DWORD prefix = low - length - kFindFormulaPrefixSize;
  // Moved before the prefix is written, since the prefix may land on bytes where the code was
  // parsed. The two ranges can overlap, hence memmove.
  std::memmove(bytes + low - length, code, length);
  WriteLE16(bytes + prefix, length);
  WriteLE16(bytes + prefix + 2, *resultType);
  WriteLE16(bytes + prefix + 4, *resultSize);
  WriteLE16(bytes + prefix + 6, expectedType);
  WriteLE32(bytes + kSetValueLow, prefix);
  *prefixOffset = prefix;
  return 0;
}

// The longest leading part of the text at the cursor that is a formula, compiled into the value area.
int CompileFindFormula(const char** cursor, DWORD* valueOffset, HGLOBAL* set, const FieldTarget& field,
                       WORD expectedType, BYTE* type, ConditionOperand* building) {
  std::string text(*cursor);
  FormulaContext context{field.document, field.tableId, kDocumentReferences, nullptr};
  WORD cut = 0;
  bool wasCut = false;
  WORD span = 0;
  WORD resultType = 0;
  WORD resultSize = 0;
  // No code is longer than its 16-bit length: growing further cannot help.
  int growths = 0;
  // Finds the longest formula by shortening: when a parse fails at span, the text is cut there and
  // tried again, so a failure at 9 leaves the first 9 characters to be parsed alone. What follows
  // the formula, such as a list separator, is left for ParseFindText.
  for (;;) {
    if (ReserveConditionValueSpace(set, kFormulaRoom, building) == 0) return kOutOfMemory;
    if (wasCut) text[cut] = '\0';
    const SHORT status = ParseIntoSet(*set, text.c_str(), &context, expectedType, &span, valueOffset,
                                      &resultType, &resultSize);
    if (wasCut) text[cut] = (*cursor)[cut];
    if (status == 0) break;
    // 0xFFFF / 2048 is 31, so at most 32 growths (64 KB) are made before lack of room is treated
    // like another failure.
    if (status == EXPR_ERR_NOROOM && growths <= static_cast<int>(0xFFFF / kFormulaGrowth)) {
      ++growths;
      if (GrowConditionSet(set, kFormulaGrowth, TRUE, building, nullptr) != 0) return kOutOfMemory;
      continue;
    }
    // Nothing parsed, or no shorter cut than the last: going on would repeat the same try for
    // ever.
    if (span == 0 || (wasCut && span >= cut)) return status;
    cut = span;
    wasCut = true;
  }
  // Only text can begin with something: the formula mark with a numeric formula and no operator
  // asks for equality.
  if (resultType != EXPR_TEXT && resultType != EXPR_MEMO && *type == kConditionBeginsWith)
    *type = kConditionEqual;
  *cursor += span;
  // Added as a DWORD, so that a size of 65535 does not wrap to 0.
  return EnsureFormulaWorkBuffer(*set, DWORD{resultSize} + 1);
}

void ClearOperand(ConditionOperand* operand, WORD kind) {
  std::memset(operand, 0, sizeof *operand);
  operand->kind = kind;
}

// A new text of the set holding the characters of the pattern in front of its first wildcard.
int MakePatternPrefix(HGLOBAL* set, const ValueText& pattern, ConditionOperand* first,
                      ConditionOperand* second) {
  // The prefix is copied out under its own lock, released before WriteValueText may move the set.
  // With * as the wildcard, Sm*th gives Sm as the second operand.
  std::string prefix;
  {
    LockedSet s(*set);
    const char* chars = reinterpret_cast<const char*>(s.get() + pattern.offset + 1);
    for (DWORD i = 0; i < pattern.length && chars[i] != g_words.anyRun && chars[i] != g_words.anyOne; ++i)
      prefix.push_back(chars[i]);
  }
  ValueText text{};
  if (int status =
          WriteValueText(set, prefix.data(), static_cast<DWORD>(prefix.size()), &text, first, nullptr))
    return status;
  LockedSet s(*set);
  // A blank pattern's prefix is blank; any other's is a text, even of no characters.
  s.get()[text.offset] = pattern.length == 0 ? kOperandBlank : 0;
  WriteLE32(s.get() + kSetValueLow, text.offset);
  ClearOperand(second, kOperandText);
  if (pattern.length == 0) second->flags = kOperandBlank;
  SetOperandOffset(second, text.offset);
  return 0;
}

// second is null when the upper bound of a range is read. The type may change on the way: to a
// pattern by a wildcard, to equality for blanks and for values that are not text.
int ParseFindOperand(const char** cursor, BYTE* type, ConditionOperand* operand, ConditionOperand* second,
                     HGLOBAL* set, const FieldTarget& field) {
  if (second) ClearOperand(second, kOperandNone);
  ClearOperand(operand, field.valueType);
  *cursor = SkipBlanks(*cursor);
  const bool formulaValue = MatchWordNoCase(*cursor, g_words.formulaValue);
  if (*type == kConditionFormula || formulaValue) {
    if (formulaValue) *cursor += g_words.formulaValue.length;
    operand->kind = kOperandFormula;
    const WORD expected = *type == kConditionFormula ? WORD{EXPR_BOOLEAN} : field.valueType;
    DWORD offset = 0;
    if (int status = CompileFindFormula(cursor, &offset, set, field, expected, type, second)) return status;
    SetOperandOffset(operand, offset);
    return 0;
  }

  ValueText value{};
  int status = **cursor == '\'' ? ParseQuotedFindValue(cursor, &value, set, second)
                                : ParseUnquotedFindValue(cursor, type, &value, set, second);
  if (status != 0) return status;
  const bool blank = value.length == 0;

  // These two compare characters, so the value stays a text whatever the field's type and is not
  // converted.
  if (*type == kConditionSoundsLike || *type == kConditionPattern) {
    operand->kind = kOperandText;
    if (blank) operand->flags = kOperandBlank;
    SetValueLow(*set, value.offset);
    SetOperandOffset(operand, value.offset);
    if (*type == kConditionPattern && second) return MakePatternPrefix(set, value, operand, second);
    return 0;
  }

  // A blank has no beginning to compare; the condition becomes a search for blank fields.
  if (*type == kConditionBeginsWith && blank) *type = kConditionEqual;
  if (blank) operand->flags = kOperandBlank;
  // Copied out because a number, date, time or boolean is stored in the operand itself; its text
  // stays scratch, with the low mark unmoved.
  std::string chars;
  {
    LockedSet s(*set);
    chars.assign(reinterpret_cast<const char*>(s.get() + value.offset + 1), value.length);
  }
  switch (field.valueType) {
    case kOperandText:
    case kOperandMemo:
      SetValueLow(*set, value.offset);
      SetOperandOffset(operand, value.offset);
      return 0;
    case kOperandNumber:
      if (!blank) {
        if (!IsFindNumberText(chars.c_str())) return kFindNotNumber;
        WORD failed = 1;
        const double number = ATODOUBLE(chars.c_str(), kAnyWidth, kAnyDecimals, &failed);
        if (failed) {
          operand->flags = kOperandBlank;
        } else {
          std::memcpy(operand->value, &number, sizeof number);
        }
      }
      break;
    case kOperandDate:
    case kOperandTime:
      // A value that is no date or time is refused: as a blank it would quietly find the blank records.
      if (!blank) {
        WORD failed = 1;
        const LONG day = field.valueType == kOperandDate ? ATODATE(chars.c_str(), &failed)
                                                         : ATOTIME(chars.c_str(), &failed);
        if (failed) return kFindNotNumber;
        std::memcpy(operand->value, &day, sizeof day);
      }
      break;
    case kOperandBoolean:
      if (!blank) {
        const WORD flag = ATOBOOL(chars.c_str());
        std::memcpy(operand->value, &flag, sizeof flag);
      }
      break;
    default:
      break;
  }
  // Text and memo fields have returned above; for the rest a bare 5 means equal to 5.
  if (*type == kConditionBeginsWith) *type = kConditionEqual;
  return 0;
}

void SetLink(HGLOBAL set, WORD index, WORD link) {
  LockedSet s(set);
  ConditionAt(s.get(), index)->link = link;
}

int RecordFirstCondition(HGLOBAL* set, WORD request, WORD tableId, WORD first) {
  {
    LockedSet s(*set);
    // The first field parsed for this request and table keeps the cell; later ones find it taken
    // and leave it.
    if (GetConditionEntry(s.get(), request, tableId)) return 0;
  }
  return SetConditionCell(set, request, tableId, static_cast<SHORT>(first)) == 0 ? 0 : kFindTableRowsFull;
}

}  // namespace

int LoadFindOperators() {
  if (g_words.loaded) return 0;
  for (int i = 0; i < kOperatorCount; ++i)
    LoadWord(kOperators[i].id, kOperators[i].fallback, &g_words.operators[i]);
  LoadWord(IDS_FIND_RANGE_LONG, "...", &g_words.rangeLong);
  LoadWord(IDS_FIND_RANGE_SHORT, "..", &g_words.rangeShort);
  LoadWord(IDS_FIND_CASE_MARK, "!", &g_words.caseMark);
  LoadWord(IDS_FIND_FORMULA_VALUE, "@", &g_words.formulaValue);
  LoadWord(IDS_FIND_AND, "&", &g_words.andWord);
  FindWord wildcard{};
  LoadWord(IDS_FIND_ANY_RUN, "*", &wildcard);
  g_words.anyRun = wildcard.text[0];
  LoadWord(IDS_FIND_ANY_ONE, "?", &wildcard);
  g_words.anyOne = wildcard.text[0];
  g_words.loaded = true;
  return 0;
}

int ParseFindText(HGLOBAL* set, LPCSTR text, DWORD fieldId, WORD request, WORD* firstIndex) {
  if (firstIndex) *firstIndex = kNoFirstCondition;
  const WORD tableId = FieldTable(fieldId);
  if (tableId == kNoTable || tableId == kNoTableAlt || tableId == kPseudoTableId) return kFindNoTable;
  DocumentData* d = GetCurrentDocumentData();
  const FieldDescriptor* descriptor = d ? GetFieldDescriptor(d, fieldId) : nullptr;
  // Field number 0 is turned away here because the index below is the number less one.
  if (!descriptor || FieldNumber(fieldId) == 0) return kFindNoTable;
  if (!set || !*set) return kOutOfMemory;
  if (LoadFindOperators() != 0) return kOutOfMemory;
  const FieldTarget field{d, fieldId, tableId, static_cast<WORD>(FieldNumber(fieldId) - 1), descriptor->type};
  const char listSeparator = ListSeparator();

  const char* p = text ? text : "";
  BYTE caseFlag = 0;
  bool afterSeparator = false;
  WORD lastLinked = 0;
  bool first = true;
  for (;;) {
    p = SkipBlanks(p);
    if (*p == '\0') {
      // A trailing separator has already linked the last condition to one that never came, as when
      // the text is a name and a comma; the link is closed here.
      if (afterSeparator) SetLink(*set, lastLinked, kLinkEndOfRequest);
      return 0;
    }
    if (MatchWordNoCase(p, g_words.caseMark)) {
      // Toggles, so two marks cancel out. The flag holds for one condition and is cleared after
      // each separator: with ! as the mark, in !Smith,Jones only Smith is matched by case.
      caseFlag ^= 1;
      p += g_words.caseMark.length;
      continue;
    }
    BYTE type = kConditionBeginsWith;
    for (int i = 0; i < kOperatorCount; ++i) {
      const FindWord& word = g_words.operators[i];
      if (!MatchWordNoCase(p, word)) continue;
      if (kOperators[i].type == kConditionFormula && !IsFormulaWordEnd(p[word.length])) continue;
      type = kOperators[i].type;
      p += word.length;
      break;
    }
    ConditionOperand operand{};
    ConditionOperand second{};
    // A failure returns at once; conditions appended for earlier parts of the text stay in the
    // set.
    if (int status = ParseFindOperand(&p, &type, &operand, &second, set, field)) return status;
    WORD index = 0;
    if (int status =
            AppendFindCondition(&index, type, tableId, field.fieldIndex, &operand, &second, caseFlag, set))
      return status;
    if (first) {
      first = false;
      if (firstIndex) *firstIndex = index;
      if (int status = RecordFirstCondition(set, request, tableId, index)) return status;
    }

    p = SkipBlanks(p);
    if (*p == '\0') return 0;
    // Other operators take no range: >5...10 goes on to the trailing text status.
    if (type == kConditionBeginsWith || type == kConditionEqual || type == kConditionPattern) {
      // The longer word has to be tried first: .. would match the start of ... in 5...10 and leave
      // .10 as the bound.
      const FindWord* range = MatchWordNoCase(p, g_words.rangeLong)    ? &g_words.rangeLong
                              : MatchWordNoCase(p, g_words.rangeShort) ? &g_words.rangeShort
                                                                       : nullptr;
      if (range) {
        p += range->length;
        // A copy, so that a wildcard or blank in the upper bound does not change the condition's
        // own type.
        BYTE upperType = type;
        ConditionOperand upper{};
        if (int status = ParseFindOperand(&p, &upperType, &upper, nullptr, set, field)) return status;
        {
          LockedSet s(*set);
          SetRangeUpperBound(index, &upper, s.get());
        }
        p = SkipBlanks(p);
        if (*p == '\0') return 0;
      }
    }
    if (*p == listSeparator) {
      SetLink(*set, index, kLinkOr);
      ++p;
    } else if (MatchWordNoCase(p, g_words.andWord)) {
      SetLink(*set, index, kLinkAnd);
      p += g_words.andWord.length;
    } else {
      return kFindTrailingText;
    }
    lastLinked = index;
    afterSeparator = true;
    caseFlag = 0;
  }
}
