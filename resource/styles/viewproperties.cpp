#include "resource/styles/viewproperties.h"

#include "resource/styles/fieldproperties.h"

int GetViewPageProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetPanel, query);
}
int GetFormViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetFormView, query);
}
int GetReportViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetReportView, query);
}
int GetLabelsViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetLabelsView, query);
}
int GetLetterViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetLetterView, query);
}
int GetWorksheetViewProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetWorksheetDesign, query);
}
int ChartViewGetter(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetChartView, query);
}
int GetEmbeddedGridProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetEmbeddedGrid, query);
}

int SetViewPageProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetFormViewProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetReportViewProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int LabelsViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int LetterViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetGridViewProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int ChartViewSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int EmbeddedGridSetter(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
