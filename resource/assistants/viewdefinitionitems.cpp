#include "resource/assistants/viewdefinitionitems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/keptviews.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/framework/modalrunners.h"
#include "utils/message.h"

namespace {

// The kind's default name from the string table, the kinds' names in their counters' order.
std::string NameTemplate(size_t kind) {
  static_assert(IDS_VIEW_NAME_CROSSTAB - IDS_VIEW_NAME_FORM == static_cast<int>(ViewItemKind::kCrosstab));
  char text[kViewNameSize] = "";
  LoadStringChecked(static_cast<UINT>(IDS_VIEW_NAME_FORM + kind), text, sizeof text);
  return text;
}

// A view the document could not read keeps its name as well.
bool ViewNameUsed(DocumentData* document, const char* name) {
  return DocumentViewNameTaken(document, name);
}

template <class Item>
ViewDefinitionItem* CloneItem(const Item& item) {
  try {
    return new Item(item);
  } catch (CException* e) {  // memory for the item or a part
    e->Delete();
    return nullptr;
  }
}

// A kind's Assign: the base members, then through copyWords the words of a source of the same kind.
template <class Item, class CopyWords>
ViewDefinitionItem* AssignKind(Item& target, const ViewDefinitionItem& source, CopyWords copyWords) {
  if (&source == &target) return &target;
  if (target.ViewDefinitionItem::Assign(source) == nullptr) return nullptr;
  if (const auto* same = dynamic_cast<const Item*>(&source)) copyWords(*same);
  return &target;
}

}  // namespace

namespace {

// Numbers stop short of this one: past it no name is made.
constexpr int kLastViewNumber = 32767;

// The first name of the base, numbered after from, that no view of the document has, with its number
// in *number; empty when every number up to the last is taken. A pattern base takes the number in
// place of its "%d", a given base has the number appended.
std::string FreeViewNameAfter(DocumentData* document, const std::string& base, bool pattern, int from,
                              int* number) {
  char name[kViewNameSize];
  for (int n = from + 1; n < kLastViewNumber; ++n) {
    if (pattern) {
      std::snprintf(name, sizeof name, base.c_str(), n);  // NOLINT(clang-diagnostic-format-nonliteral)
    } else {
      std::snprintf(name, sizeof name, "%s%d", base.c_str(), n);
    }
    if (!ViewNameUsed(document, name)) {
      *number = n;
      return name;
    }
  }
  return {};
}

}  // namespace

namespace {

int MakeNumberedViewName(DocumentData* document, ViewItemKind kind, std::string* name, int* number) {
  const auto index = static_cast<size_t>(kind);
  std::string base = *name;
  bool pattern = false;
  int from = 0;
  if (base.empty()) {
    base = NameTemplate(index);
    pattern = true;
    from = document != nullptr ? document->viewNameCounters[index] : 0;
  } else {
    // The run of digits at the end numbers the name; a name of digits only is numbered from 1.
    size_t digits = base.size();
    while (digits > 0 && base[digits - 1] >= '0' && base[digits - 1] <= '9') --digits;
    if (digits == 0) {
      from = 1;
    } else {
      const std::string tail = base.substr(digits);
      from = tail.empty() || tail.size() > 5 ? 0 : std::atoi(tail.c_str());
      base.resize(digits);
    }
  }
  std::string made = FreeViewNameAfter(document, base, pattern, from, number);
  if (made.empty()) return 0;
  *name = made;
  return 1;
}

}  // namespace

int MakeUniqueViewName(DocumentData* document, ViewItemKind kind, std::string* name) {
  int n = 0;
  return MakeNumberedViewName(document, kind, name, &n);
}

std::string MakeUniqueViewName(DocumentData* document, ViewItemKind kind) {
  std::string name;
  int n = 0;
  // The counter follows the number the name took.
  if (MakeNumberedViewName(document, kind, &name, &n) && document != nullptr)
    document->viewNameCounters[static_cast<size_t>(kind)] = static_cast<WORD>(n);
  return name;
}

std::string FirstFreeViewName(DocumentData* document, ViewItemKind kind) {
  int n = 0;
  return FreeViewNameAfter(document, NameTemplate(static_cast<size_t>(kind)), true, 0, &n);
}

namespace {

ViewSpecBuilder g_viewSpecBuilder = nullptr;

}  // namespace

void SetViewSpecBuilder(ViewSpecBuilder builder) {
  g_viewSpecBuilder = builder;
}

HANDLE ViewDefinitionItem::BuildView() {
  return g_viewSpecBuilder != nullptr ? g_viewSpecBuilder(this) : nullptr;
}

// ---- The base ----------------------------------------------------------------------------------------

ViewDefinitionItem::ViewDefinitionItem(DocumentData* doc)
    : document(doc != nullptr ? doc : GetCurrentDocumentData()) {
  char menu[kMenuBarNameSize] = "";
  LoadStringChecked(IDS_DEFAULT_MENU_NAME, menu, sizeof menu);
  AssignStringText(menuBarName, menu);
}

ViewDefinitionItem::ViewDefinitionItem(DocumentData* doc, ViewItemKind kind) : ViewDefinitionItem(doc) {
  AssignStringText(name, MakeUniqueViewName(document, kind).c_str());
}

ViewDefinitionItem::ViewDefinitionItem(const ViewDefinitionItem& source)
    : CObject(),
      name(source.name),
      menuBarName(source.menuBarName),
      area(source.area),
      builtView(source.builtView),
      document(source.document),
      parts(source.parts) {}

ViewDefinitionItem* ViewDefinitionItem::Assign(const ViewDefinitionItem& source) {
  if (&source == this) return this;
  try {
    parts = source.parts;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  AssignString(name, source.name);
  AssignString(menuBarName, source.menuBarName);
  area = source.area;
  builtView = source.builtView;
  document = source.document;
  return this;
}

ViewDefinitionItem* ViewDefinitionItem::Clone() const {
  return CloneItem(*this);
}

BOOL ViewDefinitionItem::SetScreenLayout(WORD value) {
  screenLayout = value;
  return TRUE;
}

void ViewDefinitionItem::ChooseMainTable(const RFieldIDArray& fields) {
  std::vector<DWORD> ids;
  ids.reserve(static_cast<std::size_t>(fields.GetSize()));
  for (int i = 0; i < fields.GetSize(); ++i) ids.push_back(fields.GetAt(i));
  // The current view's main table stands in when no field names a table.
  WORD viewTable = 1;
  if (const ViewState* state = GetCurrentViewState();
      state != nullptr && state->mainTable != 0 && state->mainTable != kViewNoMainTable)
    viewTable = state->mainTable;
  const SHORT current = GetMainTable();
  const WORD itemTable = current > 0 && current <= 255 ? static_cast<WORD>(current) : 0;
  SetMainTable(static_cast<SHORT>(::ChooseMainTable(ids, itemTable, viewTable, ActiveOwnerWindow())));
}

ItemArea* ViewDefinitionItem::GetArea(ItemArea* out) const {
  *out = area;
  return out;
}

BOOL ViewDefinitionItem::SetArea(const ItemArea& value) {
  area = value;
  return TRUE;
}

// ---- Form ----------------------------------------------------------------------------------------------

FormDefinitionItem::FormDefinitionItem(DocumentData* doc) : ViewDefinitionItem(doc, ViewItemKind::kForm) {}

ViewDefinitionItem* FormDefinitionItem::Assign(const ViewDefinitionItem& source) {
  return AssignKind(*this, source, [this](const FormDefinitionItem& form) {
    layout = form.layout;
    mainTable = form.mainTable;
    panelTable = form.panelTable;
  });
}

ViewDefinitionItem* FormDefinitionItem::Clone() const {
  return CloneItem(*this);
}

// ---- Report and chart ------------------------------------------------------------------------------

ReportDefinitionItem::ReportDefinitionItem(DocumentData* doc)
    : ViewDefinitionItem(doc, ViewItemKind::kReport) {}

ReportDefinitionItem::ReportDefinitionItem(const ReportDefinitionItem& source) : ViewDefinitionItem(source) {
  CopyReportWords(source);
}

void ReportDefinitionItem::CopyReportWords(const ReportDefinitionItem& source) {
  layout = source.layout;
  reportOption = source.reportOption;
  mainTable = source.mainTable;
  columnCount = source.columnCount;
}

ViewDefinitionItem* ReportDefinitionItem::Assign(const ViewDefinitionItem& source) {
  return AssignKind(*this, source, [this](const ReportDefinitionItem& report) { CopyReportWords(report); });
}

ViewDefinitionItem* ReportDefinitionItem::Clone() const {
  return CloneItem(*this);
}

ChartDefinitionItem::ChartDefinitionItem(DocumentData* doc)
    : ReportDefinitionItem(doc, ViewItemKind::kChart) {}

ViewDefinitionItem* ChartDefinitionItem::Assign(const ViewDefinitionItem& source) {
  // An assignment between charts carries the base members only.
  return ViewDefinitionItem::Assign(source);  // NOLINT(bugprone-parent-virtual-call): not the report's
}

ViewDefinitionItem* ChartDefinitionItem::Clone() const {
  return CloneItem(*this);
}

// ---- Labels, letter, worksheet, crosstab -------------------------------------------------------------

ViewDefinitionItem* LabelsDefinitionItem::Clone() const {
  return CloneItem(*this);
}

LetterDefinitionItem::LetterDefinitionItem(DocumentData* doc)
    : ViewDefinitionItem(doc, ViewItemKind::kLetter) {}

ViewDefinitionItem* LetterDefinitionItem::Assign(const ViewDefinitionItem& source) {
  return AssignKind(*this, source,
                    [this](const LetterDefinitionItem& letter) { mainTable = letter.mainTable; });
}

ViewDefinitionItem* LetterDefinitionItem::Clone() const {
  return CloneItem(*this);
}

WorksheetDefinitionItem::WorksheetDefinitionItem(DocumentData* doc)
    : ViewDefinitionItem(doc, ViewItemKind::kWorksheet) {}

ViewDefinitionItem* WorksheetDefinitionItem::Assign(const ViewDefinitionItem& source) {
  return AssignKind(*this, source,
                    [this](const WorksheetDefinitionItem& sheet) { mainTable = sheet.mainTable; });
}

ViewDefinitionItem* WorksheetDefinitionItem::Clone() const {
  return CloneItem(*this);
}

CrosstabDefinitionItem::CrosstabDefinitionItem(DocumentData* doc)
    : ViewDefinitionItem(doc, ViewItemKind::kCrosstab) {}

ViewDefinitionItem* CrosstabDefinitionItem::Clone() const {
  return CloneItem(*this);
}
