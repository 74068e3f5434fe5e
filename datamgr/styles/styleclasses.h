// Named styles and the style values they are made of: fonts and their parts, positions, borders. The
// document keeps its style sheet and the arrays of named styles in these; each value writes and reads
// its own fields in the object stream (RegisterStyleStreamClasses). Every member can be left not
// given, so that one value describes a selection whose objects disagree, or a style that leaves an
// attribute alone. The constructors from packed words take the forms view objects answer to their
// attribute messages (the font style word, the label byte, the picture flags).
#pragma once

#include <vector>

#include "datamgr/styles/streamobject.h"
#include "utils/docstream.h"
#include "utils/rstring.h"
#include "utils/threestate.h"
#include "wintypes.h"

// Tags of the style classes in the object stream.
inline constexpr WORD kTagStyleArray = 769;
inline constexpr WORD kTagStyleSheet = 770;
inline constexpr WORD kTagFont = 771;
inline constexpr WORD kTagFont3D = 772;
inline constexpr WORD kTagFontStyle = 773;
inline constexpr WORD kTagBorder = 774;
inline constexpr WORD kTagBorderWidth = 775;
inline constexpr WORD kTagLabelPos = 776;
inline constexpr WORD kTagPicturePos = 777;
inline constexpr WORD kTagPicturePosAlt = 778;
inline constexpr WORD kTagPos = 32513;
inline constexpr WORD kTagXJustify = 32514;

// 0 off, 1 on, any other value mixed.
void ConstructThreeState(int value, ThreeState* object);
// Copies the two state bits.
void AssignThreeState(const ThreeState& source, ThreeState* target);

// A value's flag words keep only bit 0 of what is stored: bit 0 says the value is given.
inline constexpr WORD kStyleValueGiven = 0x0001;

class RFontStyle : public StreamObject {
 public:
  static constexpr WORD kItalic = 0x0002;
  RFontStyle() = default;
  // The weight as it comes (400 normal, 700 bold); a mixed italic state leaves the style not given.
  RFontStyle(const ThreeState& italic, WORD fontWeight);
  WORD StreamTag() const override { return kTagFontStyle; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD flags = 0;  // kStyleValueGiven, kItalic
  WORD weight = 0;
};

// A value that is given or not, and its code.
class RStyleCode : public StreamObject {
 public:
  void WritePayload(ArchiveStream* stream) const override;
  WORD flags = 0;
  WORD code = 0;
};

// Horizontal justification: 0 left, 1 centre, 2 right.
class RXJustify : public RStyleCode {
 public:
  WORD StreamTag() const override { return kTagXJustify; }
};

// Equal when both are given with one code, or neither is given (whatever their codes).
BOOL RXJustifyEqual(const RXJustify& a, const RXJustify& b);
inline bool operator==(const RXJustify& a, const RXJustify& b) {
  return RXJustifyEqual(a, b) != FALSE;
}

// Relief of the text: 0 none, 1 and 2 the two effects.
class RFont3D : public RStyleCode {
 public:
  WORD StreamTag() const override { return kTagFont3D; }
};

class RFont : public StreamObject {
 public:
  static constexpr LONG kSizeNotSet = -1;
  RFont() = default;
  // From a packed font style word: strikeout and underline plainly on or off, the weight from its
  // weight bits, alignment and relief given. Size -1 and style 0 make the empty font merges start from.
  RFont(const RString& faceName, SHORT points, WORD styleWord);
  WORD StreamTag() const override { return kTagFont; }
  void WritePayload(ArchiveStream* stream) const override;
  LONG size = kSizeNotSet;  // points
  ThreeState strikeOut;
  ThreeState underline;
  RFontStyle style;
  RXJustify justify;
  RFont3D relief;
  RString face;
};

class RPos : public StreamObject {
 public:
  WORD StreamTag() const override { return kTagPos; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD first = 0;
  WORD second = 0;
};

// Horizontal code 0 left, 1 centre, 2 right; vertical code 0 top, 1 centre, 2 bottom.
class RPicturePos : public RPos {
 public:
  static constexpr WORD kCentre = 0x0010;
  static constexpr WORD kRight = 0x0020;
  static constexpr WORD kMiddle = 0x0040;
  static constexpr WORD kBottom = 0x0080;
  RPicturePos() = default;
  // From the picture flags of the drawing attributes: bits 4-5 the horizontal code, 6-7 the vertical;
  // both bits of a pair set read as 0.
  explicit RPicturePos(WORD pictureFlags);
  WORD StreamTag() const override { return tag; }
  void KeepTag(WORD read) override { tag = read; }
  WORD tag = kTagPicturePos;  // either picture tag, kept as read
};

// Where a field's label stands (codes 1, 0 above; 1, 2 below; 0, 1 left; 2, 1 right) and whether it
// is shown.
class RLabelPos : public RPos {
 public:
  static constexpr BYTE kShown = 0x20;
  static constexpr BYTE kBelow = 0x40;
  static constexpr BYTE kLeft = 0x80;
  static constexpr BYTE kRight = 0xC0;
  static constexpr BYTE kPlacementBits = 0xC0;
  RLabelPos() = default;
  // From the label byte of the drawing attributes: 0x20 shown, bits 6-7 the placement.
  explicit RLabelPos(BYTE labelByte);
  WORD StreamTag() const override { return kTagLabelPos; }
  void WritePayload(ArchiveStream* stream) const override;
  ThreeState state;
};

// Border bits 0 to 4 (top, bottom, left, right, the text baseline), each stored as a word of its own.
class RBorder : public StreamObject {
 public:
  static constexpr int kSides = 5;
  static constexpr WORD kTop = 0x01;
  static constexpr WORD kBottom = 0x02;
  static constexpr WORD kLeft = 0x04;
  static constexpr WORD kRight = 0x08;
  static constexpr WORD kBaseline = 0x10;
  static constexpr WORD kSideBits = 0x1F;
  RBorder() = default;
  // The packed form: bits 0-4 as they are.
  explicit RBorder(WORD packed) : bits(packed & kSideBits) {}
  RBorder(BOOL top, BOOL bottom, BOOL left, BOOL right, BOOL baseline);
  WORD StreamTag() const override { return kTagBorder; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD bits = 0;
};

// The line style code of the drawing attributes (0 a solid line of the width; up to 7 the dashed lines
// and frames) and the line width in view units (320 is one point).
class RBorderWidth : public StreamObject {
 public:
  RBorderWidth() = default;
  // The width the settings give new objects.
  explicit RBorderWidth(WORD lineStyleCode);
  RBorderWidth(WORD lineWidth, WORD lineStyleCode) : lineStyle(lineStyleCode), width(lineWidth) {}
  WORD StreamTag() const override { return kTagBorderWidth; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD lineStyle = 0;
  WORD width = 0;
};

// The colours and borders of an element: which of them are given, and their values. A named style
// holds two: one for the objects and one for the panels (also applied to objects before the first).
class RObjectStyle {
 public:
  enum : WORD {
    kColour1 = 0x01,  // fill
    kColour2 = 0x02,  // pen
    kColour3 = 0x04,  // shadow
    kBorderWidthSet = 0x08,
    kBorderSet = 0x10,
    kColour4 = 0x20,  // text
    kColour5 = 0x40   // label text
  };
  static constexpr WORD kAllGiven = 0x7F;
  // The colours in order: fill, pen, shadow, text, label text.
  enum : int { kFill, kPen, kShadow, kText, kLabelText, kColours };
  WORD setFlags = 0;
  // On: the borders and the fill of a field leave its label outside.
  ThreeState state = ThreeState(-1);
  DWORD colours[kColours] = {};
  RBorderWidth borderWidth;
  RBorder border;
};

// The style id of a view object or a named style's parent: the index in its array in the low word,
// the array's flag (kDocumentStyleArray, kProgramStyleArray) in the high word; -1 none.
inline constexpr LONG kNoStyleId = -1;
inline constexpr WORD kProgramStyleArray = 0;
inline constexpr WORD kDocumentStyleArray = 1;
inline constexpr LONG MakeStyleId(WORD index, WORD arrayFlag) {
  return static_cast<LONG>((DWORD{arrayFlag} << 16) | index);
}
inline constexpr WORD StyleIdIndex(LONG id) {
  return static_cast<WORD>(static_cast<DWORD>(id) & 0xFFFFu);
}
inline constexpr WORD StyleIdArray(LONG id) {
  return static_cast<WORD>(static_cast<DWORD>(id) >> 16);
}

// A named style (or the document's style sheet, whose name is empty); an empty name also marks a
// deleted named style, whose slot stays so that ids keep their meaning.
class RStyleSheet : public StreamObject {
 public:
  static constexpr WORD kPictureGiven = 0x0001;
  static constexpr WORD kLabelGiven = 0x0002;
  enum : int { kReadOnly, kShrink, kStretch, kAllowDrawing, kFlags };
  // The two object styles.
  enum : int { kObjectAttributes, kPanelAttributes };
  RStyleSheet() = default;
  RStyleSheet(const RStyleSheet& source);
  RStyleSheet& operator=(const RStyleSheet& source);
  ~RStyleSheet() override = default;
  WORD StreamTag() const override { return kTagStyleSheet; }
  void WritePayload(ArchiveStream* stream) const override;
  LONG basedOn = kNoStyleId;
  WORD placementFlags = 0;  // kPictureGiven, kLabelGiven
  // Read-only; shrink a picture that is too large rather than crop it; stretch one too small; allow
  // drawing.
  ThreeState flags[kFlags];
  RPicturePos picture;
  RLabelPos label;
  RFont dataFont;
  RFont labelFont;
  RObjectStyle styles[2];
  RString name;
};

// Named styles; owns them (an element may be null).
class RStyleArray : public StreamObject {
 public:
  RStyleArray() = default;
  RStyleArray(const RStyleArray&) = delete;
  RStyleArray& operator=(const RStyleArray&) = delete;
  ~RStyleArray() override;
  WORD StreamTag() const override { return kTagStyleArray; }
  void WritePayload(ArchiveStream* stream) const override;
  std::vector<RStyleSheet*> elements;
  // Which styles these are (not stored: the array is read where its kind is known).
  WORD arrayFlag = kDocumentStyleArray;
};

// Readers of the values' fields (after the tag); each answers the input, whose status tells.
DocumentInput* ReadThreeState(DocumentInput* input, ThreeState* object);
DocumentInput* ReadRFontStyle(DocumentInput* input, RFontStyle* object);
DocumentInput* ReadRStyleCode(DocumentInput* input, RStyleCode* object);
DocumentInput* ReadRXJustify(DocumentInput* input, RXJustify* object);
DocumentInput* ReadRFont3D(DocumentInput* input, RFont3D* object);
DocumentInput* ReadRFont(DocumentInput* input, RFont* object);
DocumentInput* ReadRPos(DocumentInput* input, RPos* object);
DocumentInput* ReadRPicturePos(DocumentInput* input, RPicturePos* object);
DocumentInput* ReadRLabelPos(DocumentInput* input, RLabelPos* object);
DocumentInput* ReadRBorder(DocumentInput* input, RBorder* object);
DocumentInput* ReadRBorderWidth(DocumentInput* input, RBorderWidth* object);
DocumentInput* ReadRStyleSheet(DocumentInput* input, RStyleSheet* object);
DocumentInput* ReadRStyleArray(DocumentInput* input, RStyleArray* object);
void WriteThreeState(ArchiveStream* stream, const ThreeState& object);

// Registers the readers and writers of the style tags with the object stream.
void RegisterStyleStreamClasses();
