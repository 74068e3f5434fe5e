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
  kObjectHitTest = 4,  // flags 0: parameter a device point; 1: a view rectangle to overlap; 2: to enclose
  kObjectBounds = 5,   // parameter: LongRect*, the rectangle against its panel's origin (flags 0)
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
  kObjectPlaceInPanel = 29,  // files up to revision 6: parameter the placement to fill
  kObjectTransparent = 30,
  kObjectAlign = 31,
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
  kObjectMoveBy = 59,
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
// kObjectDisplayFormat: the format applies while typing, or only to the value shown.
inline constexpr DWORD kObjectFormatOnInput = 8;
inline constexpr DWORD kObjectFormatAsShown = 4096;
// kObjectUngroup: regroup the members after an ungroup that kept the group.
inline constexpr DWORD kObjectRegroupFlag = 0x0008;
inline constexpr DWORD kObjectUngroupKeepFlag = 0x0010;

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
