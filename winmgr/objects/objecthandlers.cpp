// The kinds' handlers in their least form: each answers its kind and hands the rest along its chain.
// A kind's own behaviour replaces its handler here by a file of its own as it is built.
#include "winmgr/objects/objecthandlers.h"

#include "utils/docstream.h"

namespace {

// A kind that treats nothing yet but its kind.
LRESULT AnswerKindOrHandOn(WORD kind, ObjectHandler next, ViewObjectEntry* object, WORD message, DWORD flags,
                           LPARAM parameter) {
  return message == kObjectGetKind ? kind : next(object, message, flags, parameter);
}

// A kind that treats nothing yet but its kind, and whose stored and clipboard forms carry data of its
// own that nothing reads yet: reading only the common part would leave the reader out of step.
LRESULT AnswerKindRefuseReadOrHandOn(WORD kind, ObjectHandler next, ViewObjectEntry* object, WORD message,
                                     DWORD flags, LPARAM parameter) {
  if (message == kObjectRead) return kStreamDamaged;
  if (message == kObjectPaste) return 0;
  return AnswerKindOrHandOn(kind, next, object, message, flags, parameter);
}

}  // namespace

LRESULT DataObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return BaseObjectHandler(object, message, flags, parameter);
}

LRESULT TextObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindText, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT RectangleHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindOrHandOn(kObjectKindRectangle, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT EllipseHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindOrHandOn(kObjectKindEllipse, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT RoundRectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindOrHandOn(kObjectKindRoundRect, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT LineHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindOrHandOn(kObjectKindLine, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT FieldObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindField, DataObjectHandler, object, message, flags, parameter);
}

LRESULT CheckBoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindCheckBox, DataObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT PictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindPictureField, DataObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT MacroButtonHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindMacroButton, TextObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT IllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindIllustration, BaseObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT OleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindOle, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT GroupHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindGroup, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT EmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseReadOrHandOn(kObjectKindEmbeddedGrid, BaseObjectHandler, object, message, flags,
                                      parameter);
}
