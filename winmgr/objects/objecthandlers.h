// The handler procedure of every object kind. A handler answers the messages its kind treats and
// hands every other one on, unchanged, along its chain: a field, a check box or radio button and a
// picture field to the data-bound objects' handler and then the base; a macro button to the text
// object's handler (a button is a framed text) and then the base; every other kind straight to the
// base, which answers 0 to whatever it does not know. A kind whose own behaviour is not built yet
// answers only its kind (kObjectGetKind); until the base's own behaviour is built it answers the
// rectangle's kind, and refuses to read a stored object (kStreamDamaged), so that a view holding one
// is left out of its document as a whole rather than read out of step.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

LRESULT BaseObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// The common part of the objects that show a field: the field, check box and picture field.
LRESULT DataObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);

LRESULT TextObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT RectangleHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT EllipseHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT RoundRectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT LineHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT FieldObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT CheckBoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT PictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT MacroButtonHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT IllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT OleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// Both kinds of group (102, and 103 made as a check-box or radio-button group) answer 102.
LRESULT GroupHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT EmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
