// The built-in functions by index. This build carries none of their bodies yet: every entry is
// empty, and the evaluator answers a call of an empty entry with EXPR_ERR_FUNCNAME.
#include "expr/valuestack.h"

namespace exprlib {

const BuiltinProc kBuiltinFunctions[EXPR_FUNCTION_COUNT] = {};

}  // namespace exprlib
