#include "resource/styles/objectproperties.h"

#include "resource/styles/propertyids.h"

int AnswerPropertyNotApplicable(PropQuery* query) {
  query->number = query->property == kPropPageSetKey ? kPageSetNoPanel : 0;
  query->status = query->property == kPropPageSetKey ? kQueryAnswered : kQueryNotApplicable;
  return 0;
}

int GetMultipleSelectionProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int SetMultipleSelectionProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetBaseObjectProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetEllipseProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetRoundRectProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetLineProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetIllustrationProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int GetOleObjectProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int SetObjectProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int EllipseSetter(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int RoundRectSetter(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int LineSetter(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int SetIllustrationProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int OleObjectSetter(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
