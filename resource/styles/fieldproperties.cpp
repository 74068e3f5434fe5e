#include "resource/styles/fieldproperties.h"

#include "resource/styles/propertyids.h"

int AnswerKindKeyOnly(LONG key, PropQuery* query) {
  const bool asksKey = query->property == kPropPageSetKey;
  query->number = asksKey ? key : 0;
  query->status = asksKey ? kQueryAnswered : kQueryNotApplicable;
  return 0;
}

int AnswerSetNotApplied(PropQuery* query) {
  query->status = kQueryNotApplicable;
  return 0;
}

int GetFieldObjectProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetField, query);
}
int GetPictureFieldProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetPictureField, query);
}
int GetMacroButtonProperty(WORD, PropQuery* query) {
  return AnswerKindKeyOnly(kPageSetMacroButton, query);
}

int SetFieldObjectPanelProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetPictureFieldProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
int SetMacroButtonProperty(WORD, PropQuery* query) {
  return AnswerSetNotApplied(query);
}
