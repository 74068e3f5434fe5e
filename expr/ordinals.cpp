// The exports by ordinal, for hosts that bind the library by number rather than by name.
#include "expr/exprlib.h"

namespace {

// Maps an ordinal to the address of the export that carries it, through one fixed table. Entry
// strips each function's signature so that differing types fit the same array, and the caller must
// cast the answer back to the export's exact type before calling it.
template <typename F>
void* Entry(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

// A row's position is its ordinal, so inserting or removing one in the middle would renumber all
// the exports behind it.
EXPRAPI void* ExprProcByOrdinal(WORD ordinal) {
  // Index n holds the export with ordinal n.
  static void* const entries[] = {
      nullptr,
      Entry(WEP),
      Entry(EXPRDISPLAY),
      Entry(EXPRISCASESENS),
      Entry(EXPRSETCASE),
      Entry(EXPREVAL),
      Entry(EXPRUSESFLD),
      Entry(EXPRFINDFLD),
      Entry(EXPRFMTCVT),
      Entry(EXPREXIT),
      Entry(EXPRINIT),
      Entry(EXPRPARSE),
      Entry(EXPRUSESFLDS),
      Entry(EXPRFINDFLDS),
      Entry(EXPREVALS),
      Entry(EXPREXTRACTS),
      Entry(EXPRCREATES),
      Entry(EXPRDELS),
      Entry(EXPRADDS),
      Entry(EXPRCMPS),
      Entry(CMPVALUES),
      Entry(EXPRCMPVALS),
      Entry(EXPRCONVERTVALS),
      Entry(EXPRSIZES),
      Entry(GETSORTFIELD),
      Entry(EXPRSETCASES),
      Entry(EXPRSUMINC),
      Entry(EXPRSUMDEC),
      Entry(EXPRSUMINIT),
      Entry(EXPRTYPE),
      Entry(TODATE),
      Entry(CONVDATE),
      Entry(CONVTIME),
      Entry(ATOBOOL),
      Entry(BOOLTOA),
      Entry(ATODOUBLE),
      Entry(DOUBLETOA),
      Entry(ATODATE),
      Entry(DATETOA),
      Entry(ATOTIME),
      Entry(TIMETOA),
      Entry(CONVERTVAL),
      Entry(NUMFORMAT),
      Entry(NUMFMTMAXDIGIT),
      Entry(DATEFORMAT),
      Entry(MAKESOUND),
      Entry(CMPLIKE),
      Entry(CMPPREFIX),
      Entry(CONVNUMFMTFRM),
      Entry(CONVDATEFMTFRM),
      Entry(EXPRDELPARTS),
      Entry(TOTIME),
      Entry(EXPRFINDFLDSPECIAL),
  };
  // Ordinal 0 and numbers past the table both give null: 52 is the last entry, 53 answers null.
  return ordinal < std::size(entries) ? entries[ordinal] : nullptr;
}
