// Running summaries: the states of the summary functions in caller-owned summary areas, records
// added and taken away, and the running values the evaluator reads.
//
// State layouts (little-endian): SAverage sum (a double, or for dates and times a 64-bit integer
// so that it never overflows) and a count whose bit 30 marks dates and bit 31 times; SCount and
// SSum a double; SMin and SMax a kind word and the value; SStd and SVar the running mean, the sum
// of squared deviations from it and the count, updated one value at a time so that values far from
// 0 keep their precision; SNPV the present value and the number of periods.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expr/formulacode.h"
#include "expr/valuestack.h"

namespace exprlib {

namespace {

enum SummaryIndex : WORD {
  kSAverage = 61,
  kSCount = 62,
  kSSum = 63,
  kSMin = 64,
  kSMax = 65,
  kSStd = 66,
  kSVar = 67,
  kSNPV = 68,
};

constexpr DWORD kDateBit = 0x40000000;
constexpr DWORD kTimeBit = 0x80000000;
constexpr DWORD kCountMask = 0x3FFFFFFF;
enum ExtremeKind : WORD { kNothing = 0, kNumber = 1, kTime = 2, kDate = 4 };

double ReadDouble(const BYTE* p) {
  return ReadCodeNumber(p);
}
void WriteDouble(BYTE* p, double v) {
  WriteCodeNumber(p, v);
}
std::int64_t ReadLE64(const BYTE* p) {
  return static_cast<std::int64_t>(ReadLE32(p) | (static_cast<std::uint64_t>(ReadLE32(p + 4)) << 32));
}
void WriteLE64(BYTE* p, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  WriteLE32(p, static_cast<DWORD>(u));
  WriteLE32(p + 4, static_cast<DWORD>(u >> 32));
}

// The values an SMin or SMax state has seen, so that taking the extreme away finds the next one.
// Kept by the state's address; the state's own kind and value tell whether the record still
// belongs to it (a caller may have cleared or copied the area behind the library's back).
struct ExtremeValue {
  double order;  // dates and times as their unsigned day or time number
  WORD kind;
  bool operator<(const ExtremeValue& o) const {
    return order < o.order || (order == o.order && kind < o.kind);
  }
};
struct ExtremeRecord {
  std::map<ExtremeValue, DWORD> seen;
  bool complete = true;  // every value of the state is in seen
};
std::unordered_map<const BYTE*, ExtremeRecord>& ExtremeRecords() {
  static std::unordered_map<const BYTE*, ExtremeRecord> records;
  return records;
}

ExtremeValue StateExtreme(const BYTE* state) {
  const WORD kind = ReadLE16(state);
  if (kind == kNumber) return {ReadDouble(state + 2), kind};
  return {static_cast<double>(ReadLE32(state + 2)), kind};
}
void WriteExtreme(BYTE* state, const ExtremeValue& v) {
  WriteLE16(state, v.kind);
  if (v.kind == kNumber) {
    WriteDouble(state + 2, v.order);
  } else {
    WriteLE32(state + 2, static_cast<DWORD>(v.order));
  }
}

// The record of a state, made again when the state says it holds nothing, and marked incomplete
// when it does not agree with the state.
ExtremeRecord& RecordOf(BYTE* state, bool minimum) {
  ExtremeRecord& r = ExtremeRecords()[state];
  if (ReadLE16(state) == kNothing) {
    r.seen.clear();
    r.complete = true;
  } else if (r.complete) {
    const ExtremeValue v = StateExtreme(state);
    const bool agrees =
        !r.seen.empty() && (minimum ? r.seen.begin()->first : r.seen.rbegin()->first).order == v.order;
    if (!agrees) {
      r.seen.clear();
      r.complete = false;
    }
  }
  return r;
}

ExtremeValue CellExtreme(const ValueCell& cell) {
  if (cell.type == EXPR_DATE || cell.type == EXPR_TIME) {
    return {static_cast<double>(static_cast<DWORD>(cell.value.day)),
            cell.type == EXPR_DATE ? WORD{kDate} : WORD{kTime}};
  }
  return {cell.value.number, kNumber};
}

[[gnu::noinline]] void AddExtreme(BYTE* state, const ValueCell& cell, bool minimum) {
  ExtremeRecord& r = RecordOf(state, minimum);
  const ExtremeValue v = CellExtreme(cell);
  if (r.complete) ++r.seen[v];
  if (ReadLE16(state) == kNothing) {
    WriteExtreme(state, v);
    return;
  }
  const ExtremeValue current = StateExtreme(state);
  if (minimum ? v.order < current.order : v.order > current.order) WriteExtreme(state, v);
}

[[gnu::noinline]] void RemoveExtreme(BYTE* state, const ValueCell& cell, bool minimum) {
  if (ReadLE16(state) == kNothing) return;
  ExtremeRecord& r = RecordOf(state, minimum);
  if (!r.complete) return;  // values unknown to the library: the extreme stays as it was
  const auto found = r.seen.find(CellExtreme(cell));
  if (found == r.seen.end()) {
    r.seen.clear();
    r.complete = false;
    return;
  }
  if (--found->second == 0) r.seen.erase(found);
  if (r.seen.empty()) {
    WriteLE16(state, kNothing);
  } else {
    WriteExtreme(state, minimum ? r.seen.begin()->first : r.seen.rbegin()->first);
  }
}

void TextAndBooleanToNumber(ValueCell& cell) {
  if (cell.type == EXPR_TEXT || cell.type == EXPR_BOOLEAN || cell.type == EXPR_MEMO) CellToNumber(cell);
}

// Update for the functions other than SCount and SSum.
[[gnu::noinline]] void UpdateOther(WORD index, BYTE* state, ValueCell* args, WORD count, bool adding) {
  ValueCell& a = args[0];
  switch (index) {
    case kSAverage: {
      TextAndBooleanToNumber(a);
      if (a.blank) break;
      DWORD counter = ReadLE32(state + 8);
      DWORD n = counter & kCountMask;
      const bool day = a.type == EXPR_DATE || a.type == EXPR_TIME;
      if (n == 0 && !adding) break;
      if (n == 0) counter = day ? (a.type == EXPR_DATE ? kDateBit : kTimeBit) : 0;
      if (counter & (kDateBit | kTimeBit)) {
        const std::int64_t v = day ? static_cast<std::int64_t>(static_cast<DWORD>(a.value.day))
                                   : static_cast<std::int64_t>(std::trunc(a.value.number));
        WriteLE64(state, ReadLE64(state) + (adding ? v : -v));
      } else {
        const double v = day ? static_cast<double>(a.value.day) : a.value.number;
        WriteDouble(state, ReadDouble(state) + (adding ? v : -v));
      }
      n = adding ? n + 1 : n - 1;
      if (n == 0) {
        std::memset(state, 0, 12);
      } else {
        WriteLE32(state + 8, (counter & ~kCountMask) | (n & kCountMask));
      }
      break;
    }
    case kSMin:
    case kSMax:
      TextAndBooleanToNumber(a);
      if (a.blank) break;
      if (adding) {
        AddExtreme(state, a, index == kSMin);
      } else {
        RemoveExtreme(state, a, index == kSMin);
      }
      break;
    case kSStd:
    case kSVar: {
      CellToNumber(a);
      if (a.blank) break;
      const double x = a.value.number;
      DWORD n = ReadLE32(state + 16);
      double mean = ReadDouble(state);
      double squares = ReadDouble(state + 8);
      if (adding) {
        ++n;
        const double delta = x - mean;
        mean += delta / n;
        squares += delta * (x - mean);
      } else {
        if (n == 0) break;
        if (--n <= 1) {
          // One value left has no spread; none leaves nothing behind of the values taken away.
          mean = n ? x + (mean - x) * (n + 1) : 0;
          squares = 0;
        } else {
          const double delta = x - mean;
          mean -= delta / n;
          squares -= delta * (x - mean);
          if (squares < 0) squares = 0;
        }
      }
      WriteDouble(state, mean);
      WriteDouble(state + 8, squares);
      WriteLE32(state + 16, n);
      break;
    }
    case kSNPV: {
      if (!adding || count < 2) break;
      CellToNumber(a);
      CellToNumber(args[1]);
      if (a.blank) break;
      const double rate = args[1].blank ? 0 : args[1].value.number;
      const DWORD periods = ReadLE32(state + 8) + 1;
      WriteDouble(state, ReadDouble(state) + a.value.number / std::pow(1 + rate, periods));
      WriteLE32(state + 8, periods);
      break;
    }
    default:
      break;
  }
}

// One record added (adding) or taken away on the state of function index; args are the cells of
// the call's arguments. The counts and sums, which most reports keep, are worked out in place.
inline void Update(WORD index, BYTE* state, ValueCell* args, WORD count, bool adding) {
  ValueCell& a = args[0];
  switch (index) {
    case kSCount:
      if (!a.blank) WriteDouble(state, ReadDouble(state) + (adding ? 1 : -1));
      break;
    case kSSum:
      // A number cell is a number already.
      if (a.type != EXPR_NUMBER) CellToNumber(a);
      if (!a.blank) WriteDouble(state, ReadDouble(state) + (adding ? a.value.number : -a.value.number));
      break;
    default:
      UpdateOther(index, state, args, count, adding);
      break;
  }
}

// One argument of a summary call: a field pushed through the host's procedure as the evaluator
// pushes it, or code evaluated on its own (the header, the argument, the end).
struct SummaryArgument {
  bool isField = false;
  BYTE fieldOperand[kFieldSize - 1] = {};
  std::vector<BYTE> code;
};

// A summary call of a formula's code, and what follows its arguments: 0 to go on, or the status the
// accumulation ends with once they are evaluated (damaged code).
struct SummaryCall {
  WORD index = 0;
  WORD stateOffset = 0;
  WORD count = 0;
  SummaryArgument arguments[2];
  WORD argumentCount = 0;
  SHORT fault = 0;
  bool plainField = false;  // one argument, a field of a number, date, time or truth value
};

// A formula's summary calls worked out once: the code is walked when it is first accumulated, and
// again only when other code is met at its address.
// A run of a plan's code compared with the caller's at once: offset and up to 8 bytes.
struct CodeRun {
  WORD offset;
  WORD length;
};

struct SummaryPlan {
  const FormulaCode* source = nullptr;
  std::vector<BYTE> code;     // the source's bytes up to and with its end
  std::vector<CodeRun> runs;  // the code in the runs it is compared in
  std::vector<SummaryCall> calls;
  SHORT status = 0;  // after the calls: 0, or the fault the code's walk met
};

// The stack effect of an instruction inside summary arguments; false for one that has no place there.
bool StackEffect(const BYTE* p, int& effect) {
  const BYTE op = *p;
  if (IsBinaryOperator(op)) {
    effect = -1;
    return true;
  }
  switch (op) {
    case kOpNumber:
    case kOpText:
    case kOpNumberPicture:
    case kOpDatePicture:
    case kOpField:
      effect = 1;
      return true;
    case kOpNot:
    case kOpNegate:
      effect = 0;
      return true;
    case kOpCall: {
      const WORD index = ReadLE16(p + 1);
      if (IsSummaryFunction(index)) return false;
      effect = 1 - static_cast<int>(ReadLE16(p + 3));
      return true;
    }
    default:
      effect = 0;
      return IsMarker(op);
  }
}

// The argument in code[from, to): the field of an argument that is one field and markers (a memo
// goes the whole way, its text being the host's only until the next fetch), else the code.
SummaryArgument PlanArgument(BYTE header, const BYTE* from, const BYTE* to) {
  SummaryArgument a;
  const BYTE* field = nullptr;
  bool single = true;
  for (const BYTE* p = from; p < to && single; p += InstructionSize(p, false)) {
    if (*p == kOpField && !field) {
      field = p;
    } else if (!IsMarker(*p)) {
      single = false;
    }
  }
  if (single && field && field[1] != EXPR_MEMO) {
    a.isField = true;
    std::memcpy(a.fieldOperand, field + 1, sizeof a.fieldOperand);
    return a;
  }
  const auto length = static_cast<std::size_t>(to - from);
  a.code.resize(length + 2);
  a.code[0] = header;
  std::memcpy(a.code.data() + 1, from, length);
  a.code[length + 1] = kOpEnd;
  return a;
}

// The arguments in code[begin, end) of a call taking count of them.
void PlanArguments(BYTE header, const BYTE* begin, const BYTE* end, SummaryCall& call) {
  // Where each argument ends: behind the last instruction that leaves k values, for k = 1 .. count.
  const BYTE* ends[2] = {};
  int depth = 0;
  for (const BYTE* p = begin; p < end; p += InstructionSize(p, false)) {
    int effect = 0;
    if (!StackEffect(p, effect)) {
      call.fault = EXPR_ERR_SUMCODE;
      return;
    }
    depth += effect;
    if (depth < 0) {
      call.fault = EXPR_ERR_SUMCODE;
      return;
    }
    if (depth >= 1 && depth <= call.count)
      ends[static_cast<std::size_t>(depth - 1)] = p + InstructionSize(p, false);
  }
  if (depth != call.count) {
    call.fault = EXPR_ERR_SUMCODE;
    return;
  }
  const BYTE* from = begin;
  for (WORD k = 0; k < call.count; ++k) {
    const BYTE* to = ends[k];
    if (!to || to < from) {
      call.fault = EXPR_ERR_SUMCODE;
      return;
    }
    call.arguments[k] = PlanArgument(header, from, to);
    call.argumentCount = static_cast<WORD>(k + 1);
    from = to;
  }
}

// The runs of bytes [from, to) of a plan's code, 8 bytes at most each.
void AddRuns(SummaryPlan& plan, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to; at += 8)
    plan.runs.push_back({static_cast<WORD>(at), static_cast<WORD>(std::min<std::size_t>(8, to - at))});
}

// Cuts a plan's code into the runs it is compared with the caller's in. While the bytes before a run
// agree, the caller's code has the same instructions up to there, so a run takes only bytes of the
// caller's own instructions: up to the opcode of the next one, on to the bytes telling its size (a
// call's function index, a text's length) once it is known to be a call or a text, and over the rest
// of it once its size is known. No byte behind the caller's end is ever read.
void ListRuns(SummaryPlan& plan) {
  plan.runs.clear();
  const BYTE* start = plan.code.data();
  std::size_t checked = 0;
  for (const BYTE* p = start;; p += InstructionSize(p, false)) {
    const auto at = static_cast<std::size_t>(p - start);
    AddRuns(plan, checked, at + 1);
    checked = at + 1;
    if (*p == kOpEnd) return;
    const std::size_t sizeBytes = *p == kOpCall ? 3 : IsTextConstant(*p) ? 2 : 1;
    if (sizeBytes > 1) {
      AddRuns(plan, checked, at + sizeBytes);
      checked = at + sizeBytes;
    }
  }
}

void MakePlan(const FormulaCode* code, SummaryPlan& plan) {
  plan.source = code;
  plan.calls.clear();
  plan.status = 0;
  const BYTE header = code[0] == kOpCaseHeader ? kOpCaseHeader : kOpNoCaseHeader;
  bool damaged = false;
  const BYTE* p = code;
  for (; *p != kOpEnd && !damaged; p += InstructionSize(p, false)) {
    if (*p == kOpCall && IsSummaryFunction(ReadLE16(p + 1))) {
      damaged = true;
      break;
    }
    if (*p != kOpJump) continue;
    const BYTE* begin = p + kJumpSize;
    const BYTE* call = begin + ReadLE16(p + 1);
    // The arguments must end at the summary call, without an end byte or another jump among them.
    const BYTE* q = begin;
    while (q < call && *q != kOpEnd && *q != kOpJump) q += InstructionSize(q, false);
    if (q != call || *call != kOpCall || !IsSummaryFunction(ReadLE16(call + 1))) {
      damaged = true;
      break;
    }
    SummaryCall c;
    c.index = ReadLE16(call + 1);
    c.count = ReadLE16(call + 3);
    if (c.count < 1 || c.count > 2) {
      damaged = true;
      break;
    }
    c.stateOffset = ReadLE16(call + 5);
    PlanArguments(header, begin, call, c);
    damaged = c.fault != 0;
    const BYTE type = c.arguments[0].fieldOperand[0];
    c.plainField = !damaged && c.count == 1 && c.arguments[0].isField && type != EXPR_TEXT &&
                   type != EXPR_MEMO && type <= EXPR_BOOLEAN;
    plan.calls.push_back(std::move(c));
    p = call;
  }
  if (!damaged) {
    plan.code.assign(code, p + 1);
    ListRuns(plan);
    return;
  }
  // Damaged code is walked again each time, as far as it goes, and its plan never serves twice.
  if (plan.calls.empty() || plan.calls.back().fault == 0) plan.status = EXPR_ERR_SUMCODE;
  plan.source = nullptr;
  plan.code.clear();
  plan.runs.clear();
}

std::uint32_t Load32(const BYTE* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint16_t Load16(const BYTE* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether the n bytes (1 to 8) at a and at b are the same: two loads of each, overlapping.
bool SameRun(const BYTE* a, const BYTE* b, WORD n) {
  if (n >= 4) return ((Load32(a) ^ Load32(b)) | (Load32(a + n - 4) ^ Load32(b + n - 4))) == 0;
  if (n >= 2) return ((Load16(a) ^ Load16(b)) | (Load16(a + n - 2) ^ Load16(b + n - 2))) == 0;
  return a[0] == b[0];
}

// Whether the plan was made from the code at its address as it is now.
bool PlanServes(const SummaryPlan& plan, const FormulaCode* code) {
  if (plan.source != code) return false;
  const BYTE* mine = plan.code.data();
  for (const CodeRun& run : plan.runs)
    if (!SameRun(mine + run.offset, code + run.offset, run.length)) return false;
  return true;
}

// The plans of the formulas accumulated lately, a few at once for reports summarising several.
constexpr std::size_t kKeptPlans = 8;
SummaryPlan g_plans[kKeptPlans];
std::size_t g_nextPlan = 0;

const SummaryPlan& PlanOf(const FormulaCode* code) {
  for (const SummaryPlan& plan : g_plans)
    if (PlanServes(plan, code)) return plan;
  SummaryPlan& plan = g_plans[g_nextPlan];
  g_nextPlan = (g_nextPlan + 1) % kKeptPlans;
  MakePlan(code, plan);
  return plan;
}

// Evaluates an argument's code and pushes its value as a cell of its own.
[[gnu::noinline]] SHORT PushEvaluatedArgument(const std::vector<BYTE>& code, FieldValueProc fields,
                                              ExprContext context) {
  EvalResult r{};
  const SHORT status = EXPREVAL(code.data(), &r, fields, nullptr, context);
  if (status) return status;
  // The result lies in the cell just freed, or in the pool: copied out before the cell is reused.
  ValueCell value{};
  value.type = r.type;
  value.blank = r.blank;
  value.value.text.slot = -1;
  std::string text;
  if (!r.blank) {
    switch (r.type) {
      case EXPR_NUMBER:
        std::memcpy(&value.value.number, r.address, 8);
        break;
      case EXPR_TEXT:
        text.assign(static_cast<const char*>(r.address), r.length);
        break;
      case EXPR_BOOLEAN:
        std::memcpy(&value.value.flag, r.address, 2);
        break;
      default:
        std::memcpy(&value.value.day, r.address, 4);
        break;
    }
  }
  ValueCell* cell = FreeCell();
  if (!cell) return EXPR_ERR_STACK;
  *cell = value;
  if (!r.blank && r.type == EXPR_TEXT && !SetCellText(*cell, text.data(), static_cast<WORD>(text.size())))
    return EXPR_ERR_NOROOM;
  if (!PushCell()) return EXPR_ERR_STACK;
  return 0;
}

// Pushes the call's arguments onto the value stack, one cell each.
SHORT PushArguments(const SummaryCall& call, FieldValueProc fields, ExprContext context) {
  ExprState& s = Expr();
  for (WORD k = 0; k < call.argumentCount; ++k) {
    const SummaryArgument& a = call.arguments[k];
    SHORT status = 0;
    if (a.isField) {
      s.status = 0;
      PushField(a.fieldOperand, fields, context);
      status = s.status;
    } else {
      status = PushEvaluatedArgument(a.code, fields, context);
    }
    if (status) return status;
  }
  return call.fault;
}

// A call on one plain field: the host writes the value into a cell of this frame rather than the
// stack, which leaves nothing to unwind; statuses as pushing the field gives them.
SHORT AccumulateField(const SummaryCall& call, FieldValueProc fields, BYTE* area, ExprContext context,
                      bool adding) {
  ExprState& s = Expr();
  s.status = 0;
  if (s.stackDepth >= kStackCells) s.status = EXPR_ERR_STACK;
  if (!s.status && !fields) s.status = EXPR_ERR_FIELD;
  if (s.status) return s.status;
  const BYTE* operand = call.arguments[0].fieldOperand;
  ValueCell cell{};
  cell.value.text.slot = -1;
  cell.type = operand[0];
  LPVOID valueBytes = &cell.value;
  const WORD caseSensitive = s.caseSensitive;
  WORD blank = 0;
  const SHORT answer = fields(ReadLE32(operand + 1), &valueBytes, &blank, context);
  s.caseSensitive = caseSensitive;
  if (answer != 0) {
    s.status = EXPR_ERR_FIELD;
    return s.status;
  }
  cell.blank = blank ? 1 : 0;
  Update(call.index, area + call.stateOffset, &cell, call.count, adding);
  return 0;
}

// The plan's calls on the area, each record added (adding) or taken away.
SHORT RunPlan(const SummaryPlan& plan, FieldValueProc fields, LPVOID area, ExprContext context, bool adding) {
  ExprState& s = Expr();
  for (const SummaryCall& call : plan.calls) {
    if (call.plainField) {
      const SHORT status = AccumulateField(call, fields, static_cast<BYTE*>(area), context, adding);
      if (status) return status;
      continue;
    }
    const WORD depth = s.stackDepth;
    const SHORT status = PushArguments(call, fields, context);
    if (status == 0)
      Update(call.index, static_cast<BYTE*>(area) + call.stateOffset, &s.stack[depth], call.count, adding);
    UnwindStack(depth);
    if (status) return status;
  }
  return plan.status;
}

SHORT Accumulate(const FormulaCode* code, FieldValueProc fields, LPVOID area, ExprContext context,
                 bool adding) {
  if (!Expr().initialised || !code || !area) return EXPR_ERR_SUMCODE;
  return RunPlan(PlanOf(code), fields, area, context, adding);
}

}  // namespace

void PushSummaryValue(WORD index, const BYTE* state) {
  ValueCell* cell = FreeCell();
  if (!cell) {
    Expr().status = EXPR_ERR_STACK;
    return;
  }
  switch (index) {
    case kSAverage: {
      const DWORD count = ReadLE32(state + 8);
      const DWORD values = count & kCountMask;
      if (values == 0) {
        SetBlank(*cell, EXPR_NUMBER);
      } else if (count & (kDateBit | kTimeBit)) {
        const double sum = static_cast<double>(ReadLE64(state));
        cell->value.day = static_cast<LONG>(std::trunc((sum + 0.5) / values));
        cell->type = count & kTimeBit ? EXPR_TIME : EXPR_DATE;
        cell->blank = 0;
      } else {
        SetNumber(*cell, ReadDouble(state) / values);
      }
      break;
    }
    case kSMin:
    case kSMax: {
      const WORD kind = ReadLE16(state);
      if (kind == kNumber) {
        SetNumber(*cell, ReadDouble(state + 2));
      } else if (kind == kTime || kind == kDate) {
        cell->value.day = static_cast<LONG>(ReadLE32(state + 2));
        cell->type = kind == kTime ? EXPR_TIME : EXPR_DATE;
        cell->blank = 0;
      } else {
        SetBlank(*cell, EXPR_NUMBER);
      }
      break;
    }
    case kSStd:
    case kSVar: {
      const DWORD n = ReadLE32(state + 16);
      if (n == 0) {
        SetBlank(*cell, EXPR_NUMBER);
        break;
      }
      const double variance = ReadDouble(state + 8) / n;
      SetNumber(*cell, index == kSVar ? variance : std::sqrt(variance));
      break;
    }
    default:  // SCount, SSum, SNPV
      SetNumber(*cell, ReadDouble(state));
      break;
  }
  PushCell();
}

}  // namespace exprlib

using namespace exprlib;

struct ExprSummaryPlan {
  SummaryPlan plan;
};

EXPRAPI SHORT EXPRSUMINIT(const FormulaCode* code, LPVOID area) {
  if (!code || !area) return 0;
  for (const BYTE* p = code; *p != kOpEnd; p += InstructionSize(p, false)) {
    if (*p != kOpCall || !IsSummaryFunction(ReadLE16(p + 1))) continue;
    const WORD index = ReadLE16(p + 1);
    BYTE* state = static_cast<BYTE*>(area) + ReadLE16(p + 5);
    if (index == kSMin || index == kSMax) {
      WriteLE16(state, kNothing);
      ExtremeRecords().erase(state);
    } else {
      std::memset(state, 0, kSummarySizes[index]);
    }
  }
  return 0;
}

EXPRAPI SHORT EXPRSUMINC(const FormulaCode* code, FieldValueProc fields, LPVOID area, ExprContext context) {
  return Accumulate(code, fields, area, context, true);
}

EXPRAPI SHORT EXPRSUMDEC(const FormulaCode* code, FieldValueProc fields, LPVOID area, ExprContext context) {
  return Accumulate(code, fields, area, context, false);
}

EXPRAPI SHORT ExprPlanSummaries(const FormulaCode* code, ExprSummaryPlan** plan, WORD* planned) {
  if (!plan || !planned) return EXPR_ERR_SUMCODE;
  *plan = nullptr;
  *planned = 0;
  if (!code) return EXPR_ERR_SUMCODE;
  auto* made = new (std::nothrow) ExprSummaryPlan;
  if (!made) return EXPR_ERR_NOROOM;
  MakePlan(code, made->plan);
  // Damaged code is walked afresh at every accumulation, as far as it goes: no plan serves it.
  if (!made->plan.source) {
    delete made;
    return EXPR_ERR_SUMCODE;
  }
  made->plan.source = nullptr;
  *planned = static_cast<WORD>(made->plan.code.size());
  *plan = made;
  return 0;
}

EXPRAPI SHORT ExprAccumulatePlan(const ExprSummaryPlan* plan, FieldValueProc fields, LPVOID area,
                                 ExprContext context) {
  if (!Expr().initialised || !plan || !area) return EXPR_ERR_SUMCODE;
  return RunPlan(plan->plan, fields, area, context, true);
}

EXPRAPI void ExprFreeSummaryPlan(ExprSummaryPlan* plan) {
  delete plan;
}
