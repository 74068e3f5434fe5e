// The library's own state and the helpers its parts share. Hosts include velqexpr.h instead.
#pragma once

#include "expr/velqexpr.h"
#include "kernel.h"

namespace exprlib {

// The library's own copies of the program's global-block routines: a block is a movable global
// object locked for its life, zero-filled, its address stable until it is resized.
LPVOID AllocGlobalBlock(DWORD size);  // null when memory is refused
int FreeGlobalBlock(LPVOID block);    // 0
// Resizes *holder's block (a null holder gets a new one); 0, or -1000 with the block unchanged.
int ResizeGlobalBlock(LPVOID* holder, DWORD size);

struct ExprState {
  WORD initialised;
  HINSTANCE instance;  // the library's own resources
  LPSTR* textSlots;    // 80
  ValueCell* stack;    // 120
  WORD stackDepth;
  LPSTR textPool;
  DWORD textPoolSize;
  DWORD textPoolUsed;
  LPBYTE keyBuffer;
  WORD keyBufferSize;
  SHORT status;
  WORD caseSensitive;
  struct OperatorWord {
    LPCSTR word;
    WORD token;
  } operators[3];
  ExprSettings* settings;
};

inline constexpr int kTextSlotCount = 80;
inline constexpr int kStackCells = 120;
inline constexpr DWORD kTextPoolStart = 1024;
inline constexpr WORD kKeyBufferStart = 512;

// The library's one state, inline: the evaluator asks for it at every instruction.
extern ExprState g_exprState __attribute__((visibility("hidden")));
inline ExprState& Expr() {
  return g_exprState;
}

// The settings the conversions follow: the handed-out block once EXPRINIT has run, before that a
// zero-filled record, so that a caller that never initialised still gets answers.
const ExprSettings& Settings();

// A status out-parameter that callers may pass as null; it reads failure until Ok().
class StatusOut {
 public:
  explicit StatusOut(WORD* status) : p_(status ? status : &own_) { *p_ = 1; }
  void Ok() { *p_ = 0; }
  void Set(WORD value) { *p_ = value; }

 private:
  WORD own_ = 1;
  WORD* p_;
};

// A run of digits in a text that a date or time is read from.
struct DigitGroup {
  DWORD value;      // above 0xFFFF when the run does not fit in 16 bits
  WORD hundredths;  // the first digit as tens and the second as units
  WORD digits;
  LPCSTR end;  // behind the run's last digit
};
// Reads up to max digit runs, each after any characters that are not digits. Characters behind the
// last run make no group. Answers the number of groups (0 for a null text).
int ReadDigitGroups(LPCSTR text, DigitGroup* groups, int max);

// The picture tokenizers: turn the length characters of a typed picture, in place, into the stored
// form of a number or date picture; 0, or the failure code.
SHORT TokenizeNumberPicture(LPSTR picture, WORD length);
SHORT TokenizeDatePicture(LPSTR picture, WORD length);

// The picture formatters the built-in functions call. Both read a tokenized picture (zero-ended)
// and never write more than room bytes into output, the terminating zero included; a room of 0
// writes nothing.
// Writes value with a number picture; answers the bytes written, the zero included (1 for an empty
// text, 0 when room is 0). A text that does not fit is cut at room - 1 bytes.
WORD FormatNumberWithPicture(LPCSTR picture, double value, LPSTR output, DWORD room);
// The most bytes a number picture's output can take for any value, the zero included.
DWORD NumberPictureRoom(LPCSTR picture);
// Writes a date number with a date picture; 0, EXPR_ERR_NOROOM (-2000) when the text does not fit,
// or EXPR_ERR_MALFORMED (-2003) for a blank or invalid date. After a failure the output holds what
// fitted, zero-ended.
SHORT FormatDateWithPicture(LPCSTR picture, LONG date, LPSTR output, DWORD room);

// Pushes the running value of summary function index, read from its state in a summary area.
void PushSummaryValue(WORD index, const BYTE* state);

// Tables by function index.
extern const SHORT kArgCounts[EXPR_FUNCTION_COUNT];
extern const WORD kSummarySizes[EXPR_FUNCTION_COUNT];

}  // namespace exprlib
