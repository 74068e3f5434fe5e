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

// A kind that treats nothing yet but its kind, and whose objects hold data of their own that nothing
// makes, reads or pastes yet: such an object is not created, and reading only its common part would
// leave the reader out of step.
LRESULT AnswerKindRefuseDataOrHandOn(WORD kind, ObjectHandler next, ViewObjectEntry* object, WORD message,
                                     DWORD flags, LPARAM parameter) {
  if (message == kObjectRead) return kStreamDamaged;
  if (message == kObjectCreate || message == kObjectPaste) return 0;
  return AnswerKindOrHandOn(kind, next, object, message, flags, parameter);
}

}  // namespace

LRESULT UnbuiltPictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseDataOrHandOn(kObjectKindPictureField, DataObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT UnbuiltIllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseDataOrHandOn(kObjectKindIllustration, BaseObjectHandler, object, message, flags,
                                      parameter);
}

LRESULT UnbuiltOleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseDataOrHandOn(kObjectKindOle, BaseObjectHandler, object, message, flags, parameter);
}

LRESULT UnbuiltEmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return AnswerKindRefuseDataOrHandOn(kObjectKindEmbeddedGrid, BaseObjectHandler, object, message, flags,
                                      parameter);
}
