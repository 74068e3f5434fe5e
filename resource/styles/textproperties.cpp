// The font page answers from the snapshot's font and its agreement; the format page is a view of the
// hidden Field Format dialog: every get reads one of its controls, every set presses one and lets
// the dialog's own logic follow.
#include "resource/styles/textproperties.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/textformats.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/fontchange.h"
#include "kernel.h"
#include "resource/framework/lists_ids.h"
#include "resource/styles/displayformats_ids.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/formatpanel.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/propertyids.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "utils/docstream.h"

namespace {

// The font flag word: italic, underline, strikethrough, the weight / 100, the alignment and relief.
constexpr WORD kItalicBit = 0x0002;
constexpr WORD kUnderlineBit = 0x0004;
constexpr WORD kStrikeBit = 0x0008;
// The weight is kept in hundreds in bits 7 to 10: bold 700 is 7 << 7 = 0x0380 and normal 400 is 4
// << 7 = 0x0200.
constexpr WORD kWeightBits = 0x0780;
constexpr int kWeightShift = 7;
constexpr WORD kAlignLeftBit = 0x0010;
constexpr WORD kAlignCentreBit = 0x0020;
constexpr WORD kAlignRightBit = 0x0040;
// What remains of the alignment mask once left, centre and right are taken out, so the four
// together always fill kAlignmentGiven.
constexpr WORD kAlignJustifiedBit = kAlignmentGiven & ~(kAlignLeftBit | kAlignCentreBit | kAlignRightBit);
constexpr WORD kRaisedBit = 0x4000;
constexpr WORD kLoweredBit = 0x8000;
constexpr WORD kBold = 700;
constexpr WORD kNormal = 400;
// Font sizes are twentieths of a point.
constexpr DWORD kTwentieths = 20;
// These two in the snapshot's font mean that there is no common size or face to show.
constexpr DWORD kNoSize = 0xFFFFFFFF;
constexpr WORD kNoFace = 0xFFFF;
// Line spacings in hundredths of a line, so 150 is one and a half.
constexpr WORD kOneAndAHalf = 150;
constexpr WORD kDouble = 200;
// The format-page labels whose captions the panel asks, by property.
constexpr WORD kCaptionCurrent = kFormatPropFirstCaption;
constexpr WORD kCaptionCode = kFormatPropFirstCaption + 1;
constexpr WORD kCaptionWeekday = kFormatPropFirstCaption + 2;
constexpr WORD kCaptionMonth = kFormatPropFirstCaption + 3;
constexpr WORD kCaptionDay = kFormatPropFirstCaption + 4;
constexpr WORD kCaptionYear = kFormatPropFirstCaption + 5;
constexpr WORD kCaptionTime = kFormatPropFirstCaption + 6;
constexpr WORD kCaptionTimeSeparator = kFormatPropFirstCaption + 8;
constexpr WORD kCaptionTimeSuffix = kFormatPropFirstCaption + 9;
constexpr WORD kCaptionPredefined = kFormatPropLastCaption;
constexpr WORD kFormatTextBuffer = 256;

// The picture beside a TrueType face in the font list: bitmap 32384.
constexpr DWORD kTrueTypeMark = 0x7E800000;

// When set, the text commands send their gets and sets here; when null, Request picks the getter
// or setter from the selection.
PropPanelRequestProc g_requests = nullptr;

// The hidden dialog made here, its record and its format area.
HWND g_page = nullptr;
// The record and the buffer it points to are static because the hidden dialog is handed their
// address when it starts. They have to stay valid for as long as the page exists, not just during
// the call that makes it.
FieldFormatRecord g_record{};
BYTE g_format[kFormatBufferSize] = {};

int Answer(PropQuery* query, LONG value, WORD status = kQueryAnswered) {
  return AnswerPropertyValue(query, value, status);
}

// The format page describes a single object's format, so its gets and sets answer "not applicable"
// for these two kinds of selection.
bool SeveralOrGroup() {
  const WORD kind = TrackedPropSelection().kind;
  return kind == kPropSelSeveral || kind == kPropSelGroup;
}

bool InDesign() {
  return (TrackedPropSelection().viewMode & kViewModeDesign) != 0;
}

bool EditingText() {
  return TrackedPropSelection().kind == kPropSelText;
}

// --- The format page ---------------------------------------------------------------------------------

bool Checked(HWND page, int id) {
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// A control that is missing counts as disabled. The state asked is the control's own, so it can be
// read although the dialog is hidden.
bool Enabled(HWND page, int id) {
  HWND item = GetDlgItem(page, id);
  return item && IsWindowEnabled(item);
}

// Returns the control id of the chosen kind, or 0 when none is checked. It relies on the kind
// buttons having consecutive ids from "as entered" to "text".
int CheckedKind(HWND page) {
  for (int id = IDC_FORMAT_AS_ENTERED; id <= IDC_FORMAT_TEXT; ++id)
    if (Checked(page, id)) return id;
  return 0;
}

// Gives -1 when nothing is selected or the control is missing, and callers pass that on as the
// answer.
int CurrentItem(HWND page, int id) {
  return static_cast<int>(SendDlgItemMessage(page, id, CB_GETCURSEL, 0, 0));
}

// Longer text is cut to 255 characters, and a missing control gives an empty string because the
// buffer starts out empty.
std::string ItemText(HWND page, int id) {
  char text[kFormatTextBuffer] = "";
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

// The combo of a date part in the page's order (place 0 to 2 for 211 to 213).
int DatePartCombo(HWND page, int place) {
  // Each row lists the combos in one date order. Month, day, year is the row used when neither of
  // the other buttons is checked. With year-month-day checked, place 0 gives the year combo. The
  // place must be 0 to 2, as it is not checked here.
  static const int kOrders[3][3] = {{IDC_FORMAT_MONTH, IDC_FORMAT_DAY, IDC_FORMAT_YEAR},
                                    {IDC_FORMAT_DAY, IDC_FORMAT_MONTH, IDC_FORMAT_YEAR},
                                    {IDC_FORMAT_YEAR, IDC_FORMAT_MONTH, IDC_FORMAT_DAY}};
  int order = 0;
  if (Checked(page, IDC_FORMAT_DAY_MONTH_YEAR)) order = 1;
  if (Checked(page, IDC_FORMAT_YEAR_MONTH_DAY)) order = 2;
  return kOrders[order][place];
}

// A label that does not apply to the chosen kind is still answered, with an empty text, so the
// panel blanks it and does not keep the caption of the kind shown before.
int CaptionOfLabel(PropQuery* query, HWND page, int kind) {
  const bool date = kind == IDC_FORMAT_DATE;
  const bool other = Checked(page, IDC_FORMAT_DATE_OTHER);
  const bool time = kind == IDC_FORMAT_TIME;
  WORD property = query->property;
  bool applies = false;
  switch (property) {
    case kCaptionCurrent:
      applies = kind != 0;
      break;
    case kCaptionCode:
      applies = (date && other) || kind == IDC_FORMAT_NUMERIC;
      break;
    case kCaptionWeekday:
    case kCaptionMonth:
    case kCaptionDay:
    case kCaptionYear:
      applies = date && !other;
      break;
    case kCaptionTime:
    case kCaptionTimeSeparator:
    case kCaptionTimeSuffix:
      applies = time;
      break;
    case kCaptionPredefined:
      applies = date && other;
      break;
    default:
      break;
  }
  // With day-month-year checked, the first part label arrives as kCaptionMonth, place 0. The combo
  // there is the day's, so the property becomes kCaptionDay and its caption is loaded. The weekday
  // label is left out of this because it has no place in the order.
  if (applies && property >= kCaptionMonth && property <= kCaptionYear) {
    // The three part labels follow the date order as the part combos do.
    const int combo = DatePartCombo(page, property - kCaptionMonth);
    property = combo == IDC_FORMAT_MONTH ? kCaptionMonth
               : combo == IDC_FORMAT_DAY ? kCaptionDay
                                         : kCaptionYear;
  }
  char text[kFormatTextBuffer] = "";
  if (applies) LoadString(nullptr, property + IDS_FORMAT_CAPTION_OFFSET, text, sizeof text);
  return AnswerPropertyText(query, text, kQueryAnswered);
}

// The temporary string lives until the call has returned, so the pointer is valid while the answer
// is being made.
int AnswerItemText(PropQuery* query, HWND page, int id) {
  return AnswerPropertyText(query, ItemText(page, id).c_str(), kQueryAnswered);
}

// Reads the controls afresh on every call and keeps no copy, so an answer includes whatever the
// dialog's own logic changed after the last set.
int GetFormatPageProperty(PropQuery* query) {
  HWND page = HiddenFormatPage();
  const WORD id = query->property;
  // Comes before the test for a page, because this is the request that creates the page when there
  // is none yet.
  if (id == kFormatPropReinitialise) {
    ReinitialiseFormatPage(nullptr);
    return Answer(query, 0);
  }
  if (SeveralOrGroup() || !page) return Answer(query, 0, kQueryNotApplicable);
  const int kind = CheckedKind(page);
  const bool date = kind == IDC_FORMAT_DATE;
  const bool other = Checked(page, IDC_FORMAT_DATE_OTHER);
  const bool time = kind == IDC_FORMAT_TIME;
  switch (id) {
    case kFormatPropOnInput:
      if (!Enabled(page, IDC_FORMAT_ON_INPUT)) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, Checked(page, IDC_FORMAT_ON_INPUT) ? 1 : 0);
    case kFormatPropKind: {
      // With fewer than two kinds enabled there is nothing to choose between, so the property is
      // not applicable, and the same goes when no kind is checked.
      int enabled = 0;
      for (int button = IDC_FORMAT_AS_ENTERED; button <= IDC_FORMAT_TEXT; ++button)
        if (Enabled(page, button)) ++enabled;
      if (enabled < 2 || kind == 0) return Answer(query, IDC_FORMAT_AS_ENTERED, kQueryNotApplicable);
      return Answer(query, kind);
    }
    case kFormatPropChoice:
      // A date is chosen by buttons and answers the id of the checked one. The other kinds are
      // chosen from a combo and answer the position in it, or -1 when nothing is selected.
      if (date) {
        for (int button = IDC_FORMAT_DAY_MONTH_YEAR; button <= IDC_FORMAT_DATE_OTHER; ++button)
          if (Checked(page, button)) return Answer(query, button);
        return Answer(query, 0, kQueryNotApplicable);
      }
      if (time) return Answer(query, CurrentItem(page, IDC_FORMAT_TIME_LIST));
      if (kind == IDC_FORMAT_NUMERIC) return Answer(query, CurrentItem(page, IDC_FORMAT_NUMBER_PATTERN));
      if (kind == IDC_FORMAT_TEXT) return Answer(query, CurrentItem(page, IDC_FORMAT_TEXT_CASE));
      return Answer(query, 0, kQueryNotApplicable);
    case kFormatPropFreeText:
      if (date && other) return AnswerItemText(query, page, IDC_FORMAT_DATE_PATTERN);
      if (kind == IDC_FORMAT_NUMERIC) return AnswerItemText(query, page, IDC_FORMAT_NUMBER_PATTERN);
      if (time) return AnswerItemText(query, page, IDC_FORMAT_TIME_SEPARATOR);
      return Answer(query, 0, kQueryNotApplicable);
    case kFormatPropSample:
      return AnswerItemText(query, page, IDC_FORMAT_SAMPLE);
    case kFormatPropWeekday:
      // Weekday, parts and separators belong to a date put together from pieces. A date with a
      // pattern of its own ("other") has none of them.
      if (!date || other) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, CurrentItem(page, IDC_FORMAT_WEEKDAY));
    case kFormatPropFirstPart:
    case kFormatPropFirstPart + 1:
    case kFormatPropFirstPart + 2:
      if (!date || other) return Answer(query, 0, kQueryNotApplicable);
      // The property's distance from the first part is its place on the page, so the answer comes
      // from the combo that the chosen date order puts there.
      return Answer(query, CurrentItem(page, DatePartCombo(page, id - kFormatPropFirstPart)));
    case kFormatPropSeparator:
    case kFormatPropSeparator + 1:
    case kFormatPropSeparator + 2:
      if (!date || other) return Answer(query, 0, kQueryNotApplicable);
      // The separators stay in their places whatever the date order, so the control is found by
      // simple counting from the first one.
      return AnswerItemText(query, page, IDC_FORMAT_SEPARATOR1 + (id - kFormatPropSeparator));
    case kFormatPropHourForm:
      if (!time) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, Checked(page, IDC_FORMAT_12_HOUR) ? 1 : 0);
    case kFormatPropMorning:
    case kFormatPropEvening: {
      const int item = id == kFormatPropMorning ? IDC_FORMAT_AM_TEXT : IDC_FORMAT_PM_TEXT;
      // Whether the morning and evening texts apply is left to the dialog: a control it has
      // disabled makes the property not applicable.
      if (!time || !Enabled(page, item)) return Answer(query, 0, kQueryNotApplicable);
      return AnswerItemText(query, page, item);
    }
    case kFormatPropTimeSeparator:
      if (!time) return Answer(query, 0, kQueryNotApplicable);
      return AnswerItemText(query, page, IDC_FORMAT_TIME_SEPARATOR);
    case kFormatPropOtherDate:
      if (!date || !other) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, CurrentItem(page, IDC_FORMAT_DATE_PATTERN));
    default:
      if (id >= kFormatPropFirstCaption && id <= kFormatPropLastCaption)
        return CaptionOfLabel(query, page, kind);
      return Answer(query, 0, kQueryNotApplicable);
  }
}

// Decides for both gets and sets whether a property goes to the hidden dialog or to the font page.
// The "on input" property is tested on its own as well as the range from kind to last caption.
bool IsFormatPageProperty(WORD id) {
  return id == kFormatPropOnInput || (id >= kFormatPropKind && id <= kFormatPropLastCaption);
}

// The format kind the dialog opens on for the field types when no format is stored.
WORD KindForFieldTypes(WORD types) {
  // The types are bits and several may be set, so the order decides: date, time, number, text.
  // Fields of date and text together open on the date kind.
  if (types & kFormatForDate) return kFormatKindDate;
  if (types & kFormatForTime) return kFormatKindTime;
  if (types & kFormatForNumber) return kFormatKindNumeric;
  if (types & kFormatForText) return kFormatKindText;
  return kFormatAsEntered;
}

// --- The font page --------------------------------------------------------------------------------------

int GetFontProperty(PropQuery* query) {
  // The font holds the values and fontAgreement marks the flag bits on which the selected objects
  // agree. A value without agreement is answered as mixed, so the panel does not show one object's
  // setting as if it held for them all.
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  const FontSpec& font = s.font;
  const WORD agreed = s.fontAgreement.flags;
  switch (query->property) {
    case kPropFontName:
      // The face number goes in the high word: face 3 is answered as 0x00030000, the form
      // AnswerFontList gives its items. The -1 for differing faces equals the value of the blank
      // item at the top of that list.
      if (font.face == kNoFace) return Answer(query, -1);
      return Answer(query, static_cast<LONG>(static_cast<DWORD>(font.face) << 16));
    case kPropFontSize:
      query->length = 255;
      if (font.size == kNoSize) return AnswerPropertyMixed(query);
      // Whole points only: 240 gives 12, and 210, which is ten and a half points, gives 10.
      return Answer(query, static_cast<LONG>(font.size / kTwentieths));
    case kPropBold:
      if ((agreed & kWeightBits) != kWeightBits) return AnswerPropertyMixed(query);
      // 0x0380 >> 7 is 7, times 100 is 700. Exactly that weight counts as bold; any other answers
      // 0.
      return Answer(query, ((font.flags & kWeightBits) >> kWeightShift) * 100 == kBold ? 1 : 0);
    case kPropItalic:
      return AnswerPropertyFlag(query, font.flags, agreed, kItalicBit);
    case kPropUnderline:
      return AnswerPropertyFlag(query, font.flags, agreed, kUnderlineBit);
    case kPropStrikethrough:
      return AnswerPropertyFlag(query, font.flags, agreed, kStrikeBit);
    case kPropTextAlignment:
      // All the alignment bits must agree, not just the one that is set. Left is the answer left
      // over when none of the other three bits is found.
      if ((agreed & kAlignmentGiven) != kAlignmentGiven) return AnswerPropertyMixed(query);
      if (font.flags & kAlignCentreBit) return Answer(query, 1);
      if (font.flags & kAlignRightBit) return Answer(query, 2);
      if (font.flags & kAlignJustifiedBit) return Answer(query, 3);
      return Answer(query, 0);
    case kPropTextRelief:
      if ((agreed & kReliefGiven) != kReliefGiven) return AnswerPropertyMixed(query);
      return Answer(query, (font.flags & kRaisedBit) ? 1 : (font.flags & kLoweredBit) ? 2 : 0);
    case kPropTextColour:
      if (!s.agreement.textColour) return AnswerPropertyMixed(query);
      return Answer(query, GetColorMapIndex(s.attributes.textColour));
    case kPropLineSpacing:
      // GatherTextFormats leaves 0 where the selected texts differ. Any spacing other than 150 and
      // 200 is shown as single.
      if (s.lineSpacing == 0) return AnswerPropertyMixed(query);
      return Answer(query, s.lineSpacing == kOneAndAHalf ? 1 : s.lineSpacing == kDouble ? 2 : 0);
    case kPropTurnedText:
      if (s.angle == 0) return AnswerPropertyMixed(query);
      return Answer(query, s.angle == kTextAngleTurned ? 1 : 0);
    default:
      return GetBaseObjectProperty(0, query);
  }
}

// A change of the font of each selected object: the members the change sets (the mask: size and
// face nonzero, the flag bits), the rest kept. The edited text takes it on its selection alone; a
// text's own formatted runs take it too.
template <typename Change>
void ChangeFonts(const FontSpec& mask, Change change) {
  // Works through the selected objects one by one: read the font, change it, write it back. The
  // change is then applied once more to the snapshot, so it must give the same result however
  // often it runs. Callers mark the agreement themselves.
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  const bool editing = EditingText();
  for (ViewObjectEntry* object : TrackedSelectedObjects()) {
    TextCharFormat format{{}, mask};
    if (!editing) {
      // An object that gives no font is skipped altogether. Otherwise the change would be written
      // on top of an empty font.
      if (!SendObjectMessage(object, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&format.font)))
        continue;
      change(&format.font);
      // Invalidated once with the old font and again after the change, because the text may take
      // up a different area before and after.
      SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
      SendObjectMessage(object, kObjectFonts, kObjectSetFlag, reinterpret_cast<LPARAM>(&format.font));
    } else {
      // Text being edited starts from the snapshot's font, which describes the caret or selection.
      // The mask in the format names the members to take, so the other values sent along do not
      // replace those of the text.
      format.font = s.font;
      change(&format.font);
    }
    SendObjectMessage(object, kObjectGetCharFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&format));
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
  }
  // Done after the loop, since the editing branch above starts each object from the unchanged
  // s.font. From here on the getters answer the new value without gathering the selection again.
  change(&s.font);
}

// The members are size, face and flags. In a mask, a nonzero size or face means "take this one",
// so the 1 is a mark and not a size or a face number.
constexpr FontSpec kSizeGiven{1, 0, 0};
constexpr FontSpec kFaceGiven{0, 1, 0};

// The paragraph record set on each selected text: the spacing or the angle, the rest kept.
void ChangeParagraphs(const TextParaFormat& format) {
  // The caller leaves what should be kept at kNoColour or 0. Each text is invalidated before and
  // after, because a turned or respaced text covers a different area.
  for (ViewObjectEntry* object : TrackedSelectedObjects()) {
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
    SendObjectMessage(object, kObjectGetParaFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&format));
    SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
  }
}

// Any nonzero number sets the bit. The cast is needed because the operators widen a WORD to int.
WORD WithBit(WORD flags, WORD bit, LONG on) {
  return static_cast<WORD>(on ? flags | bit : flags & ~bit);
}

int SetFontProperty(PropQuery* query) {
  // Each case changes the selected objects and then brings the snapshot up to date, including its
  // agreement. Without the agreement, the next get would still answer "mixed" although the objects
  // are now alike.
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  const LONG value = query->number;
  switch (query->property) {
    case kPropFontName: {
      // The high word is the face number, as in the list's values. The blank item, 0xFFFFFFFF,
      // gives kNoFace, and choosing it leaves the fonts as they are.
      const auto face = static_cast<WORD>(HIWORD(static_cast<DWORD>(value)));
      if (face == kNoFace) return Answer(query, value);
      ChangeFonts(kFaceGiven, [face](FontSpec* f) { f->face = face; });
      s.fontAgreement.face = 1;
      break;
    }
    case kPropFontSize:
      // Zero and negative sizes change nothing. Accepted points are turned into twentieths, so 12
      // is stored as 240.
      if (value <= 0) return Answer(query, 0);
      ChangeFonts(kSizeGiven, [value](FontSpec* f) { f->size = static_cast<DWORD>(value) * kTwentieths; });
      s.fontAgreement.size = 1;
      break;
    case kPropBold: {
      // Turning bold off always gives 400, whatever the weight was before; lighter or heavier
      // weights are not restored.
      const WORD weight = value ? kBold : kNormal;
      ChangeFonts(FontSpec{0, 0, kWeightBits}, [weight](FontSpec* f) {
        // The old weight bits are cleared first, as they would otherwise mix with the new ones:
        // 400 (0x0200) or'ed with 700 (0x0380) would stay 700.
        f->flags = static_cast<WORD>((f->flags & ~kWeightBits) | ((weight / 100) << kWeightShift));
      });
      s.fontAgreement.flags |= kWeightBits;
      break;
    }
    case kPropItalic:
    case kPropUnderline:
    case kPropStrikethrough: {
      const WORD bit = query->property == kPropItalic      ? kItalicBit
                       : query->property == kPropUnderline ? kUnderlineBit
                                                           : kStrikeBit;
      ChangeFonts(FontSpec{0, 0, bit},
                  [bit, value](FontSpec* f) { f->flags = WithBit(f->flags, bit, value); });
      s.fontAgreement.flags |= bit;
      break;
    }
    case kPropTextAlignment: {
      // In the order the getter answers: 0 left, 1 centre, 2 right, 3 justified. The range test
      // below has to come before the table is read.
      static const WORD kBits[] = {kAlignLeftBit, kAlignCentreBit, kAlignRightBit, kAlignJustifiedBit};
      if (value < 0 || value > 3) return Answer(query, 0);
      const WORD bits = kBits[value];
      ChangeFonts(FontSpec{0, 0, kAlignmentGiven}, [bits](FontSpec* f) {
        // Clears the whole alignment group before setting one bit, so that two alignments are
        // never set together by this change.
        f->flags = static_cast<WORD>((f->flags & ~kAlignmentGiven) | bits);
      });
      s.fontAgreement.flags |= kAlignmentGiven;
      break;
    }
    case kPropTextRelief: {
      // Raised and lowered exclude each other. Any number but 1 and 2 removes the relief.
      const WORD bits = value == 1 ? kRaisedBit : value == 2 ? kLoweredBit : WORD{0};
      ChangeFonts(FontSpec{0, 0, kReliefGiven},
                  [bits](FontSpec* f) { f->flags = static_cast<WORD>((f->flags & ~kReliefGiven) | bits); });
      s.fontAgreement.flags |= kReliefGiven;
      break;
    }
    case kPropTextColour: {
      // The block carries all the drawing attributes, but the change flag names the text colour,
      // so the other values are not meant for the objects. The number is a position in the colour
      // map, which the getter turns back with GetColorMapIndex.
      DrawAttributes block = s.attributes;
      block.textColour = GetColorMapColor(value);
      s.attributes.textColour = block.textColour;
      s.agreement.textColour = 1;
      for (ViewObjectEntry* object : TrackedSelectedObjects()) {
        SendObjectMessage(object, kObjectAttributes, kObjectSetFlag | kChangeTextColour,
                          reinterpret_cast<LPARAM>(&block));
        SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
      }
      break;
    }
    case kPropLineSpacing: {
      static const WORD kSpacings[] = {kTextSingleSpacing, kOneAndAHalf, kDouble};
      // Numbers other than 1 and 2 fall back to single spacing, which also keeps the table index
      // in range.
      const WORD spacing = value >= 1 && value <= 2 ? kSpacings[value] : kTextSingleSpacing;
      // The angle is given as 0, meaning "keep it": a turned text stays turned when its spacing
      // changes. The turned-text case below does the same with the spacing.
      ChangeParagraphs(TextParaFormat{kNoColour, spacing, 0});
      s.lineSpacing = spacing;
      break;
    }
    case kPropTurnedText: {
      const WORD angle = value == 1 ? kTextAngleTurned : kTextAngleStraight;
      ChangeParagraphs(TextParaFormat{kNoColour, 0, angle});
      s.angle = angle;
      break;
    }
    default:
      // Returns straight away, so the status and number set by the general setter are kept and not
      // replaced by the answer at the end.
      return SetObjectProperty(0, query);
  }
  return Answer(query, value);
}

// The text part of the snapshot: the edited text's format at the caret, else the line spacing and
// angle the selected texts agree on (0 where they differ; objects without paragraphs answer the
// defaults).
void GatherTextFormats(SelectionSnapshot* s) {
  bool first = true;
  for (ViewObjectEntry* object : TrackedSelectedObjects()) {
    // Filled with the defaults before asking, so an object that does not know the message leaves
    // single spacing and straight text behind.
    TextParaFormat paragraph{kNoColour, kTextSingleSpacing, kTextAngleStraight};
    SendObjectMessage(object, kObjectGetParaFormat, 0, reinterpret_cast<LPARAM>(&paragraph));
    if (EditingText()) {
      // Starts from the snapshot's font and is copied back only if the object answered, so a text
      // that gives no answer leaves the snapshot's font as it was.
      TextCharFormat format{s->font, s->fontAgreement};
      if (SendObjectMessage(object, kObjectGetCharFormat, 0, reinterpret_cast<LPARAM>(&format))) {
        s->font = format.font;
        s->fontAgreement = format.agreement;
      }
      // The colour is marked as agreed here even when it is kNoColour. GetTextObjectProperty looks
      // for that value afterwards and takes the agreement back.
      s->attributes.textColour = paragraph.colour;
      s->agreement.textColour = 1;
    }
    if (first) {
      s->lineSpacing = paragraph.lineSpacing;
      s->angle = paragraph.angle;
    } else {
      // Once set to 0 it stays 0, since no real spacing equals it: texts with 150, 200 and 150
      // give 150, then 0, then 0. The angle works the same way.
      if (s->lineSpacing != paragraph.lineSpacing) s->lineSpacing = 0;
      if (s->angle != paragraph.angle) s->angle = 0;
    }
    first = false;
  }
}

}  // namespace

// The panel's own hidden page comes first; the one made in ReinitialiseFormatPage is used when the
// panel has none. The result can be null, which callers have to check.
HWND HiddenFormatPage() {
  const FormatPanel& panel = GetFormatPanel();
  HWND page = panel.hiddenPage ? panel.hiddenPage() : nullptr;
  return page ? page : g_page;
}

// Loads the stored format of the selection into the hidden dialog, creating it on first use and
// starting it again later. The snapshot must be up to date before this, as the format number and
// the field types come from it.
void ReinitialiseFormatPage(HWND owner) {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  DocumentData* document = GetCurrentDocumentData();
  const WORD count = document ? document->codeCount : 0;
  // A number beyond the document's formats is reset to 0 in the snapshot itself. Without a
  // document the count is 0, so the number always becomes 0 here, and that keeps the null document
  // from being used below.
  if (s.formatNumber > count) s.formatNumber = 0;
  std::memset(g_format, 0, sizeof g_format);
  // Formats count from 1 and 0 means none, so format 3 is found at index 2.
  if (s.formatNumber && document->codeBlocks && document->codeBlocks[s.formatNumber - 1].block) {
    const BYTE* stored = document->codeBlocks[s.formatNumber - 1].block;
    // The first two bytes of a stored format are its length, low byte first. The copy stops at the
    // size of the buffer; shorter formats are followed by the zeros written above.
    std::memcpy(g_format, stored, std::min<WORD>(ReadLE16(stored), kFormatBufferSize));
  }
  HWND keep = g_page;
  g_record = FieldFormatRecord{};
  g_record.format = g_format;
  // The kind suggested by the field types is passed in addition to the format, which is all zeros
  // when nothing is stored.
  g_record.kind = KindForFieldTypes(s.fieldTypes);
  g_record.procedure = FieldFormatProc;
  if (keep && IsWindow(keep)) {
    // Runs the dialog's own start-up again on the new record. The window is kept, so handles that
    // others hold stay valid, and the owner passed in plays no part in this case.
    SendMessage(keep, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&g_record));
    return;
  }
  g_page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_FIELD_FORMAT), owner,
                             FieldFormatProc, reinterpret_cast<LPARAM>(&g_record));
  // The page serves as a store of controls and is never meant to be seen, so it is hidden even if
  // its template makes it visible.
  if (g_page) ShowWindow(g_page, SW_HIDE);
}

void DestroyHiddenFormatPage() {
  // Windows destroys an owned dialog together with its owner, so the handle may already be dead.
  // It is cleared in either case, and the next reinitialise then makes a new page.
  if (g_page && IsWindow(g_page)) DestroyWindow(g_page);
  g_page = nullptr;
}

int GetTextObjectProperty(WORD, PropQuery* query) {
  const WORD id = query->property;
  // The page-set request also prepares the others: it gathers the text part of the snapshot and
  // loads the format page. It therefore has to come first after a change of selection, as the
  // getters further down answer from what it leaves.
  if (id == kPropPageSetKey) {
    GetBaseObjectProperty(0, query);
    SelectionSnapshot& s = CurrentSelectionSnapshot();
    GatherTextFormats(&s);
    if (EditingText() && !InDesign()) {
      // Drawing in browse mode: only the pen page, with the view's default pen.
      if (const ViewRecord* view = CurrentViewRecord()) s.attributes = view->defaults;
      // The view's default pen is a single set of values, so everything is marked as agreed,
      // including all the flag bits; nothing can then show as mixed.
      s.agreement = DrawAttributes{1, 1, 1, 1, 1, 1, FontSpec{1, 1, 0xFFFF}};
      return Answer(query, kPageSetBrowseDrawing);
    }
    if (EditingText()) {
      // No single colour was found in the edited text, so the agreement that GatherTextFormats set
      // is withdrawn and the colour is answered as mixed.
      if (s.attributes.textColour == kNoColour) s.agreement.textColour = 0;
      // Without field types there is nothing to format, so the page set without format pages is
      // chosen and the hidden dialog is left alone.
      if (s.fieldTypes == 0) return Answer(query, kPageSetTextEditing);
      ReinitialiseFormatPage(nullptr);
      return Answer(query, kPageSetTextEditingFormats);
    }
    if (s.fieldTypes) ReinitialiseFormatPage(nullptr);
    return Answer(query, kPageSetText);
  }
  if (id == kPropSettingsFor) {
    // The general getter runs first; the number it gives is then replaced by the kind that fits a
    // text.
    GetBaseObjectProperty(0, query);
    return Answer(query, EditingText() ? kPropSelText : kPropSelObject);
  }
  if (IsFormatPageProperty(id)) return GetFormatPageProperty(query);
  return GetFontProperty(query);
}

int TextObjectSetter(WORD, PropQuery* query) {
  const WORD id = query->property;
  if (IsFormatPageProperty(id)) {
    if (SeveralOrGroup()) return Answer(query, 0, kQueryNotApplicable);
    // Number and text are passed on together and the property decides which of them counts. A
    // missing text becomes an empty string, so the format code is not handed a null pointer.
    const FormatPropertyQuery format{id, query->number,
                                     query->value ? reinterpret_cast<LPCSTR>(query->value) : ""};
    const LRESULT set = SetFormatProperty(&format);
    // A result of 0 means that the dialog did not take the value, and the panel is told "not
    // applicable".
    return Answer(query, query->number, set ? kQueryAnswered : kQueryNotApplicable);
  }
  return SetFontProperty(query);
}

// --- The font list
// ------------------------------------------------------------------------------------------

namespace {

// Called once for each font family. It returns 1 on every path, because 0 would end the
// enumeration and cut the list short.
int CALLBACK AddPanelFontItem(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM list) {
  if (!font || (type & RASTER_FONTTYPE)) return 1;
  auto* window = reinterpret_cast<HWND>(list);
  // A face already listed is passed over. The start position -1 makes the search cover the whole
  // list.
  if (SendMessage(window, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(font->lfFaceName)) >= 0)
    return 1;
  const LRESULT item = SendMessage(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
  if (item < 0) return 1;
  // Packs two things into the item: the font type in the low word and the index in the font table
  // in the high word. AnswerFontList takes them apart again.
  const DWORD data = MAKELONG(static_cast<WORD>(type), FindFontTableIndex(font->lfFaceName));
  SendMessage(window, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
  return 1;
}

}  // namespace

// Fills the list once; a list that already has items is returned as it is, so fonts installed
// later do not appear in it. The result is the number of items, or 0 without a list or a device
// context.
int FillPanelFontList(HWND list, HDC reference) {
  if (!list) return 0;
  const auto filled = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  if (filled > 0) return filled;
  HDC dc = reference ? reference : GetDC(nullptr);
  if (!dc) return 0;
  EnumFontFamilies(dc, nullptr, AddPanelFontItem, reinterpret_cast<LPARAM>(list));
  // Only the screen context fetched here is released; one passed in still belongs to the caller.
  if (!reference) ReleaseDC(nullptr, dc);
  return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
}

int AnswerFontList(PropQuery* query, HWND list, BOOL facesDiffer) {
  FillPanelFontList(list, nullptr);
  // Without a list the count is 0, and the answer holds the blank item at most.
  const auto count = list ? static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)) : 0;
  std::vector<std::string> faces;
  std::vector<DWORD> values;
  std::vector<DWORD> pictures;
  // The blank item lets the panel show an empty choice while the faces differ. Its value is the -1
  // that GetFontProperty answers in that case.
  if (facesDiffer) {
    faces.emplace_back();
    values.push_back(0xFFFFFFFF);
    pictures.push_back(0);
  }
  for (int i = 0; i < count; ++i) {
    char face[LF_FACESIZE] = "";
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
    const auto data = static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    faces.emplace_back(face);
    // The low word, which holds the type, is removed so that the value equals what GetFontProperty
    // answers for the same face.
    values.push_back(data & 0xFFFF0000);
    pictures.push_back((LOWORD(data) & TRUETYPE_FONTTYPE) ? kTrueTypeMark : 0);
  }
  // The pointers are collected only when all the names are in place. Adding to the vector can move
  // its strings, which would leave earlier pointers invalid.
  std::vector<LPCSTR> texts;
  texts.reserve(faces.size());
  for (const std::string& face : faces) texts.push_back(face.c_str());
  return AnswerPanelListWithPictures(query, static_cast<int>(texts.size()), texts.data(), values.data(),
                                     pictures.data());
}

// --- The two commands
// -----------------------------------------------------------------------------------------

namespace {

int Request(WORD type, PropQuery* query) {
  // An installed procedure gets every request, whatever is selected. Otherwise several objects or
  // a group go to the functions for multiple selections and a single text to those here.
  if (g_requests) return g_requests(type, query);
  const WORD kind = TrackedPropSelection().kind;
  const bool several = kind == kPropSelSeveral || kind == kPropSelGroup;
  if (type == kPropRequestGet)
    return several ? GetMultipleSelectionProperty(0, query) : GetTextObjectProperty(0, query);
  return several ? SetMultipleSelectionProperty(0, query) : TextObjectSetter(0, query);
}

void Redisplay() {
  const ObjectPropertyHost& host = GetObjectPropertyHost();
  if (host.redisplay) host.redisplay();
}

}  // namespace

// Passing null goes back to the direct calls in Request.
void SetTextCommandRequests(PropPanelRequestProc proc) {
  g_requests = proc;
}

// Takes the numbers of the alignment property, 0 left to 3 justified. Another number is refused by
// SetFontProperty when the request ends there; the redisplay follows all the same.
void ApplyTextAlignment(int alignment) {
  PropQuery set{kPropTextAlignment, 0, 0, nullptr};
  set.number = alignment;
  Request(kPropRequestSet, &set);
  Redisplay();
}

void ToggleTextProperty(WORD property) {
  PropQuery get{property, 0, 0, nullptr};
  Request(kPropRequestGet, &get);
  PropQuery set{property, 0, 0, nullptr};
  // A 0 is turned into 1 and any other number into 0. The set uses a query of its own, so the
  // status and length from the get are not carried into it.
  set.number = get.number == 0 ? 1 : 0;
  Request(kPropRequestSet, &set);
  Redisplay();
}

// --- The list answers
// ------------------------------------------------------------------------------------------

namespace {

// The texts of the enabled buttons from first to last, each with its control id as value.
int AnswerButtons(PropQuery* query, HWND page, int first, int last) {
  // Disabled buttons are left out, so the positions in the list do not match the buttons. Each
  // item therefore carries its control id, the same number the getters answer for the checked
  // button.
  std::vector<std::string> texts;
  std::vector<UINT> none;
  std::vector<WORD> values;
  std::vector<LONG_PTR> args;
  for (int id = first; id <= last; ++id) {
    if (!Enabled(page, id)) continue;
    texts.push_back(ItemText(page, id));
    values.push_back(static_cast<WORD>(id));
  }
  // Runs after the first loop, when no more texts are added and the pointers to them stay valid.
  // Each string id is 0 and the text itself goes in the matching argument.
  for (const std::string& text : texts) {
    none.push_back(0);
    args.push_back(reinterpret_cast<LONG_PTR>(text.c_str()));
  }
  return AnswerPanelListFromStringIds(query, static_cast<int>(values.size()), none.data(), values.data(),
                                      args.data());
}

int AnswerCombo(PropQuery* query, HWND page, int id) {
  return AnswerPanelListFromControl(query, GetDlgItem(page, id), FALSE);
}

// Chooses the control in the same way as GetFormatPageProperty, so that a list and the current
// value shown in it come from the same one. The two have to be changed together.
int AnswerFormatPageList(PropQuery* query) {
  HWND page = HiddenFormatPage();
  if (!page) return AnswerBaseObjectList(0, query);
  const int kind = CheckedKind(page);
  const bool date = kind == IDC_FORMAT_DATE;
  const WORD id = query->property;
  if (id == kFormatPropKind) return AnswerButtons(query, page, IDC_FORMAT_AS_ENTERED, IDC_FORMAT_TEXT);
  // For a kind without choices, such as "as entered", none of these tests matches and the request
  // ends at the general list on the last line.
  if (id == kFormatPropChoice) {
    if (date) return AnswerButtons(query, page, IDC_FORMAT_DAY_MONTH_YEAR, IDC_FORMAT_DATE_OTHER);
    if (kind == IDC_FORMAT_TIME) return AnswerCombo(query, page, IDC_FORMAT_TIME_LIST);
    if (kind == IDC_FORMAT_NUMERIC) return AnswerCombo(query, page, IDC_FORMAT_NUMBER_PATTERN);
    if (kind == IDC_FORMAT_TEXT) return AnswerCombo(query, page, IDC_FORMAT_TEXT_CASE);
  }
  if (id == kFormatPropWeekday) return AnswerCombo(query, page, IDC_FORMAT_WEEKDAY);
  if (id >= kFormatPropFirstPart && id <= kFormatPropFirstPart + 2)
    return AnswerCombo(query, page, DatePartCombo(page, id - kFormatPropFirstPart));
  if (id == kFormatPropOtherDate) return AnswerCombo(query, page, IDC_FORMAT_DATE_PATTERN);
  return AnswerBaseObjectList(0, query);
}

}  // namespace

int AnswerTextPropertyList(WORD, PropQuery* query) {
  // Comes first: for several objects or a group, even the font list and the "settings for" list
  // are left to the general answer.
  if (SeveralOrGroup()) return AnswerBaseObjectList(0, query);
  const WORD id = query->property;
  if (id == kPropFontName)
    return AnswerFontList(query, PropPanelHiddenListOf(kHiddenFontList),
                          CurrentSelectionSnapshot().font.face == kNoFace);
  if (id == kPropSettingsFor) {
    // Three cases share this list: a text selected as an object, a text being edited in design
    // mode, and drawing in browse mode, which also has the text kind but its own name. The last
    // argument is FALSE for that case alone.
    if (!EditingText()) return AnswerSettingsForList(query, IDS_OBJECT_TEXT, kPropSelObject, TRUE);
    if (InDesign()) return AnswerSettingsForList(query, IDS_OBJECT_TEXT_EDITING, kPropSelText, TRUE);
    return AnswerSettingsForList(query, IDS_OBJECT_DRAWING, kPropSelText, FALSE);
  }
  // The format properties that have a list. The others, such as the separators and the sample, are
  // plain text and get the general answer.
  if (id == kFormatPropKind || id == kFormatPropChoice || id == kFormatPropWeekday ||
      (id >= kFormatPropFirstPart && id <= kFormatPropFirstPart + 2) || id == kFormatPropOtherDate)
    return AnswerFormatPageList(query);
  return AnswerBaseObjectList(0, query);
}
