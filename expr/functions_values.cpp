// The functions that only steer values: If, Blank, Isblank, the TextTo conversions and IsLastRecord.
#include "expr/functions.h"

namespace exprlib::builtin {

void If(WORD count, ExprContext) {
  ValueCell& condition = Argument(count, 0);
  ValueCell& then = Argument(count, 1);
  ValueCell& otherwise = Argument(count, 2);
  ConvertCell(condition, EXPR_BOOLEAN);
  const bool chooseThen = !condition.blank && condition.value.flag;
  // A text in either branch makes the result a text; otherwise it has the then branch's type.
  if (chooseThen) {
    if (otherwise.type == EXPR_TEXT) ConvertCell(then, EXPR_TEXT);
    MoveCell(condition, then);
  } else {
    if (otherwise.type != EXPR_TEXT && otherwise.type != then.type) ConvertCell(otherwise, then.type);
    MoveCell(condition, otherwise);
  }
  DropArguments(count);
}

void Blank(WORD count, ExprContext) {
  ValueCell& value = Argument(count, 0);
  ValueCell& substitute = Argument(count, 1);
  if (value.blank) {
    if (substitute.type != EXPR_TEXT) ConvertCell(substitute, value.type);
    MoveCell(value, substitute);
  } else if (substitute.type == EXPR_TEXT) {
    ReleaseCellText(substitute);
    ConvertCell(value, EXPR_TEXT);
  }
  DropArguments(count);
}

void Isblank(WORD count, ExprContext) {
  ValueCell& value = Argument(count, 0);
  bool blank = value.blank != 0;
  if (!blank && value.type == EXPR_TEXT) {
    blank = CellText(value).find_first_not_of(' ') == std::string_view::npos;
    ReleaseCellText(value);
  }
  SetBoolean(value, blank);
}

void TextToTime(WORD count, ExprContext) {
  ConvertCell(Argument(count, 0), EXPR_TIME);
}

void TextToDate(WORD count, ExprContext) {
  ConvertCell(Argument(count, 0), EXPR_DATE);
}

void TextToBool(WORD count, ExprContext) {
  ConvertCell(Argument(count, 0), EXPR_BOOLEAN);
}

void IsLastRecord(WORD count, ExprContext context) {
  ExprState& s = Expr();
  const LastRecordProc last = s.settings ? s.settings->hostProcs.isLastRecord : nullptr;
  bool answer = false;
  if (last) {
    // The host may evaluate other formulas meanwhile; this evaluation's state stays its own.
    const SHORT status = s.status;
    const WORD caseSensitive = s.caseSensitive;
    answer = last(context) != 0;
    s.status = status;
    s.caseSensitive = caseSensitive;
  }
  if (ValueCell* cell = ResultCell(count)) SetBoolean(*cell, answer);
}

}  // namespace exprlib::builtin
