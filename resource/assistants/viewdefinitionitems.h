// What an assistant fills in for the view it is about to build: the view-definition item of the
// view's kind (form, report, mailing labels, form letter, worksheet, crosstab, chart) with its name,
// menu bar, layout area, parts and the words of its kind. The virtual operations keep one order for
// the whole family; a kind that keeps a word overrides its getter and setter.
#pragma once

#include <string>

#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/ownedpartarray.h"
#include "utils/idarray.h"
#include "utils/rstring.h"
#include "wintypes.h"

struct DocumentData;
struct ViewRecord;

// The layout area of an item, in the coordinates its parts were laid out in.
struct ItemArea {
  SHORT left = 0;
  SHORT top = 0;
  SHORT right = 0;
  SHORT bottom = 0;
};

// A kind's setter of a word it keeps.
template <class Word>
BOOL KeepWord(Word& word, Word value) {
  word = value;
  return TRUE;
}

// The kinds, each numbered by its view-name counter: the place of its kind word in kCountedViewKinds
// (datamgr/documents/viewrecord.h), which the document file's counters follow.
enum class ViewItemKind { kForm, kReport, kLabels, kLetter, kChart, kWorksheet, kCrosstab };
static_assert(kCountedViewKinds[static_cast<int>(ViewItemKind::kForm)] == kViewForm &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kReport)] == kViewReport &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kLabels)] == kViewMailingLabels &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kLetter)] == kViewFormLetter &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kChart)] == kViewChart &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kWorksheet)] == kViewWorksheet &&
              kCountedViewKinds[static_cast<int>(ViewItemKind::kCrosstab)] == kViewCrosstab);

// "Form %d" and the others with the first number not yet a view's name in the document, counting on
// from the document's counter for the kind (which it then keeps); "Form 1" without a document.
std::string MakeUniqueViewName(DocumentData* document, ViewItemKind kind);
// The given-name rule as well: an empty name becomes the kind's default name numbered on from the
// document's counter (left as it is); a given name is numbered on from its trailing digits (a name of
// digits only from 1), the number appended to what precedes them. Answers 1 with the name made, 0
// when every number up to 32766 is taken (the name then unchanged).
int MakeUniqueViewName(DocumentData* document, ViewItemKind kind, std::string* name);
// The same counting from 1, the document's counter left as it is: the name a new view record takes
// until its maker names it.
std::string FirstFreeViewName(DocumentData* document, ViewItemKind kind);

class ViewDefinitionItem : public CObject {
 public:
  // Without a document: the current one.
  explicit ViewDefinitionItem(DocumentData* doc = nullptr);
  // The strings, area, built view, document and clones of the parts; not the view options, style or
  // screen layout. Throws the memory exception (Clone answers null).
  ViewDefinitionItem(const ViewDefinitionItem& source);
  ViewDefinitionItem& operator=(const ViewDefinitionItem&) = delete;
  ~ViewDefinitionItem() override = default;

  // The base members as a copy takes them, the parts cloned; answers the item, null when memory
  // failed (the item then as it was).
  virtual ViewDefinitionItem* Assign(const ViewDefinitionItem& source);
  // A new item of the same class copied from this one; null without memory.
  virtual ViewDefinitionItem* Clone() const;
  virtual SHORT GetLayout() const { return -1; }
  virtual BOOL SetLayout(SHORT) { return FALSE; }
  virtual WORD GetScreenLayout() const { return screenLayout; }
  virtual BOOL SetScreenLayout(WORD value);
  virtual WORD GetLayoutFlag() const { return 0; }
  virtual BOOL SetLayoutFlag(WORD) { return FALSE; }
  virtual SHORT GetMainTable() const { return -1; }
  // The main table from the tables of the fields placed on the view (one body for the family).
  virtual void ChooseMainTable(const RFieldIDArray& fields);
  virtual BOOL SetMainTable(SHORT) { return FALSE; }
  virtual SHORT GetPanelTable() const { return -1; }
  virtual BOOL SetPanelTable(SHORT) { return FALSE; }
  virtual DWORD GetFirstValue() const { return 0; }
  virtual BOOL SetFirstValue(DWORD) { return FALSE; }
  virtual DWORD GetSecondValue() const { return 0; }
  virtual BOOL SetSecondValue(DWORD) { return FALSE; }
  virtual ItemArea* GetArea(ItemArea* out) const;
  virtual BOOL SetArea(const ItemArea& value);
  virtual WORD GetColumnCount() const { return 1; }
  virtual BOOL SetColumnCount(WORD) { return FALSE; }
  virtual WORD GetReportOption() const { return 0; }
  virtual BOOL SetReportOption(WORD) { return FALSE; }
  // Builds the view from the item through the view windows' builder: the new view's handle, or null
  // when nothing was built (also without a builder).
  virtual HANDLE BuildView();
  // The view kind word of the item's class (0 for the base).
  virtual WORD GetViewKind() const { return 0; }

  RString name;
  RString menuBarName;
  ItemArea area;
  ViewRecord* builtView = nullptr;
  DocumentData* document;
  OwnedPartArray parts;
  WORD viewOptions = 0;
  WORD style = 0;

 protected:
  // A kind's constructor: the unique name of the kind.
  ViewDefinitionItem(DocumentData* doc, ViewItemKind kind);
  WORD screenLayout = 0;
};

// The view windows' builder of an item's view: makes the view record (kept in builtView while the
// parts are placed), places every part in list order with the scales from the item's area to the
// view's body, and shows the new view. Installed at start-up; answers the view's handle or null.
using ViewSpecBuilder = HANDLE (*)(ViewDefinitionItem* item);
void SetViewSpecBuilder(ViewSpecBuilder builder);

class FormDefinitionItem : public ViewDefinitionItem {
 public:
  explicit FormDefinitionItem(DocumentData* doc = nullptr);
  FormDefinitionItem(const FormDefinitionItem& source) = default;
  ViewDefinitionItem* Assign(const ViewDefinitionItem& source) override;
  ViewDefinitionItem* Clone() const override;
  SHORT GetLayout() const override { return layout; }
  BOOL SetLayout(SHORT value) override { return KeepWord(layout, value); }
  SHORT GetMainTable() const override { return mainTable; }
  BOOL SetMainTable(SHORT table) override { return KeepWord(mainTable, table); }
  SHORT GetPanelTable() const override { return panelTable; }
  BOOL SetPanelTable(SHORT table) override { return KeepWord(panelTable, table); }
  WORD GetViewKind() const override { return 16; }
  SHORT layout = 1;
  SHORT mainTable = -1;
  SHORT panelTable = -1;
};

class ReportDefinitionItem : public ViewDefinitionItem {
 public:
  explicit ReportDefinitionItem(DocumentData* doc = nullptr);
  // Everything but the layout flag, which starts again at 0.
  ReportDefinitionItem(const ReportDefinitionItem& source);
  ViewDefinitionItem* Assign(const ViewDefinitionItem& source) override;
  ViewDefinitionItem* Clone() const override;
  SHORT GetLayout() const override { return layout; }
  BOOL SetLayout(SHORT value) override { return KeepWord(layout, value); }
  WORD GetReportOption() const override { return reportOption; }
  BOOL SetReportOption(WORD value) override { return KeepWord(reportOption, value); }
  WORD GetLayoutFlag() const override { return layoutFlag; }
  BOOL SetLayoutFlag(WORD value) override { return KeepWord(layoutFlag, value); }
  SHORT GetMainTable() const override { return mainTable; }
  BOOL SetMainTable(SHORT table) override { return KeepWord(mainTable, table); }
  WORD GetColumnCount() const override { return columnCount; }
  BOOL SetColumnCount(WORD n) override { return KeepWord(columnCount, n); }
  WORD GetViewKind() const override { return 32; }
  SHORT layout = 0;
  WORD reportOption = 1;
  WORD layoutFlag = 0;
  SHORT mainTable = -1;
  WORD columnCount = 1;

 protected:
  ReportDefinitionItem(DocumentData* doc, ViewItemKind kind) : ViewDefinitionItem(doc, kind) {}
  // The four words a copy carries.
  void CopyReportWords(const ReportDefinitionItem& source);
};

// Made without a document (the current one) and without a name.
class LabelsDefinitionItem : public ViewDefinitionItem {
 public:
  LabelsDefinitionItem() = default;
  LabelsDefinitionItem(const LabelsDefinitionItem& source) = default;
  ViewDefinitionItem* Clone() const override;
  WORD GetViewKind() const override { return 64; }
};

// The letter and the worksheet keep a main table.
class LetterDefinitionItem : public ViewDefinitionItem {
 public:
  explicit LetterDefinitionItem(DocumentData* doc = nullptr);
  LetterDefinitionItem(const LetterDefinitionItem& source) = default;
  ViewDefinitionItem* Assign(const ViewDefinitionItem& source) override;
  ViewDefinitionItem* Clone() const override;
  SHORT GetMainTable() const override { return mainTable; }
  BOOL SetMainTable(SHORT table) override { return KeepWord(mainTable, table); }
  WORD GetViewKind() const override { return 272; }
  SHORT mainTable = -1;
  // The object index of the letter's text while the view is built (its body part makes it).
  WORD letterBodyIndex = 0;
};

class WorksheetDefinitionItem : public ViewDefinitionItem {
 public:
  explicit WorksheetDefinitionItem(DocumentData* doc = nullptr);
  WorksheetDefinitionItem(const WorksheetDefinitionItem& source) = default;
  ViewDefinitionItem* Assign(const ViewDefinitionItem& source) override;
  ViewDefinitionItem* Clone() const override;
  SHORT GetMainTable() const override { return mainTable; }
  BOOL SetMainTable(SHORT table) override { return KeepWord(mainTable, table); }
  WORD GetViewKind() const override { return 2048; }
  SHORT mainTable = -1;
};

// Its words start at 0 and neither a copy nor an assignment carries them.
class CrosstabDefinitionItem : public ViewDefinitionItem {
 public:
  explicit CrosstabDefinitionItem(DocumentData* doc = nullptr);
  CrosstabDefinitionItem(const CrosstabDefinitionItem& source) : ViewDefinitionItem(source) {}
  ViewDefinitionItem* Clone() const override;
  SHORT GetLayout() const override { return layout; }
  BOOL SetLayout(SHORT value) override { return KeepWord(layout, value); }
  WORD GetLayoutFlag() const override { return layoutFlag; }
  BOOL SetLayoutFlag(WORD value) override { return KeepWord(layoutFlag, value); }
  SHORT GetMainTable() const override { return mainTable; }
  BOOL SetMainTable(SHORT table) override { return KeepWord(mainTable, table); }
  WORD GetViewKind() const override { return 6144; }
  // The crosstab definition from the rows, columns and value parts, the main table taken from them
  // when it is not known (-1), and the crosstab view made through the view windows' crosstab maker.
  HANDLE BuildView() override;
  SHORT layout = 0;
  WORD layoutFlag = 0;
  SHORT mainTable = 0;
};

// The report's words, then the two chart words; a copy carries the report's four, an assignment
// only the base members.
class ChartDefinitionItem : public ReportDefinitionItem {
 public:
  explicit ChartDefinitionItem(DocumentData* doc = nullptr);
  ChartDefinitionItem(const ChartDefinitionItem& source) : ReportDefinitionItem(source) {}
  ViewDefinitionItem* Assign(const ViewDefinitionItem& source) override;
  ViewDefinitionItem* Clone() const override;
  WORD GetViewKind() const override { return 16416; }
  WORD chartWords[2] = {0, 0};  // the second is used when the style is set
};
