#include "resource/assistants/viewdefinitionitems.h"

#include <cstdio>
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

constexpr const char* kNameTemplates[] = {"Form %d",  "Report %d",    "Mailing Labels %d", "Form Letter %d",
                                          "Chart %d", "Worksheet %d", "CrossTab %d"};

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

// The first name of the kind's pattern, numbered after from, that no view of the document has; its
// number in *number.
std::string FreeViewNameAfter(DocumentData* document, ViewItemKind kind, WORD from, WORD* number) {
  const auto index = static_cast<size_t>(kind);
  WORD n = from;
  char name[kViewNameSize];
  do {
    ++n;
    std::snprintf(name, sizeof name, kNameTemplates[index], n);
  } while (ViewNameUsed(document, name));
  *number = n;
  return name;
}

}  // namespace

std::string MakeUniqueViewName(DocumentData* document, ViewItemKind kind) {
  const auto index = static_cast<size_t>(kind);
  WORD n = 0;
  std::string name = FreeViewNameAfter(document, kind, document ? document->viewNameCounters[index] : 0, &n);
  if (document != nullptr) document->viewNameCounters[index] = n;
  return name;
}

std::string FirstFreeViewName(DocumentData* document, ViewItemKind kind) {
  WORD n = 0;
  return FreeViewNameAfter(document, kind, 0, &n);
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
