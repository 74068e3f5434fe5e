// Named styles and the style values they are made of: fonts and their parts, positions, borders. The
// document keeps its style sheet and the arrays of named styles in these; each value writes and reads
// its own fields in the object stream (RegisterStyleStreamClasses).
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

class RPicturePos : public RPos {
 public:
  WORD StreamTag() const override { return tag; }
  void KeepTag(WORD read) override { tag = read; }
  WORD tag = kTagPicturePos;  // either picture tag, kept as read
};

class RLabelPos : public RPos {
 public:
  WORD StreamTag() const override { return kTagLabelPos; }
  void WritePayload(ArchiveStream* stream) const override;
  ThreeState state;
};

// Border bits 0 to 4, each stored as a word of its own.
class RBorder : public StreamObject {
 public:
  static constexpr int kSides = 5;
  WORD StreamTag() const override { return kTagBorder; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD bits = 0;
};

class RBorderWidth : public StreamObject {
 public:
  WORD StreamTag() const override { return kTagBorderWidth; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD horizontal = 0;
  WORD vertical = 0;
};

// The colours and borders of an element: which of them are set, and their values.
class RObjectStyle {
 public:
  enum : WORD {
    kColour1 = 0x01,
    kColour2 = 0x02,
    kColour3 = 0x04,
    kBorderWidthSet = 0x08,
    kBorderSet = 0x10,
    kColour4 = 0x20,
    kColour5 = 0x40
  };
  static constexpr int kColours = 5;
  WORD setFlags = 0;
  ThreeState state;
  DWORD colours[kColours] = {};  // the fourth: text, the fifth: label text
  RBorderWidth borderWidth;
  RBorder border;
};

// A named style (or the document's style sheet, whose name is empty).
class RStyleSheet : public StreamObject {
 public:
  static constexpr int kFlags = 4;
  WORD StreamTag() const override { return kTagStyleSheet; }
  void WritePayload(ArchiveStream* stream) const override;
  RPos position;
  RPicturePos picture;
  // Second: shrink a picture that is too large rather than crop it; third: stretch one too small;
  // fourth: allow drawing.
  ThreeState flags[kFlags];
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
