// The properties of views, of a panel of a layout and of the embedded grid on the properties panel.
// Each takes a spare word (ignored) and the query, answers 0 and reports through the query's status.
// The view's own properties (name, main table, menu bar, switch macros, hiding, the page border and
// fill) are answered and set by the common pair; each view kind's getter answers its page-set key
// and its own properties and hands the rest to them.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "resource/framework/listhelpers.h"
#include "resource/styles/propertyids.h"

// What the view and panel properties need of the view windows, which install it at start-up. Each
// member may be left null: it then does nothing.
struct ViewPropertyHost {
  // The current view was renamed or hidden: its tabs are rebuilt and the status bar's view pane is
  // drawn again.
  void (*viewTabsChanged)() = nullptr;
  // The frame's menu follows the current view's menu bar.
  void (*requestMenuUpdate)() = nullptr;
  // The current view laid out and drawn again after its table or sort changed.
  void (*redisplayView)() = nullptr;
  // The selected panel's rectangle marked for painting.
  void (*invalidatePanel)() = nullptr;
  // The band of the placement laid out again after its location or alignment changed (the band
  // entry as it is now; the panel table rebuilt and the pane repainted).
  void (*relayoutBand)(const PanelPlacement& placement, const BandEntry& band) = nullptr;
  // The header's remembered choice selected again: an object of the current page, or a panel.
  void (*selectObject)(WORD index) = nullptr;
  void (*highlightPanel)(WORD index) = nullptr;
  // The Mailing Label Options dialog run over the current label view.
  void (*runLabelOptions)() = nullptr;
  // A panel given the named style (the change from the style it followed, or from what it is, to
  // the new one) on its colours, line and border sides.
  void (*applyPanelStyle)(LONG styleId, LONG currentStyleId, PanelAttributes* panel,
                          WORD* borderSides) = nullptr;
};
void SetViewPropertyHost(const ViewPropertyHost* host);

// The longest view name.
inline constexpr int kViewNameLength = kViewNameSize - 1;
// The limits of the numbers typed on the view and panel pages.
inline constexpr LONG kMostReportColumns = 10;
inline constexpr LONG kMostPanelLines = 30;
inline constexpr LONG kMostSummaryCount = 65535;

// The page-set keys of panels: a page area or the body's layout, a repeating panel over a table, a
// summary panel; the worksheet's outside design.
inline constexpr LONG kPageSetRepeatingPanel = 51;
inline constexpr LONG kPageSetSummaryPanel = 52;
inline constexpr LONG kPageSetWorksheetBrowse = 105;

int GetViewCommonProperty(WORD spare, PropQuery* query);
int SetViewCommonProperty(WORD spare, PropQuery* query);

int GetViewPageProperty(WORD spare, PropQuery* query);
int GetFormViewProperty(WORD spare, PropQuery* query);
int GetReportViewProperty(WORD spare, PropQuery* query);
int GetLabelsViewProperty(WORD spare, PropQuery* query);
int GetLetterViewProperty(WORD spare, PropQuery* query);
int GetWorksheetViewProperty(WORD spare, PropQuery* query);
int ChartViewGetter(WORD spare, PropQuery* query);
int GetEmbeddedGridProperty(WORD spare, PropQuery* query);

int SetViewPageProperty(WORD spare, PropQuery* query);
int SetFormViewProperty(WORD spare, PropQuery* query);
int SetReportViewProperty(WORD spare, PropQuery* query);
// 151 opens the Mailing Label Options dialog.
int LabelsViewSetter(WORD spare, PropQuery* query);
int LetterViewSetter(WORD spare, PropQuery* query);
// The grid's print options (the first of its two option words): a title, the grid lines, the date,
// the page number. Properties 180 and 182 to 184 set or clear one each; 181 stores the title (the
// query's number, as the grid takes its title) and turns the title on.
inline constexpr WORD kGridPrintTitleBit = 0x0001;
inline constexpr WORD kGridPrintGridBit = 0x0002;
inline constexpr WORD kGridPrintDateBit = 0x0004;
inline constexpr WORD kGridPrintPageNumberBit = 0x0008;
int SetGridViewProperty(WORD spare, PropQuery* query);
int ChartViewSetter(WORD spare, PropQuery* query);
int EmbeddedGridSetter(WORD spare, PropQuery* query);

// The list answers of every view kind (the menu bars, the header) and of a selected panel (the
// tables, the header with the panel's name).
int AnswerViewPropertyList(WORD spare, PropQuery* query);
int AnswerPanelPropertyList(WORD spare, PropQuery* query);
// The name of a panel of the placement kind ("Header", "Summary Panel" ...): its string id.
UINT PanelNameId(WORD kind, const BandLayout* layout);
