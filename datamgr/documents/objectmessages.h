// The messages every view object answers through its handler, their common flags, and the object
// kinds. A view object is plain data; all it does it does through its kind's handler procedure,
// called with a message code, a 32-bit flags value and a 32-bit parameter, answering 32 bits (0: not
// handled, nothing or false). The codes are what handlers and their senders exchange: their numbers
// never change. Codes 16 and 89 are not used.
#pragma once

#include "wintypes.h"

enum ObjectMessage : WORD {
  kObjectCreate = 1,   // parameter: the rectangle to occupy (kinds with data take their own creation data)
  kObjectDestroy = 2,  // the kind frees its data; flags kObjectClearFlag: the table entry is released
  kObjectPaint = 3,
  kObjectHitTest =
      4,  // flags 0: a device point (x low word, y high); 1: a view rectangle to overlap; 2: to enclose
  kObjectBounds = 5,  // parameter: LongRect*, the rectangle against its panel's origin (flags 0)
  kObjectMoveTracking = 6,
  kObjectAttributes = 7,  // get: DrawAttributes into the parameter; set: the members the flags name
  kObjectCreateByDrawing = 8,
  kObjectResizeTracking = 9,
  kObjectInvalidate = 10,
  kObjectSelectionHandles = 11,  // draws or erases the selection handles on the current view
  kObjectHandleHitTest = 12,
  kObjectOutline = 13,
  kObjectSetRect = 14,
  kObjectEndEditing = 15,
  kObjectAttachedField =
      17,  // query: the field the object shows; set: binds it to the field in the parameter
  kObjectViewMoved = 18,
  kObjectTakeFocus = 19,
  kObjectClick = 20,
  kObjectDataAvailable = 21,
  kObjectRefresh = 22,
  kObjectEditColours = 23,
  kObjectCommand = 24,
  kObjectGetKind = 25,
  kObjectRead = 26,          // parameter: DocumentInput*; answers 0 or a stream status
  kObjectWrite = 27,         // parameter: ArchiveStream* (no buffer: straight to the block); 0 or a status
  kObjectDataSize = 28,      // answers the bytes its data takes in the file
  kObjectPlaceInPanel = 29,  // files up to revision 6 and placing by a rectangle (kObjectPlaceAtRectFlag)
  kObjectTransparent = 30,
  kObjectAlign = 31,    // parameter: the Align command's request
  kObjectUngroup = 32,  // a group's: flags kObjectUngroupKeepFlag, or kObjectRegroupFlag after reading
  kObjectWindowMessage = 33,
  kObjectCopy = 34,
  kObjectPaste = 35,
  kObjectRunMacro = 36,
  kObjectPressFeedback = 37,
  kObjectAttachedMacros = 38,
  kObjectCommandState = 39,
  kObjectFlagWord = 40,
  kObjectBorders = 41,
  kObjectLabelPosition = 42,
  kObjectInsertReference = 43,
  kObjectTabMarker = 44,
  kObjectInsertFromFile = 45,
  // Display format: parameter the format number, flags kObjectSetFlag | kObjectFormatOnInput or
  // kObjectFormatAsShown.
  kObjectDisplayFormat = 46,
  kObjectNonPrinting = 47,
  kObjectFonts = 48,
  kObjectCopyToFile = 49,
  // The print-layout flags of the flag word: the object slides left, slides up, grows.
  kObjectSlidesLeft = 50,
  kObjectSlidesUp = 51,
  kObjectGrows = 52,
  kObjectPrintExtent = 53,
  kObjectGetFlagWord = 54,
  kObjectMapFaces = 55,    // parameter: const FaceMapping*
  kObjectCountFaces = 56,  // parameter: BYTE* usage array indexed by face (set to 1 for each face used)
  kObjectSetCharFormat = 57,
  kObjectTabOrder = 58,
  kObjectMoveBy = 59,  // parameter: POINT* holding the distances (view units)
  kObjectItemNotice = 60,
  kObjectSizeForWidth = 61,
  kObjectResolvePlacement = 62,  // parameter: ObjectPlacement* whose layout is still its stored number
  kObjectLabelText = 63,
  kObjectValueListShown = 64,
  kObjectValueListHidden = 65,
  kObjectValueListScroll = 66,
  kObjectPictureText = 67,
  kObjectLinkState = 68,
  kObjectValueListFields = 69,
  kObjectFollowFields = 70,  // parameter: the procedure mapping an old field id to a new one
  kObjectFieldDataQuery = 71,
  kObjectReadOnly = 72,
  kObjectRemapFormats = 73,  // parameter: the procedure mapping an old format number to a new one
  kObjectGetCharFormat = 74,
  kObjectSetParaFormat = 75,
  kObjectRelayoutMembers = 76,
  kObjectNamedStyle = 77,
  kObjectColour = 78,
  kObjectLine = 79,
  kObjectPicturePlacement = 80,
  kObjectShrink = 81,
  kObjectStretch = 82,
  kObjectAllowDrawing = 83,
  kObjectDoubleFontSize = 84,  // files before revision 26; parameter: the document version
  kObjectFieldsUsed = 85,
  kObjectInsertText = 86,
  kObjectSpellText = 87,
  kObjectSpellReplace = 88,
  kObjectColumnRepeat = 90,  // flags kObjectQueryFlag: nonzero when it moves into each column
  kObjectGetParaFormat = 91,
  kObjectGridSelection = 92,
  kObjectInsertValue = 93,
  kObjectChartWindowMessage = 94,
  kObjectLabelAttributes = 95,
  kObjectLabelOutside = 96,  // set: flags kObjectSetFlag | mask << 16, parameter the bits' values
  kObjectFlagLong = 97,      // query: parameter 0 the bits, 1 the bits that apply
  kObjectGridOptionWord = 98,
  kObjectGridTitle = 99,
  kObjectChartCreatedByTool = 100,
  kObjectChartPaste = 101,
  kObjectHeadingOption = 102,
};
// The highest code a handler may know; above it every handler answers 0.
inline constexpr WORD kLastObjectMessage = kObjectHeadingOption;

// The flags of the get and set messages: set the value in the parameter (without it the message
// reads); the query form (no side effects); clear the bits given; with the query form, a group's mask
// of the bits all its members agree on; in an attribute message, the label's attribute.
inline constexpr DWORD kObjectSetFlag = 0x2000;
inline constexpr DWORD kObjectQueryFlag = 0x4000;
inline constexpr DWORD kObjectClearFlag = 0x1000;
inline constexpr DWORD kObjectAgreeMaskFlag = 0x0100;
inline constexpr DWORD kObjectLabelFlag = 0x0400;
// kObjectInvalidate: the object's area in the view window.
inline constexpr DWORD kObjectInvalidateFlag = 0x100;
// kObjectInvalidate: the object is drawn again whole.
inline constexpr DWORD kObjectRedrawWhole = 0x40;
// kObjectDisplayFormat: the format applies while typing, or only to the value shown.
inline constexpr DWORD kObjectFormatOnInput = 8;
inline constexpr DWORD kObjectFormatAsShown = 4096;
// kObjectUngroup: regroup the members after an ungroup that kept the group.
inline constexpr DWORD kObjectRegroupFlag = 0x0008;
inline constexpr DWORD kObjectUngroupKeepFlag = 0x0010;
// kObjectPaint: the parameter points at the record instance to paint the object's values for.
inline constexpr DWORD kObjectPaintRecordGiven = 0x0010;
// kObjectPaint: ask kObjectNonPrinting first and paint nothing where the object is hidden.
inline constexpr DWORD kObjectPaintSkipHidden = 0x0020;
// kObjectClick's parameter: the press on an object whose edit has just started, for the editor
// window of the edit context, the point (lParam) in the view pane's client pixels.
struct ObjectClick {
  HWND editor;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// kObjectHitTest: what the parameter is (flags value).
inline constexpr DWORD kObjectHitPoint = 0;     // a device point, x in the low word and y in the high
inline constexpr DWORD kObjectHitOverlap = 1;   // a view rectangle the object must meet
inline constexpr DWORD kObjectHitEnclosed = 2;  // a view rectangle the object must lie in
// kObjectBounds: grown by the outer half of the pen, shrunk by its inner half, in view-DC units.
inline constexpr DWORD kObjectBoundsOuter = 0x01;
inline constexpr DWORD kObjectBoundsInner = 0x02;
inline constexpr DWORD kObjectBoundsInDc = 0x40;
// The tracking messages' phase: the first call of a resize, and a drag that ended.
inline constexpr DWORD kObjectTrackFirst = 0x01;
inline constexpr DWORD kObjectTrackEnded = 0x04;
// kObjectSetRect: the whole rectangle, or only its left, top, right or bottom, or its right and bottom
// as a width and a height from the new left and top; kObjectSetRectPlaced as kObjectPlaceInPanel sends
// it once it placed an object by a rectangle.
inline constexpr DWORD kObjectSetRectWhole = 0x0008;
inline constexpr DWORD kObjectSetRectLeft = 0x0010;
inline constexpr DWORD kObjectSetRectTop = 0x0020;
inline constexpr DWORD kObjectSetRectRight = 0x0040;
inline constexpr DWORD kObjectSetRectBottom = 0x0080;
inline constexpr DWORD kObjectSetRectWidth = 0x0200;
inline constexpr DWORD kObjectSetRectHeight = 0x0400;
inline constexpr DWORD kObjectSetRectPlaced = 0x0900;
// kObjectRefresh: the object only, without asking the frame to redisplay.
inline constexpr DWORD kObjectRefreshQuiet = 0x0010;
// kObjectPlaceInPanel: without it the parameter is the ObjectPlacement to fill and the object is
// placed by its stored rectangle; with it the parameter is an ObjectPlaceRequest (viewrecord.h).
inline constexpr DWORD kObjectPlaceAtRectFlag = 0x0001;
// The events an object runs a macro on (message 38: the event in the parameter's high word, the
// macro number, 1-based, 0 none, in its low word): tab into, tab out of, data change.
inline constexpr WORD kObjectMacroEvents = 3;
// Paste (message 35): how an object holding other objects (a group) brings its members back: as new
// objects, or into the entries they were copied from with their links. Neither: the members are only
// read past.
inline constexpr DWORD kObjectPasteAsNew = 0x0001;
inline constexpr DWORD kObjectPasteRestore = 0x0002;
// kObjectColour: the colours the flags name.
inline constexpr DWORD kObjectColourFill = 0x1;
inline constexpr DWORD kObjectColourLine = 0x2;
inline constexpr DWORD kObjectColourText = 0x4;
inline constexpr DWORD kObjectColourShadow = 0x8;

// The object kinds, as each kind's handler answers kObjectGetKind.
enum ObjectKind : WORD {
  kObjectKindText = 6,
  kObjectKindRectangle = 7,
  kObjectKindEllipse = 8,
  kObjectKindRoundRect = 9,
  kObjectKindLine = 10,
  kObjectKindChart = 12,
  kObjectKindField = 13,
  kObjectKindCheckBox = 14,  // a check box or a radio button
  kObjectKindPictureField = 15,
  kObjectKindMacroButton = 18,
  kObjectKindIllustration = 100,
  kObjectKindOle = 101,
  kObjectKindGroup = 102,
  kObjectKindButtonGroup = 103,  // a group made as a check-box or radio-button group; answers 102
  kObjectKindEmbeddedGrid = 104,
};
