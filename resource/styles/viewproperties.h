// The properties of views, of a panel of a layout and of the embedded grid on the properties panel.
// Each takes a spare word (ignored) and the query, answers 0 and reports through the query's status.
// Until their properties are built each answers the page-set key of its kind and that every other
// property does not apply (a set: status 1).
#pragma once

#include "resource/framework/listhelpers.h"
#include "resource/styles/propertyids.h"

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
int LabelsViewSetter(WORD spare, PropQuery* query);
int LetterViewSetter(WORD spare, PropQuery* query);
// The grid's print options (the first of its two option words): a title, the grid lines, the date,
// the page number. Properties 180 and 182 to 184 set or clear one each; 181 stores the title (the
// query's number, as the grid takes its title) and turns the title on. Other view properties do not
// apply yet.
inline constexpr WORD kGridPrintTitleBit = 0x0001;
inline constexpr WORD kGridPrintGridBit = 0x0002;
inline constexpr WORD kGridPrintDateBit = 0x0004;
inline constexpr WORD kGridPrintPageNumberBit = 0x0008;
int SetGridViewProperty(WORD spare, PropQuery* query);
int ChartViewSetter(WORD spare, PropQuery* query);
int EmbeddedGridSetter(WORD spare, PropQuery* query);
