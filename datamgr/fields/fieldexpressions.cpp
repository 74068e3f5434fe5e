#include "datamgr/fields/fieldexpressions.h"

FormulaRecord* CompileFieldExpression(DocumentData*, DWORD, WORD) {
  return nullptr;
}
