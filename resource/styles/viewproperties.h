// The properties of views, of a panel of a layout and of the embedded grid on the properties panel.
// Each takes a spare word (ignored) and the query, answers 0 and reports through the query's status.
// Until their properties are built each answers the page-set key of its kind and that every other
// property does not apply (a set: status 1).
#pragma once

#include "resource/framework/listhelpers.h"

inline constexpr LONG kPageSetPanel = 50;
inline constexpr LONG kPageSetEmbeddedGrid = 63;
inline constexpr LONG kPageSetFormView = 100;
inline constexpr LONG kPageSetReportView = 101;
inline constexpr LONG kPageSetLabelsView = 102;
inline constexpr LONG kPageSetLetterView = 103;
inline constexpr LONG kPageSetWorksheetDesign = 104;
inline constexpr LONG kPageSetChartView = 106;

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
int SetGridViewProperty(WORD spare, PropQuery* query);
int ChartViewSetter(WORD spare, PropQuery* query);
int EmbeddedGridSetter(WORD spare, PropQuery* query);
