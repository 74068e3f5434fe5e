// The library's start and end: the state it owns and the settings block it hands to its host.
#include <cstring>

#include "expr/exprlib.h"

namespace exprlib {

// The position of an entry is the function's number: entry 23, If, holds 3, and entry 9, Combine,
// which takes a run of arguments, holds -1. Inserting an entry in the middle would renumber those
// behind it.
const SHORT kArgCounts[EXPR_FUNCTION_COUNT] = {
    1, 1, 1, 1, 1, 2, -1, 2, 1, -1, 1, 3, 1, 1,  1,  1, 1,  2, 1, 1, 2, 1, 1,  3, 1, 2, 1, 2, 1,
    1, 1, 3, 1, 2, 1, 1,  0, 3, 2,  2, 1, 1, 0,  4,  2, -1, 1, 1, 1, 2, 2, 1,  1, 4, 0, 3, 1, -1,
    1, 1, 1, 1, 1, 1, 1,  1, 1, 1,  2, 2, 2, -1, -1, 3, 3,  3, 3, 3, 0, 3, -1, 1, 1, 1, 2, 0,
};

// Only the summary functions SAverage to SNPV (61 to 68) keep state in the summary area.
const WORD kSummarySizes[EXPR_FUNCTION_COUNT] = {
    0, 0, 0, 0,  0, 0, 0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0,  0, 0, 0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 12, 8, 8, 10, 10, 20, 20, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Static storage starts zeroed, so until Build succeeds initialised is 0 and settings is null,
// which EXPRINIT and Settings() test.
ExprState g_exprState;

namespace {

// Before EXPRINIT: no separators yet, but the default words, so that booleans still read.
ExprSettings MakeUninitialisedSettings() {
  ExprSettings s{};
  std::memcpy(s.trueWord, "Yes", 4);
  std::memcpy(s.falseWord, "No", 3);
  s.trueWordLength = 3;
  s.falseWordLength = 2;
  return s;
}
const ExprSettings g_uninitialisedSettings = MakeUninitialisedSettings();

constexpr WORD kBitCountResource = 26996;
constexpr UINT kTrueWordString = 416;
constexpr UINT kFalseWordString = 417;
constexpr int kWordRoom = 14;  // 13 characters and a zero
constexpr UINT kFormatLetterCount = 13;

// Operator tokens of the lexer.
constexpr WORD kTokenAnd = 260;
constexpr WORD kTokenOr = 261;
constexpr WORD kTokenNot = 267;

// One name resource: zero-terminated texts ended by a byte 0xFF.
struct NameList {
  LPCSTR resource;
  WORD expected;  // the number of texts the settings' array has room for
  // Asks for one null pointer behind the list's last text. It must be counted when the block is
  // sized and written when the array is filled.
  bool nullEnded;
  // Points into the locked resource; Build copies the texts out of it.
  const BYTE* data = nullptr;
  WORD count = 0;
  DWORD bytes = 0;  // the texts with their zeros
};

// Counts the texts up to the 0xFF byte; false when the resource ends before it or holds another
// number of texts than its array takes.
bool CountNames(NameList& list, DWORD size) {
  // For the bytes of "Jan", 0, "Feb", 0, 0xFF, at moves 0, 4, 8 and stops with count 2 and bytes
  // 8; the 0xFF itself is not counted.
  DWORD at = 0;
  list.count = 0;
  while (at < size && list.data[at] != 0xFF) {
    // The search is limited to what is left of the resource, so a last text without its zero fails
    // instead of being read past the end.
    const void* zero = std::memchr(list.data + at, 0, size - at);
    if (!zero) return false;
    at = static_cast<DWORD>(static_cast<const BYTE*>(zero) - list.data) + 1;
    ++list.count;
  }
  list.bytes = at;
  return at < size && list.count == list.expected;
}

HINSTANCE LibraryInstance() {
  // Registering nothing creates the module's record, or finds the one the resources made.
  return RegisterResourceTable("VELQEXPR", nullptr, 0);
}

// Library start-up: store the instance handle.
__attribute__((constructor)) void LibraryStart() {
  g_exprState.instance = LibraryInstance();
}

void FreeWorkBlocks() {
  FreeGlobalBlock(g_exprState.textSlots);
  FreeGlobalBlock(g_exprState.stack);
  FreeGlobalBlock(g_exprState.textPool);
  // Cleared so that a later EXPRINIT can build again after a failure without stale pointers in the
  // state.
  g_exprState.textSlots = nullptr;
  g_exprState.stack = nullptr;
  g_exprState.textPool = nullptr;
}

// word needs room for kWordRoom bytes. LoadString cuts a longer host text to 13 characters and
// answers the length without the zero, hence the n + 1 bytes copied.
void LoadWord(HINSTANCE host, UINT id, char* word, WORD& length, const char* fallback) {
  char text[kWordRoom];
  int n = LoadString(host, id, text, kWordRoom);
  if (n <= 0) {
    std::strcpy(text, fallback);
    n = static_cast<int>(std::strlen(fallback));
  }
  std::memcpy(word, text, static_cast<std::size_t>(n) + 1);
  length = static_cast<WORD>(n);
}

// Everything that can fail comes before settings and initialised are stored, so a failed start
// leaves the library uninitialised and EXPRINIT can be called again.
SHORT Build(HINSTANCE host) {
  ExprState& s = g_exprState;
  if (!s.instance) s.instance = LibraryInstance();

  s.textSlots = static_cast<LPSTR*>(AllocGlobalBlock(kTextSlotCount * sizeof(LPSTR)));
  s.stack = static_cast<ValueCell*>(AllocGlobalBlock(kStackCells * sizeof(ValueCell)));
  s.textPool = static_cast<LPSTR>(AllocGlobalBlock(kTextPoolStart));
  if (!s.textSlots || !s.stack || !s.textPool) {
    FreeWorkBlocks();
    return EXPR_ERR_MEMORY;
  }
  s.textPoolSize = kTextPoolStart;
  s.textPoolUsed = 0;
  s.stackDepth = 0;

  // The order must match targets below, which pairs each list with its settings array by position.
  NameList lists[] = {
      {"FuncNames", EXPR_FUNCTION_COUNT, true},
      {"MonthNames", 12, false},
      {"MonthSNames", 12, false},
      {"DayNames", 7, false},
      {"DaySNames", 7, false},
      {"OrdNumbers", 4, false},
      {"OrdStrings", 4, false},
      {"TextOperators", 3, true},
  };
  DWORD textBytes = 0;
  DWORD pointers = 0;
  for (NameList& list : lists) {
    HRSRC found = FindResource(s.instance, list.resource, RT_RCDATA);
    list.data = found ? static_cast<const BYTE*>(LockResource(LoadResource(s.instance, found))) : nullptr;
    if (!list.data || !CountNames(list, SizeofResource(s.instance, found))) {
      FreeWorkBlocks();
      return EXPR_ERR_RESOURCE;
    }
    // First pass: only the sizes are summed, so that one block can hold everything. MonthNames
    // adds 12 pointers, TextOperators 3 and a null, so 4.
    textBytes += list.bytes;
    pointers += list.count + (list.nullEnded ? 1 : 0);
  }
  // This table comes from the host's resources, while the name lists come from the library's own.
  HRSRC bitsFound = FindResource(host, MAKEINTRESOURCE(kBitCountResource), RT_RCDATA);
  const BYTE* bits =
      bitsFound ? static_cast<const BYTE*>(LockResource(LoadResource(host, bitsFound))) : nullptr;
  if (!bits || SizeofResource(host, bitsFound) < sizeof(ExprSettings::bitCounts)) {
    FreeWorkBlocks();
    return EXPR_ERR_RESOURCE;
  }

  // The block holds the settings record, then the pointer arrays, then the texts. The pointers
  // follow the record directly and so stay aligned; the texts need no alignment and go last.
  const DWORD arrayBytes = pointers * static_cast<DWORD>(sizeof(LPSTR));
  auto* block = static_cast<BYTE*>(AllocGlobalBlock(sizeof(ExprSettings) + arrayBytes + textBytes));
  if (!block) {
    FreeWorkBlocks();
    return EXPR_ERR_RESOURCE;
  }
  auto* settings = reinterpret_cast<ExprSettings*>(block);
  std::memcpy(settings->bitCounts, bits, sizeof settings->bitCounts);

  auto* array = reinterpret_cast<LPSTR*>(block + sizeof(ExprSettings));
  LPSTR text = reinterpret_cast<LPSTR>(block + sizeof(ExprSettings) + arrayBytes);
  LPSTR** targets[] = {&settings->funcNames, &settings->monthNames,    &settings->monthShortNames,
                       &settings->dayNames,  &settings->dayShortNames, &settings->ordNumbers,
                       &settings->ordWords,  &settings->operatorWords};
  for (std::size_t i = 0; i < std::size(lists); ++i) {
    const NameList& list = lists[i];
    *targets[i] = array;
    std::memcpy(text, list.data, list.bytes);
    for (WORD n = 0; n < list.count; ++n) {
      *array++ = text;
      // After list.count steps text has moved by exactly list.bytes, so the next list's texts land
      // right behind these.
      text += std::strlen(text) + 1;
    }
    if (list.nullEnded) *array++ = nullptr;
  }
  // The tokens follow the order of the texts in TextOperators: and, not, or. The state keeps
  // pointers into the settings block, not copies of the words.
  const WORD tokens[] = {kTokenAnd, kTokenNot, kTokenOr};
  for (int i = 0; i < 3; ++i) s.operators[i] = {settings->operatorWords[i], tokens[i]};

  s.keyBuffer = static_cast<LPBYTE>(AllocGlobalBlock(kKeyBufferStart));
  if (!s.keyBuffer) {
    // The settings block is not in the state yet, so FreeWorkBlocks does not reach it and it is
    // freed here.
    FreeGlobalBlock(block);
    FreeWorkBlocks();
    return EXPR_ERR_MEMORY;
  }
  s.keyBufferSize = kKeyBufferStart;
  s.settings = settings;
  s.initialised = 1;

  // String ids 1 to 13 fill slots 0 to 12. The two-byte buffer takes one letter and its zero, and
  // a missing string leaves the slot at the zero the block was allocated with.
  for (UINT id = 1; id <= kFormatLetterCount; ++id) {
    char letter[2];
    if (LoadString(s.instance, id, letter, sizeof letter) > 0) settings->formatLetters[id - 1] = letter[0];
  }
  settings->argCounts = kArgCounts;
  settings->summarySizes = kSummarySizes;
  LoadWord(host, kTrueWordString, settings->trueWord, settings->trueWordLength, "Yes");
  LoadWord(host, kFalseWordString, settings->falseWord, settings->falseWordLength, "No");
  return EXPR_OK;
}

}  // namespace

// Look the settings up again after EXPRINIT: a reference taken earlier still names the
// uninitialised record.
const ExprSettings& Settings() {
  return g_exprState.settings ? *g_exprState.settings : g_uninitialisedSettings;
}

}  // namespace exprlib

using namespace exprlib;

EXPRAPI SHORT WEP(WORD) {
  return 1;
}

// A second call fails with EXPR_ERR_AGAIN and leaves both outputs untouched unless reuse is set;
// then the caller shares the existing block and host is ignored.
EXPRAPI SHORT EXPRINIT(HINSTANCE host, ExprSettings** settings, ExprHostProcs** hostProcs, WORD reuse) {
  if (Expr().initialised) {
    if (!reuse) return EXPR_ERR_AGAIN;
  } else {
    const SHORT status = Build(host);
    if (status != EXPR_OK) return status;
  }
  if (settings) *settings = Expr().settings;
  // This is the address of the table inside the live block, so procedures the host stores there
  // are the ones JudgeReference finds through Settings().
  if (hostProcs) *hostProcs = &Expr().settings->hostProcs;
  return EXPR_OK;
}

// Leaves the state and its blocks in place, so a later EXPRINIT still sees an initialised library
// and needs reuse.
EXPRAPI SHORT EXPREXIT() {
  return 0;
}
