#include "winmgr/objects/textformats.h"

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/fontchange.h"
#include "datamgr/styles/stylevalues.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "utils/texttags.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textwindow.h"

namespace {

constexpr WORD kNoFace = 0xFFFF;
// Sizes: the control's tenths of a point, the records' twentieths.
constexpr DWORD kTwentiethsPerTenth = 2;
constexpr WORD kBoldWeight = 700;
constexpr WORD kNormalWeight = 400;
constexpr int kWeightUnit = 100;
// The control's style bits are the style word's italic, underline and strikeout two places up.
constexpr int kControlStyleShift = 2;
constexpr WORD kStyleWordEffects = kStyleWordItalic | kStyleWordUnderline | kStyleWordStrikeOut;
constexpr WPARAM kTurned = kTextAngleTurned;
// The control's line spacing is in hundredths of a line above single (0).
constexpr WORD kPercent = 100;

WORD FlagsOf(const ViewObjectEntry* object) {
  const auto* block = static_cast<const BYTE*>(object ? object->data : nullptr);
  return block ? ReadLE16(block + kTextFlagsOffset) : WORD{0};
}

WORD AlignmentBits(LRESULT alignment) {
  switch (alignment) {
    case kTcAlignRight:
      return kStyleWordRight;
    case kTcAlignCentre:
      return kStyleWordCentre;
    case kTcAlignJustified:
      return kStyleWordFourthAlignment;
    default:
      return kStyleWordLeft;
  }
}

void ReadCharacterFormat(HWND window, const ViewObjectEntry* object, TextCharFormat* out) {
  char face[LF_FACESIZE] = "";
  const auto tenths = static_cast<DWORD>(SendMessage(window, kTcmGetFont, 0, reinterpret_cast<LPARAM>(face)));
  const auto style = static_cast<WORD>(SendMessage(window, kTcmGetStyle, 0, 0));
  const LRESULT alignment = SendMessage(window, kTcmGetAlignment, 0, 0);
  const WORD weight = (style & kTcStyleBold) ? kBoldWeight : kNormalWeight;
  WORD flags = static_cast<WORD>((style >> kControlStyleShift) & kStyleWordEffects);
  flags |= static_cast<WORD>((weight / kWeightUnit) << kStyleWordWeightShift);
  flags |= AlignmentBits(alignment);
  // The control keeps no relief: the object's own stands.
  flags |= static_cast<WORD>(object->attributes.font.flags & kStyleWordReliefBits);
  const WORD index = FindFontTableIndex(face);
  out->font = FontSpec{tenths * kTwentiethsPerTenth, index, flags};
  WORD given = kStyleWordWeightBits | kStyleWordBold | kStyleWordEffects | kReliefGiven;
  if (alignment) given |= kAlignmentGiven;
  out->agreement = FontSpec{1, static_cast<WORD>(index == kNoFace ? 0 : 1), given};
}

void ReadParagraphFormat(HWND window, TextParaFormat* out) {
  out->colour = static_cast<COLORREF>(SendMessage(window, kTcmGetColour, 0, 0));
  const auto spacing = static_cast<WORD>(SendMessage(window, kTcmGetLineSpacing, 0, 0));
  out->lineSpacing = spacing ? spacing : kTextSingleSpacing;
  const auto angle = static_cast<WORD>(SendMessage(window, kTcmGetRotation, 0, 0));
  out->angle = angle ? angle : kTextAngleStraight;
}

WORD MergedFlags(WORD own, const FontSpec& given, WORD mask) {
  WORD keep = static_cast<WORD>(~mask);
  if (mask & kStyleWordWeightBits) keep = static_cast<WORD>(keep & ~kStyleWordBold);
  if (mask & kAlignmentGiven) keep = static_cast<WORD>(keep & ~kAlignmentGiven);
  return static_cast<WORD>((own & keep) | (given.flags & ~keep));
}

void SetStyleBit(HWND window, WORD bit, bool on) {
  SendMessage(window, kTcmSetStyle, on ? bit : (kTcStyleClear | bit), 0);
}

WPARAM ControlAlignment(WORD flags) {
  if (flags & kStyleWordCentre) return kTcAlignCentre;
  if (flags & kStyleWordRight) return kTcAlignRight;
  if (flags & kStyleWordFourthAlignment) return kTcAlignJustified;
  return kTcAlignLeft;
}

void ApplyToControl(HWND window, const TextCharFormat& format) {
  const FontSpec& font = format.font;
  const FontSpec& given = format.agreement;
  if (given.size && font.size && font.size != 0xFFFFFFFF)
    SendMessage(window, kTcmSetFont, font.size / (kTwentiethsPerTenth * 10), 0);
  if (given.face && font.face != kNoFace) {
    char face[LF_FACESIZE] = "";
    lstrcpyn(face, GetFontFaceName(font.face), sizeof face);
    if (face[0]) SendMessage(window, kTcmSetFont, 0, reinterpret_cast<LPARAM>(face));
  }
  if (given.flags & kStyleWordWeightBits) {
    const WORD weight =
        static_cast<WORD>(((font.flags & kStyleWordWeightBits) >> kStyleWordWeightShift) * kWeightUnit);
    SetStyleBit(window, kTcStyleBold, weight >= kBoldWeight);
  }
  if (given.flags & kStyleWordItalic)
    SetStyleBit(window, kTcStyleItalic, (font.flags & kStyleWordItalic) != 0);
  if (given.flags & kStyleWordUnderline)
    SetStyleBit(window, kTcStyleUnderline, (font.flags & kStyleWordUnderline) != 0);
  if (given.flags & kStyleWordStrikeOut)
    SetStyleBit(window, kTcStyleStrikeout, (font.flags & kStyleWordStrikeOut) != 0);
  if (given.flags & kAlignmentGiven) SendMessage(window, kTcmSetAlignment, ControlAlignment(font.flags), 0);
}

}  // namespace

void GetTextObjectFormat(ViewObjectEntry* object, HWND window, TextCharFormat* font,
                         TextParaFormat* paragraph) {
  if (!object) return;
  if (!window) window = TextObjectEditWindow(object);
  const WORD flags = FlagsOf(object);
  if (!window && !(flags & kTextFlagFormatted)) {
    // A plain text is in its own font and the paragraph defaults.
    if (font) *font = TextCharFormat{object->attributes.font, FontSpec{1, 1, 0xFFFF}};
    if (paragraph)
      *paragraph = TextParaFormat{object->attributes.textColour, kTextSingleSpacing,
                                  (flags & kTextFlagRotated) ? kTextAngleTurned : kTextAngleStraight};
    return;
  }
  const bool shared = window == nullptr;
  if (shared) {
    window = GetTextEditWindow();
    if (!window) return;
    LoadTextBlockIntoControl(object->data, window);
    SendMessage(window, kTcmSelect, 0, 0);
  }
  if (font) ReadCharacterFormat(window, object, font);
  if (paragraph) ReadParagraphFormat(window, paragraph);
  if (shared) EmptyTextControl(window);
}

LRESULT SetTextObjectParagraph(ViewObjectEntry* object, const TextParaFormat& format) {
  if (!object || !object->data) return 0;
  HWND window = TextObjectEditWindow(object);
  const bool edited = window != nullptr;
  if (!edited) {
    window = GetTextEditWindow();
    if (!window) return 0;
    LoadTextObjectIntoControl(object, window);
    SendMessage(window, kTcmSelect, 0, -1);
  }
  if (format.lineSpacing)
    SendMessage(window, kTcmSetLineSpacing, format.lineSpacing > kPercent ? format.lineSpacing : 0, 0);
  if (format.angle) SendMessage(window, kTcmSetRotation, format.angle == kTextAngleTurned ? kTurned : 0, 0);
  if (IsValidColour(format.colour))
    SendMessage(window, kTcmSetColour, 0, static_cast<LPARAM>(DeviceColour(format.colour)));
  if (edited) {
    InvalidateRect(window, nullptr, FALSE);
    return 1;
  }
  const BOOL stored = StoreTextObjectFromControl(object, window);
  EmptyTextControl(window);
  return stored ? 1 : 0;
}

void ApplyTextCharFormat(ViewObjectEntry* object, const TextCharFormat& format) {
  if (!object || !object->data) return;
  HWND window = TextObjectEditWindow(object);
  if (window) {
    ApplyToControl(window, format);
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  if (!(FlagsOf(object) & kTextFlagFormatted)) {
    FontSpec& own = object->attributes.font;
    if (format.agreement.size && format.font.size && format.font.size != 0xFFFFFFFF)
      own.size = format.font.size;
    if (format.agreement.face && format.font.face != kNoFace) own.face = format.font.face;
    own.flags = MergedFlags(own.flags, format.font, format.agreement.flags);
    return;
  }
  window = GetTextEditWindow();
  if (!window) return;
  LoadTextObjectIntoControl(object, window);
  SendMessage(window, kTcmSelect, 0, -1);
  ApplyToControl(window, format);
  StoreTextObjectFromControl(object, window);
  EmptyTextControl(window);
}

void AdoptControlFormat(ViewObjectEntry* object, HWND window) {
  if (!object || !window) return;
  SendMessage(window, kTcmSelect, 0, 0);
  TextCharFormat shown{};
  TextParaFormat paragraph{};
  ReadCharacterFormat(window, object, &shown);
  ReadParagraphFormat(window, &paragraph);
  FontSpec& own = object->attributes.font;
  // Compared in whole points and by face, as the control was given them.
  if (shown.font.size / 20 != own.size / 20) own.size = shown.font.size;
  if (shown.font.face != kNoFace && shown.font.face != own.face) own.face = shown.font.face;
  const bool ownBold =
      ((own.flags & kStyleWordWeightBits) >> kStyleWordWeightShift) * kWeightUnit >= kBoldWeight;
  const bool shownBold =
      (shown.font.flags & kStyleWordWeightBits) >> kStyleWordWeightShift >= kBoldWeight / kWeightUnit;
  auto mask = static_cast<WORD>((own.flags ^ shown.font.flags) & kStyleWordEffects);
  if (ownBold != shownBold) mask |= kStyleWordWeightBits;
  if (ControlAlignment(own.flags) != ControlAlignment(shown.font.flags)) mask |= kAlignmentGiven;
  own.flags = MergedFlags(own.flags, shown.font, mask);
  const COLORREF ownColour = IsValidColour(object->attributes.textColour)
                                 ? DeviceColour(object->attributes.textColour) & 0x00FFFFFF
                                 : RGB(0, 0, 0);
  if (paragraph.colour != ownColour) object->attributes.textColour = paragraph.colour;
}
