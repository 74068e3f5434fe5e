// The handler procedure of every object kind. A handler answers the messages its kind treats and
// hands every other one on, unchanged, along its chain: a field, a check box or radio button and a
// picture field to the data-bound objects' handler and then the base; a macro button to the text
// object's handler (a button is a framed text) and then the base; every other kind straight to the
// base, which gives every object its common behaviour (baseobject.cpp) and answers 0 to whatever it
// does not know. A kind whose own behaviour is not built yet answers only its kind (kObjectGetKind);
// one whose objects hold data of their own also refuses to create or paste an object and to read a
// stored one (kStreamDamaged), so that a view holding one is left out of its document as a whole
// rather than read out of step.
#pragma once

#include "datamgr/documents/viewrecord.h"
#include "wintypes.h"

LRESULT BaseObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// What the Align command asks of each object (kObjectAlign): the rectangle to align to, the vertical
// and horizontal choice, for distributing the running point (view units) and the switch, and the
// rectangle the object is to take, which the caller moves it to; its right and bottom hold the gaps
// the caller sets for distributing.
struct ObjectAlignRequest {
  LongRect target;
  BYTE horizontal;
  BYTE vertical;
  const POINT* running;
  WORD distribute;
  LongRect result;
};
// The choices: vertically the top, the middle or the bottom, or distributed; horizontally onto the
// design grid, the left, the centre or the right, or distributed.
inline constexpr BYTE kAlignToTop = 0x01;
inline constexpr BYTE kAlignToMiddle = 0x02;
inline constexpr BYTE kAlignToBottom = 0x04;
inline constexpr BYTE kAlignDistributeDown = 0x08 | 0x10;
inline constexpr BYTE kAlignToGrid = 0x04;
inline constexpr BYTE kAlignToLeft = 0x08;
inline constexpr BYTE kAlignToCentre = 0x10;
inline constexpr BYTE kAlignToRight = 0x20;
inline constexpr BYTE kAlignDistributeAcross = 0x40;
// The base's constraint while an object is sized with a handle: the moving corner on the design grid
// and, for an object that answers kObjectSizeForWidth, on whole lines of its font below the fixed
// corner (and no narrower than its least width), kept within the limit.
void SnapResizeToLines(const LongRect* limit, POINT* moving, const POINT* fixed, ViewObjectEntry* object);
// The common part of the objects that show a field: the field, check box and picture field.
LRESULT DataObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);

LRESULT TextObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT RectangleHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT EllipseHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT RoundRectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT LineHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// A line's creation from a drag (kObjectCreate with kLineCreationWithStart): the rectangle and the
// corner the drag started at, which chooses the diagonal. Without the flag the parameter is the
// rectangle alone and the line falls from the top-left corner.
struct LineCreation {
  LongRect rect;
  POINT start;
};
inline constexpr DWORD kLineCreationWithStart = 0x0100;
LRESULT FieldObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT CheckBoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// The picture field, the illustration and the OLE object draw through the view windows' picture
// data: the kind table holds these least forms until the view windows install their handlers
// (winmgr/views/pictureobjects.h).
LRESULT UnbuiltPictureFieldHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT UnbuiltIllustrationHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT UnbuiltOleObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
LRESULT MacroButtonHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// Both kinds of group (102, and 103 made as a check-box or radio-button group) answer 102.
LRESULT GroupHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
// The embedded grid's least form, until the view windows install theirs (winmgr/views/embeddedgrid.h).
LRESULT UnbuiltEmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);
