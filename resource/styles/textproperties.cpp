#include "resource/styles/textproperties.h"

#include "resource/styles/objectproperties.h"

int GetTextObjectProperty(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
int TextObjectSetter(WORD, PropQuery* query) {
  return AnswerPropertyNotApplicable(query);
}
