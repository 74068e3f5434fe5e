// What the style pages and design mode do with the style values: values made from a font's packed
// style word, equality of values that may be not set or mixed, and the carrying of an element's
// colours and borders from the style it followed to the style it is to follow.
#pragma once

#include "datamgr/styles/styleclasses.h"
#include "wintypes.h"

// The packed style word of a font, as view objects and the object defaults keep it.
inline constexpr WORD kStyleWordBold = 0x0001;  // the older form of the weight
inline constexpr WORD kStyleWordItalic = 0x0002;
inline constexpr WORD kStyleWordUnderline = 0x0004;
inline constexpr WORD kStyleWordStrikeOut = 0x0008;
inline constexpr WORD kStyleWordLeft = 0x0010;
inline constexpr WORD kStyleWordCentre = 0x0020;
inline constexpr WORD kStyleWordRight = 0x0040;
inline constexpr WORD kStyleWordAlignBits = kStyleWordLeft | kStyleWordCentre | kStyleWordRight;
// The vertical alignment a grid cell's style adds: the middle or the bottom of the cell.
inline constexpr WORD kStyleWordMiddle = 0x0800;
inline constexpr WORD kStyleWordBottom = 0x1000;
inline constexpr WORD kStyleWordFourthAlignment = 0x2000;
inline constexpr WORD kStyleWordJustifyBits = 0x2070;
inline constexpr WORD kStyleWordWeightBits = 0x0780;  // the weight divided by 100
inline constexpr int kStyleWordWeightShift = 7;
// The weight bits of a bold font (700).
inline constexpr WORD kStyleWordBoldWeight = 7 << kStyleWordWeightShift;
inline constexpr WORD kStyleWordRaised = 0x4000;
inline constexpr WORD kStyleWordLowered = 0x8000;
inline constexpr WORD kStyleWordReliefBits = 0xC000;
inline constexpr int kStyleWordReliefShift = 14;

// A style word from the settings or an older stored font without weight bits gets 400, or 700 when
// its bold bit is set; a word with weight bits keeps them.
WORD FillInFontWeight(WORD styleWord);
// The weight of the word's weight bits (0 when they are not set).
WORD StyleWordWeight(WORD styleWord);

// The attributes an element that follows a named style keeps of its own.
struct StyleElementAttributes {
  DWORD colours[4];
  WORD borderWidth[2];  // line style, width
  WORD borderBits;
};

// -1, 0 and 1 set the italic state (-1 mixed); any other value is the weight, and the style is set.
RFontStyle* SetFontStyleValue(int value, RFontStyle* style);
// Mixed makes the style not set and leaves the rest; on or off sets it with the italic flag so.
RFontStyle* SetFontStyleItalicState(const ThreeState& state, RFontStyle* style);
// On or off by the italic flag when the style is set, else mixed.
ThreeState* GetFontStyleItalicState(ThreeState* state, const RFontStyle& style);
// The weight when the style is set, else -1.
int GetFontStyleWeight(const RFontStyle& style);

// A set alignment from the word's bits 0x2070: exactly 0x20 gives 1, 0x40 gives 2, 0x2000 gives 3,
// anything else 0.
RXJustify* ConstructXJustifyFromStyleBits(WORD styleWord, RXJustify* object);
// A set relief from bits 14-15: 01 gives 1, 10 gives 2, 00 and 11 give 0.
RFont3D* ConstructFont3DFromStyleBits(WORD styleWord, RFont3D* object);
RFont3D* ConstructFont3D(const WORD* code, RFont3D* object);
// Copies the set bit and the code, unless both are one object.
RFont3D* AssignFont3D(const RFont3D& source, RFont3D* target);
// Equal when both are set with one code, or when neither is set (whatever their codes).
BOOL StyleCodesEqual(const RStyleCode& a, const RStyleCode& b);
BOOL Font3DEqual(const RFont3D& a, const RFont3D& b);
BOOL KnownValuesDiffer(const RStyleCode& a, const RStyleCode& b);

// The label byte: 0x80 for horizontal code 0, 0xC0 for 2, 0x40 for code 1 with vertical code 2, else
// 0x00 (above); 0x20 added when the label is shown (not when mixed).
BYTE PackLabelPos(const RLabelPos& label);
// The picture flags' bits 4-7 of the two codes; a code other than 1 or 2 packs as 0.
WORD PackPicturePos(const RPicturePos& placement);

// The line width of new objects from the settings ("iDefaultPenWidth"), one point when not set.
WORD GetDefaultPenWidth();

// Horizontal code 1 and the vertical code given, and the other way round.
RPos* SetPosVertical(WORD value, RPos* position);
RPos* SetPosHorizontal(WORD value, RPos* position);
// Unequal when the shown flags differ; equal when both are mixed; else equal by both codes.
BOOL LabelPosEqual(const RLabelPos& a, const RLabelPos& b);
BOOL LabelPosDiffers(const RLabelPos& a, const RLabelPos& b);

// The five border flags as bits 0-4.
WORD GetBorderBits(const RBorder& border);
BOOL BordersEqual(const RBorder& a, const RBorder& b);
BOOL BordersDiffer(const RBorder& a, const RBorder& b);
// The border flags of a named style's first object style: the id's high word chooses the document's
// styles or the program's (of the current view's document), its low word the style's index. 0 when
// there is no such style.
WORD GetNamedStyleBorderBits(DWORD styleId);

// The element's border flags become the new border's when they are still the old border's.
void ReplaceBorderBitsIfOld(StyleElementAttributes* element, const RBorder& oldBorder,
                            const RBorder& newBorder);
// Each colour, the border width and the border flags that the element still has from the old style
// take the new style's; what was changed on the element itself stays.
void ReplaceStyleAttributesIfOld(StyleElementAttributes* element, const RObjectStyle& oldStyle,
                                 const RObjectStyle& newStyle);
// The same with the second object style of each named style.
void ApplyStyleChangeToElement(StyleElementAttributes* element, const RStyleSheet& oldStyle,
                               const RStyleSheet& newStyle);

// Two view coordinates at most 640 units (40 twips) apart.
BOOL CoordinatesNear(LONG a, LONG b);
