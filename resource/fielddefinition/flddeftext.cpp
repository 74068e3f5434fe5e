#include "resource/fielddefinition/flddeftext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/formulas.h"
#include "kernel.h"
#include "resource/fielddefinition/fieldtypename.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/fielddefinition/objectinsertion.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/strings.h"

namespace {

SummaryDescriber g_summaryDescriber = nullptr;

char ListSeparator() {
  const IntlSettings* intl = GetIntlSettings();
  return intl && intl->listSeparator ? intl->listSeparator : ',';
}

int LoadText(UINT id, LPSTR out, int size) {
  if (size <= 0) return 0;
  out[0] = 0;
  return LoadStringChecked(id, out, size);
}

int FormatCalculated(DocumentData* document, const FieldDescriptor& field, LPSTR out) {
  char formula[kFieldOptionsTextSize] = {};
  if (field.formula) {
    LPSTR text = GetFormulaText(field.formula, document, 0, kDocumentReferences);
    if (text && text != kFormulaTextNoMemory) {
      lstrcpyn(formula, text, sizeof formula);
      FreeFormulaText(text);
    }
  }
  char description[kFieldOptionsTextSize] = {};
  if (g_summaryDescriber) g_summaryDescriber(document, &field, description, sizeof description);
  char summary[kFieldOptionsTextSize] = {};
  DescribeRunningSummary(field.formula, description, summary, sizeof summary);
  JoinOptionTexts(formula, summary, out);
  return lstrlen(out);
}

int FormatPicture(const FieldDescriptor& field, LPSTR out) {
  if (!IsObjectInsertionAvailable() || (field.marks & kMarkNoOleObjects))
    return LoadText(IDS_FLDDEF_OLE_DISABLE, out, kFieldOptionsTextSize);
  char format[64] = {};
  LoadText(IDS_FLDDEF_OLE_ENABLE, format, sizeof format);
  const auto* objectType = static_cast<LPCSTR>(field.pictureOptions);
  std::snprintf(out, kFieldOptionsTextSize, format, objectType ? objectType : "");
  return lstrlen(out);
}

int FormatTableField(const DocumentData* document, const FieldDescriptor& field, LPSTR out) {
  char defaults[kFieldOptionsTextSize] = {};
  DescribeDefaultValue(field.defaultValue, defaults, sizeof defaults);
  LPSTR rules = DescribeValidation(document, field.validation);
  JoinOptionTexts(defaults, rules, out);
  FreeMemory(rules);
  return lstrlen(out);
}

}  // namespace

SummaryDescriber SetSummaryDescriber(SummaryDescriber describer) {
  SummaryDescriber previous = g_summaryDescriber;
  g_summaryDescriber = describer;
  return previous;
}

void JoinOptionTexts(LPCSTR first, LPCSTR second, LPSTR out) {
  constexpr int kLongest = kFieldOptionsTextSize - 1;
  const int a = std::min(first ? lstrlen(first) : 0, kLongest);
  int b = std::min(second ? lstrlen(second) : 0, kLongest);
  if (a == 0 || b == 0) {
    LPCSTR only = a ? first : second;
    lstrcpyn(out, only ? only : "", std::max(a, b) + 1);
    return;
  }
  // The separator and its blank take two characters; the second text yields what does not fit.
  b = std::min(b, kLongest - a - 2);
  std::memcpy(out, first, static_cast<size_t>(a));
  if (b <= 0) {
    out[a] = 0;
    return;
  }
  out[a] = ListSeparator();
  out[a + 1] = ' ';
  std::memcpy(out + a + 2, second, static_cast<size_t>(b));
  out[a + 2 + b] = 0;
}

int DescribeRunningSummary(const FormulaRecordHead* formula, LPCSTR description, LPSTR out, int size) {
  if (size <= 0) return 0;
  out[0] = 0;
  const bool running = formula && (formula->flags & kFormulaChained);
  const bool described = description && description[0];
  if (!running) {
    if (described) lstrcpyn(out, description, size);
    return lstrlen(out);
  }
  char running_total[64] = {};
  LoadText(IDS_FLDDEF_RUNNING_TOTAL, running_total, sizeof running_total);
  if (described)
    std::snprintf(out, static_cast<size_t>(size), "%s%c %s", running_total, ListSeparator(), description);
  else
    lstrcpyn(out, running_total, size);
  return lstrlen(out);
}

int DescribeVariableOptions(const FieldDescriptor* variable, LPSTR out, int size) {
  if (size <= 0) return 0;
  char format[64] = {};
  char typeName[64] = {};
  char type[128] = {};
  LoadText(IDS_FLDDEF_VARIABLE_TYPE, format, sizeof format);
  LoadText(static_cast<UINT>(GetFieldTypeNameId(variable->type)), typeName, sizeof typeName);
  std::snprintf(type, sizeof type, format, typeName);
  char initial[300] = {};
  if (variable->initialValue) {
    WORD length = 0;
    std::memcpy(&length, variable->initialValue, sizeof length);
    lstrcpyn(initial, reinterpret_cast<LPCSTR>(variable->initialValue + sizeof length),
             std::min<int>(length + 1, sizeof initial));
  }
  char value[kFieldOptionsTextSize] = {};
  LoadText(IDS_FLDDEF_INITIAL_VALUE, format, sizeof format);
  std::snprintf(value, sizeof value, format, initial);
  std::snprintf(out, static_cast<size_t>(size), "%s%c %s", type, ListSeparator(), value);
  return lstrlen(out);
}

int FormatFieldOptionsText(DocumentData* document, DWORD fieldId, LPSTR out) {
  out[0] = 0;
  const FieldDescriptor* field = GetFieldDescriptor(document, fieldId);
  if (!field) return 0;
  switch (GetFieldKindNameId(field)) {
    case kTypeNameCalculated:
      return FormatCalculated(document, *field, out);
    case kTypeNameVariable:
      return DescribeVariableOptions(field, out, kFieldOptionsTextSize);
    case kTypeNameMemo:
      return 0;
    case kTypeNamePicture:
      return FormatPicture(*field, out);
    default:
      return FormatTableField(document, *field, out);
  }
}

void FillFieldTypeList(HWND list, int typeIndex) {
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  auto add = [list](int nameId) {
    char name[64] = {};
    LoadText(static_cast<UINT>(nameId), name, sizeof name);
    const auto at = static_cast<int>(SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
    if (at >= 0) SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(at), nameId);
  };
  add(kTypeNameCalculated);
  add(kTypeNameVariable);
  const DatabaseType* type = GetDatabaseType(typeIndex);
  if (!type) return;
  for (WORD fieldType = 0; fieldType <= kPictureFieldType; ++fieldType)
    if (TypeOffersFieldType(*type, fieldType)) add(GetFieldTypeNameId(fieldType));
}
