// The label properties answer from the snapshot's label font, flags and label-box bits; the binding
// properties read the panel's hidden table list and the field lists planted in the choosers the
// pages hand over. Every change goes to the selected objects as invalidate, send, invalidate.
#include "resource/styles/fieldproperties.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/framework/dlgkeys_ids.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/lists_ids.h"
#include "resource/framework/widelistbox.h"
#include "resource/styles/captionlist.h"
#include "resource/styles/fieldobjectproperties.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "resource/styles/textproperties.h"
#include "utils/fieldservices.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// The callbacks of the program above, empty until SetFieldPropertyHost installs them. A callback
// may be null, so the code tests it before the call and treats a missing one as "not available".
FieldPropertyHost g_host;

// The label font's flag word: italic, underline, strikethrough, the weight / 100, the alignment and
// the relief (the text font's layout).
constexpr WORD kItalicBit = 0x0002;
constexpr WORD kUnderlineBit = 0x0004;
constexpr WORD kStrikeBit = 0x0008;
constexpr WORD kWeightBits = 0x0780;
// The weight sits in four bits from bit 7: bold is 7 << 7 = 0x0380 and normal is 4 << 7 = 0x0200.
constexpr int kWeightShift = 7;
constexpr WORD kAlignBits = 0x0070;
constexpr WORD kAlignLeftBit = 0x0010;
constexpr WORD kAlignCentreBit = 0x0020;
constexpr WORD kAlignRightBit = 0x0040;
constexpr WORD kReliefBits = 0xC000;
constexpr WORD kRaisedBit = 0x4000;
constexpr WORD kLoweredBit = 0x8000;
constexpr WORD kBoldWeight = 7;
constexpr WORD kNormalWeight = 4;
// Font sizes are kept in twentieths of the unit the panel shows: a 12 in the panel is 240 in the
// font.
constexpr DWORD kTwentieths = 20;
constexpr DWORD kMixedSize = 0xFFFFFFFF;
constexpr WORD kMixedFace = 0xFFFF;

// The label flags word: shown, and where.
constexpr WORD kLabelShownBit = 0x0020;
// The shown bit (0x20) together with the two place bits above it (0x40 and 0x80).
constexpr WORD kLabelBits = 0x00E0;
// The borders word's baseline bit; the label-box bit kept outside the borders.
constexpr WORD kBaselineBit = 0x0010;
constexpr DWORD kLabelOutsideBit = 0x0002;
// The object flags word: the data-entry list kind, read only; a picture field's options.
constexpr WORD kListBits = 0x0300;
constexpr WORD kListDropDown = 0x0300;
constexpr WORD kListBoxAndList = 0x0100;
constexpr WORD kReadOnlyBit = 0x0800;
constexpr WORD kPictureAllowDrawing = 0x0001;
constexpr WORD kPictureShrinkBit = 0x0004;
constexpr WORD kPictureStretchBit = 0x0008;
constexpr WORD kPictureColumnBits = 0x0030;
constexpr WORD kPictureRowBits = 0x00C0;
constexpr int kPictureColumnShift = 4;
constexpr int kPictureRowShift = 6;
// A check-box or radio-button group's form bits.
constexpr WORD kButtonGroupBits = 0x0006;
constexpr WORD kCheckBoxForm = 2;
// The kind that binds through the check boxes' chooser besides them.
constexpr WORD kButtonTwinKind = 19;
constexpr int kLabelTextRoom = 256;
// A field reference's text and its zero; the flag that never qualifies it with the table name.
constexpr int kReferenceRoom = 256;
constexpr WORD kReferenceNeverQualified = 2;
// Contains the check-box bit as well, so a nonzero test against kButtonGroupBits finds both forms,
// while telling them apart needs the whole value.
constexpr WORD kRadioButtonForm = 6;
// Where the list kind comes from (valueListFlags).
constexpr WORD kListFromField = 0x8000;

// The label positions and data entry types the pages offer.
constexpr LONG kLabelAbove = 31;
constexpr LONG kLabelNone = 35;
constexpr LONG kEntryFieldBox = 120;
constexpr LONG kEntryDropDown = 121;
constexpr LONG kEntryBoxAndList = 122;
constexpr LONG kEntryRadioButtons = 123;
constexpr LONG kEntryCheckBoxes = 124;
// "If picture is too large:": shrink or crop.
constexpr LONG kPictureShrink = 82;
constexpr LONG kPictureCrop = 83;

// The chooser properties 2 to 5 and the field lists' filters: the field and check-box lists leave
// out pictures, the picture list shows nothing else, the grouped-by list no memos or pictures.
constexpr DWORD kChooserFilters[kPanelFieldChoosers] = {
    kFieldListNoPicture,
    (kFieldListTypeMask & ~kFieldListNoPicture) | kFieldListNoCalculated | kFieldListNonSummary |
        kFieldListNoSecondTable,
    kFieldListNoPicture,
    kFieldListNoPicture | kFieldListNoMemo | kFieldListNonSummary | kFieldListNoSecondTable};
constexpr WORD kFieldChooserProperty = kPropFieldChooser;
constexpr WORD kPictureChooserProperty = kPropFieldChooser + 1;
constexpr WORD kButtonChooserProperty = kPropFieldChooser + 2;
constexpr int kChooserInset = 3;
// What a label box is made to grow for: the characters of a new field.
constexpr WORD kLabelGrowCharacters = 10;
// The header's reference is cut to fit the panel's caption.
constexpr size_t kHeaderReferenceRoom = 14;
constexpr WORD kSettingsForView = 16;
// The message the frame gets after a rebind: the Style & Properties refresh.
constexpr WORD kRedisplayCommand = 1540;
constexpr LPARAM kRedisplay = 1;

int Answer(PropQuery* query, LONG value, WORD status = kQueryAnswered) {
  return AnswerPropertyValue(query, value, status);
}

std::vector<ViewObjectEntry*> Selected() {
  return TrackedSelectedObjects();
}

// Decided by the selection kind and then the count, so a group with one tracked object is accepted
// here. Several() is also true for that group, which is why callers that want a plain object test
// both.
ViewObjectEntry* OneObject() {
  const WORD kind = TrackedPropSelection().kind;
  if (kind != kPropSelObject && kind != kPropSelGroup) return nullptr;
  const std::vector<ViewObjectEntry*> objects = Selected();
  return objects.size() == 1 ? objects.front() : nullptr;
}

// Goes by the selection kind and not by the count: a group counts as several even when it tracks
// one object.
bool Several() {
  const WORD kind = TrackedPropSelection().kind;
  return kind == kPropSelSeveral || kind == kPropSelGroup;
}

// A group made of check boxes or radio buttons: answered as one object where binding is concerned.
bool ButtonGroup() {
  if (TrackedPropSelection().kind != kPropSelGroup) return false;
  const std::vector<ViewObjectEntry*> objects = Selected();
  // The first object stands for the whole group; the others are not looked at.
  return !objects.empty() && (objects.front()->flagWord & kButtonGroupBits) != 0;
}

// The object that table and field choices act on. For a check-box or radio-button group it is the
// first member; for other groups, several objects or no object it is null.
ViewObjectEntry* BindableObject() {
  if (TrackedPropSelection().kind == kPropSelObject || ButtonGroup()) {
    const std::vector<ViewObjectEntry*> objects = Selected();
    return objects.empty() ? nullptr : objects.front();
  }
  return nullptr;
}

WORD KindOf(ViewObjectEntry* object) {
  return static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0));
}

// A null object gives kNoField, so the result of OneObject or BindableObject can be passed in
// untested and HasField then answers false.
DWORD FieldOf(ViewObjectEntry* object) {
  return object ? static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0))
                : kNoField;
}

// A reference counts as a field only when both its table and its number are real. A value that
// carries a table alone, such as the item data of the table list, is therefore not a field.
bool HasField(DWORD field) {
  return field != kNoField && field != 0 && FieldTable(field) != kNoTableAlt && FieldTable(field) != 0 &&
         FieldNumber(field) != 0;
}

bool CalculatedOrVariable(DWORD field) {
  const WORD table = FieldTable(field);
  return table == kCalcTableId || table == kVariableTableId;
}

// One object without a field or with one of its own (a calculated field or variable).
bool OneWithoutTableField() {
  ViewObjectEntry* object = OneObject();
  // False also when there is no single object, so callers must not read false as "has a table
  // field".
  if (!object || Several()) return false;
  const DWORD field = FieldOf(object);
  return !HasField(field) || CalculatedOrVariable(field);
}

WORD ValueListFlags(ViewObjectEntry* object) {
  return g_host.valueListFlags && object ? g_host.valueListFlags(object) : WORD{0};
}

void Invalidate(ViewObjectEntry* object) {
  SendObjectMessage(object, kObjectInvalidate, kObjectInvalidateFlag, 0);
}

// Asking for the page-set key has the side effect of gathering the snapshot and the label fonts
// again. The query is a local one, so the answer the caller is preparing is not overwritten.
void RetakeSnapshot() {
  PropQuery retake{kPropPageSetKey, 0, 0, nullptr};
  GetFieldObjectProperty(0, &retake);
}

void GatherLabelFonts() {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  // Marks the first font, which starts the gathering; later fonts are compared with it. If it is
  // still true after the loop, nothing was selected and the font left from an earlier selection is
  // cleared.
  bool first = true;
  for (ViewObjectEntry* object : Selected()) {
    FontSpec font{};
    SendObjectMessage(object, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                      reinterpret_cast<LPARAM>(&font));
    GatherFont(&s.labelFont, &s.labelFontAgreement, font, first);
    first = false;
  }
  if (first) {
    s.labelFont = FontSpec{};
    s.labelFontAgreement = FontSpec{};
  }
}

HWND TableList() {
  return PropPanelHiddenListOf(kPanelTableListId);
}

// The data of the selected item, or -1 when there is no list or no selection. Callers use -1 as
// "nothing chosen".
LONG CurrentItemData(HWND list) {
  const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  return at < 0 ? -1 : static_cast<LONG>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

HWND ChooserOf(WORD property) {
  const PropPanelData* data = GetPropPanelData();
  // The range test guards the array index below, which is the property's distance from
  // kPropFieldChooser.
  if (!data || property < kPropFieldChooser || property > kPropGroupedByChooser) return nullptr;
  HWND chooser = data->fieldChoosers[property - kPropFieldChooser];
  // The panel's record can still hold a handle whose window is gone, so the handle is tested
  // before it is given out.
  return chooser && IsWindow(chooser) ? chooser : nullptr;
}

// --- The label ----------------------------------------------------------------------------------

int GetLabelProperty(PropQuery* query) {
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  const FontSpec& font = s.labelFont;
  const WORD agreed = s.labelFontAgreement.flags;
  switch (query->property) {
    case kPropLabelFont:
      // The mixed answer -1 has 0xFFFF in its high word, which is kMixedFace. Handed back to
      // SetLabelProperty it is recognised as "mixed" and changes no font.
      if (font.face == kMixedFace) return Answer(query, -1);
      // The face travels in the high word, where the setter reads it back with HIWORD; the low
      // word is 0.
      return Answer(query, static_cast<LONG>(static_cast<DWORD>(font.face) << 16));
    case kPropLabelSize:
      query->length = 255;
      if (font.size == kMixedSize) return AnswerPropertyMixed(query);
      // Whole division: 240 answers 12, and 250 answers 12 too.
      return Answer(query, static_cast<LONG>(font.size / kTwentieths));
    case kPropLabelBold:
      // The weight is one number spread over four bits, so all four must agree. One differing bit
      // already means different weights.
      if ((agreed & kWeightBits) != kWeightBits) return AnswerPropertyMixed(query);
      return Answer(query, ((font.flags & kWeightBits) >> kWeightShift) == kBoldWeight ? 1 : 0);
    case kPropLabelItalic:
      return AnswerPropertyFlag(query, font.flags, agreed, kItalicBit);
    case kPropLabelUnderline:
      return AnswerPropertyFlag(query, font.flags, agreed, kUnderlineBit);
    case kPropLabelStrikethrough:
      return AnswerPropertyFlag(query, font.flags, agreed, kStrikeBit);
    case kPropLabelAlignment:
      if ((agreed & kAlignBits) != kAlignBits) return AnswerPropertyMixed(query);
      // Left is the fallback: a font with none of the alignment bits set also answers 0.
      return Answer(query, (font.flags & kAlignCentreBit) ? 1 : (font.flags & kAlignRightBit) ? 2 : 0);
    case kPropLabelColour:
      if (!s.labelAgreement.textColour) return AnswerPropertyMixed(query);
      return Answer(query, GetColorMapIndex(s.labelAttributes.textColour));
    case kPropLabelRelief:
      if ((agreed & kReliefBits) != kReliefBits) return AnswerPropertyMixed(query);
      return Answer(query, (font.flags & kRaisedBit) ? 1 : (font.flags & kLoweredBit) ? 2 : 0);
    case kPropLabelPosition: {
      if ((s.labelMask & kLabelBits) != kLabelBits) return AnswerPropertyMixed(query);
      if (!(s.labelFlags & kLabelShownBit)) return Answer(query, kLabelNone);
      // The shift by 6 drops the shown bit and leaves the two place bits as 0 to 3: 0x20 gives 31,
      // 0x60 gives 32, 0xA0 gives 33 and 0xE0 gives 34. Hidden labels were answered above, as 35.
      return Answer(query, kLabelAbove + ((s.labelFlags & kLabelBits) >> kPictureRowShift));
    }
    default:
      return Answer(query, 0, kQueryNotApplicable);
  }
}

// A label box lower than its font now needs is made as high as a new field's would be.
void GrowLabelBoxes() {
  for (ViewObjectEntry* object : Selected()) {
    LongRect bounds{};
    SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&bounds));
    // The measuring starts from the present rectangle; an object that does not answer the size
    // request is left as it is.
    LongRect needed = bounds;
    if (!SendObjectMessage(object, kObjectSizeForWidth, kLabelGrowCharacters,
                           reinterpret_cast<LPARAM>(&needed)))
      continue;
    // Boxes only grow. One that is already high enough keeps the height it has, even after a
    // smaller font.
    if (needed.bottom <= bounds.bottom) continue;
    bounds.bottom = needed.bottom;
    // Invalidated before and after the resize, so that both the old and the new area are drawn
    // again.
    Invalidate(object);
    SendObjectMessage(object, kObjectSetRect, kObjectInvalidateFlag | kObjectSetRectBottom,
                      reinterpret_cast<LPARAM>(&bounds));
    Invalidate(object);
  }
}

// Each selected object's label font takes the change; the snapshot follows.
template <typename Change>
void ChangeLabelFonts(Change change) {
  // Reads an object's whole font, changes it and writes it back, so the parts that the change does
  // not touch keep their own value per object. With a mixed selection, setting italic leaves
  // different faces and sizes different.
  ChangeTrackedObjects([&](ViewObjectEntry* object) {
    FontSpec font{};
    if (!SendObjectMessage(object, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                           reinterpret_cast<LPARAM>(&font)))
      return;
    change(&font);
    SendObjectMessage(object, kObjectFonts, kObjectSetFlag | kObjectLabelFlag,
                      reinterpret_cast<LPARAM>(&font));
  });
  // Retaken once, after the last object; the agreement of the whole selection can only be worked
  // out then.
  RetakeSnapshot();
}

// Replaces the bits under the mask and keeps the rest; bits outside the mask are ignored. Flags
// 0x0386 (bold, underline, italic) with mask 0x0780 and bits 0x0200 give 0x0206: normal weight,
// still underlined and italic.
WORD WithBits(WORD flags, WORD mask, WORD bits) {
  return static_cast<WORD>((flags & ~mask) | (bits & mask));
}

int SetLabelFontFlags(PropQuery* query, WORD mask, WORD bits) {
  ChangeLabelFonts([mask, bits](FontSpec* f) { f->flags = WithBits(f->flags, mask, bits); });
  return Answer(query, query->number);
}

int SetLabelProperty(PropQuery* query) {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  const LONG value = query->number;
  switch (query->property) {
    case kPropLabelFont: {
      const auto face = HIWORD(static_cast<DWORD>(value));
      if (face == kMixedFace) return Answer(query, value);
      // Must be read before the change, since ChangeLabelFonts retakes the snapshot and the old
      // mixed state is lost.
      const bool wasMixed = s.labelFont.face == kMixedFace;
      ChangeLabelFonts([face](FontSpec* f) { f->face = face; });
      GrowLabelBoxes();
      // A panel that showed no single face now has one to show, so it is asked to load its values
      // again.
      if (wasMixed) RequestPropPanelReload();
      return Answer(query, value);
    }
    case kPropLabelSize:
      // Zero and negative sizes are refused here, because the cast to DWORD below would turn a
      // negative one into a huge size.
      if (value <= 0) return Answer(query, 0);
      ChangeLabelFonts([value](FontSpec* f) { f->size = static_cast<DWORD>(value) * kTwentieths; });
      GrowLabelBoxes();
      return Answer(query, value);
    case kPropLabelBold:
      return SetLabelFontFlags(query, kWeightBits,
                               static_cast<WORD>((value ? kBoldWeight : kNormalWeight) << kWeightShift));
    case kPropLabelItalic:
      return SetLabelFontFlags(query, kItalicBit, value ? kItalicBit : 0);
    case kPropLabelUnderline:
      return SetLabelFontFlags(query, kUnderlineBit, value ? kUnderlineBit : 0);
    case kPropLabelStrikethrough:
      return SetLabelFontFlags(query, kStrikeBit, value ? kStrikeBit : 0);
    case kPropLabelAlignment: {
      static constexpr WORD kBits[] = {kAlignLeftBit, kAlignCentreBit, kAlignRightBit};
      // The test keeps the table index in range; other values change nothing and answer 0.
      if (value < 0 || value > 2) return Answer(query, 0);
      return SetLabelFontFlags(query, kAlignBits, kBits[value]);
    }
    case kPropLabelRelief: {
      // Values other than 1 and 2 leave both bits off, which removes the relief.
      const WORD bits = value == 1 ? kRaisedBit : value == 2 ? kLoweredBit : WORD{0};
      return SetLabelFontFlags(query, kReliefBits, bits);
    }
    case kPropLabelColour: {
      // The snapshot is brought up to date by hand, so no retake follows. The objects get a copy
      // of the whole attribute block, and the kChangeTextColour flag names the one part that
      // changes.
      s.labelAgreement.textColour = 1;
      s.labelAttributes.textColour = GetColorMapColor(value);
      DrawAttributes block = s.labelAttributes;
      ChangeTrackedObjects([&](ViewObjectEntry* object) {
        SendObjectMessage(object, kObjectLabelAttributes, kObjectSetFlag | kChangeTextColour,
                          reinterpret_cast<LPARAM>(&block));
      });
      return Answer(query, value);
    }
    case kPropLabelPosition: {
      // Indexed by the position's distance from kLabelAbove, the reverse of GetLabelProperty: 32
      // gives 0x60, which reads back as 32. The last entry, for kLabelNone, clears the shown bit
      // and the place bits.
      static constexpr WORD kPlaces[] = {0x20, 0x60, 0xA0, 0xE0, 0x00};
      if (value < kLabelAbove || value > kLabelNone) return Answer(query, 0);
      const WORD bits = kPlaces[value - kLabelAbove];
      ChangeTrackedObjects([bits](ViewObjectEntry* object) {
        // The high word of the flags carries the mask of bits to change, the parameter their new
        // values. With the mask 0x00E0 the shown bit and the place are replaced together.
        SendObjectMessage(object, kObjectLabelPosition, kObjectSetFlag | (DWORD{kLabelBits} << 16), bits);
      });
      RetakeSnapshot();
      return Answer(query, value);
    }
    default:
      return Answer(query, 0, kQueryNotApplicable);
  }
}

// The font-to-colour test is a range, so ids from kPropLabelFont to kPropLabelColour must all be
// label properties. An id added to this list needs a case in both GetLabelProperty and
// SetLabelProperty, or it is answered as not applicable.
bool IsLabelProperty(WORD id) {
  return id == kPropLabelPosition || (id >= kPropLabelFont && id <= kPropLabelColour) ||
         id == kPropLabelRelief;
}

// --- Binding ------------------------------------------------------------------------------------

// The display text of a field, never qualified by its table.
std::string FieldText(DWORD field, WORD flags) {
  char text[kReferenceRoom] = "";
  // A reference that is no real field leaves the text empty, which the callers can use as it is.
  if (HasField(field)) FormatFieldReference(GetCurrentDocumentData(), field, text, flags);
  return text;
}

// The object bound to the field; a label that showed the old field's name shows the new one's.
void Rebind(ViewObjectEntry* object, DWORD field, bool renameLabel) {
  // The old field is read before the new one is attached, because the label test below compares
  // the label with the old field's name.
  const DWORD old = FieldOf(object);
  char label[kLabelTextRoom] = "";
  if (renameLabel)
    SendObjectMessage(object, kObjectLabelText, kObjectQueryFlag, reinterpret_cast<LPARAM>(label));
  // A label the user typed differs from the field's name and is kept. An object with no field and
  // an empty label matches, since both texts are empty, and so takes the new field's name.
  const bool namedForField = renameLabel && FieldText(old, kReferenceNeverQualified) == label;
  Invalidate(object);
  SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, static_cast<LPARAM>(field));
  if (namedForField) {
    const std::string name = FieldText(field, kReferenceNeverQualified);
    SendObjectMessage(object, kObjectLabelText, kObjectSetFlag, reinterpret_cast<LPARAM>(name.c_str()));
  }
  Invalidate(object);
}

// Whether the field suits the object: a picture field takes picture fields only, the rest none.
bool Suits(ViewObjectEntry* object, DWORD field) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !HasField(field)) return false;
  const bool picture = GetFieldType(view->document, field) == kPictureFieldType;
  // True when both sides are pictures or neither is; a mismatch in either direction is refused.
  return (KindOf(object) == kObjectKindPictureField) == picture;
}

// The chooser property whose list offers fields for this kind of object. 0 means the kind has no
// chooser, and SetTable then puts the table selection back.
WORD ChooserForKind(WORD kind) {
  switch (kind) {
    case kObjectKindField:
      return kFieldChooserProperty;
    case kObjectKindCheckBox:
    case kButtonTwinKind:
    case kObjectKindGroup:
      return kButtonChooserProperty;
    case kObjectKindPictureField:
      return kPictureChooserProperty;
    default:
      return 0;
  }
}

int SetTable(PropQuery* query) {
  ViewObjectEntry* object = BindableObject();
  if (!object) return Answer(query, 0, kQueryNotApplicable);
  HWND tables = TableList();
  // Remembered so that a table with no suitable field can be undone. If nothing was selected this
  // is LB_ERR (-1), and giving -1 to LB_SETCURSEL clears the selection again.
  const LRESULT before = tables ? SendMessage(tables, LB_GETCURSEL, 0, 0) : LB_ERR;
  auto goBack = [&] {
    if (tables) SendMessage(tables, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
  };
  // Must come before the refill, which reads the table from this list's selection.
  if (tables) SelectListItemByData(tables, query->number);
  const WORD chooser = ChooserForKind(KindOf(object));
  if (!chooser) {
    goBack();
    RequestPropPanelReload();
    return Answer(query, query->number);
  }
  PropQuery refill{chooser, 0, 0, nullptr};
  // Goes through GetChooser to RefillFieldChooser, which lists the new table's fields and tries to
  // select the object's present one.
  GetFieldObjectProperty(0, &refill);
  HWND chooserWindow = ChooserOf(chooser);
  const LONG picked = chooserWindow ? CurrentItemData(GetDlgItem(chooserWindow, kPanelFieldListId)) : -1;
  // The new table is kept only if the refilled list has a current field of the right type, and the
  // object is then bound to it. The label keeps its text here, unlike after a choice in the field
  // list.
  if (picked != -1 && Suits(object, static_cast<DWORD>(picked)))
    Rebind(object, static_cast<DWORD>(picked), false);
  else
    goBack();
  RequestPropPanelReload();
  return Answer(query, query->number);
}

int RunFieldDefinition(PropQuery* query) {
  ViewObjectEntry* object = OneObject();
  if (!object || Several() || !g_host.runFieldDefinition) return Answer(query, 0, kQueryNotApplicable);
  DWORD chosen = 0;
  const DWORD start = FieldOf(object);
  // kNoField asks for another round, which starts from the object's present field again; 0 ends
  // the loop with nothing chosen.
  do {
    chosen = g_host.runFieldDefinition(start);
  } while (chosen == kNoField);
  if (chosen != 0 && Suits(object, chosen)) Rebind(object, chosen, false);
  RequestPropPanelReload();
  return Answer(query, 0);
}

// Refills a chooser's list; the answer of properties 2 to 5.
int GetChooser(PropQuery* query) {
  // Several objects that are not a button group have no common field to show, so the list is left
  // as it stands.
  if (query->property == kButtonChooserProperty && Several() && !ButtonGroup()) return Answer(query, 0);
  // The grouped-by list never selects the object's own field; it is refilled with kNoField. For
  // the others a missing object gives kNoField as well.
  const DWORD field = query->property == kPropGroupedByChooser ? kNoField : FieldOf(BindableObject());
  RefillFieldChooser(query->property, field);
  return Answer(query, 0);
}

// Properties 2 to 5: the chooser window handed over, a field list made in it.
int TakeChooser(PropQuery* query) {
  PropPanelData* data = GetPropPanelData();
  // The handle arrives as a LONG. Going through DWORD keeps a set top bit from being extended over
  // the upper half of a 64-bit pointer.
  auto* chooser = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<DWORD>(query->number)));
  if (!data || !chooser || !IsWindow(chooser)) return Answer(query, 0, kQueryNotApplicable);
  const int slot = query->property - kPropFieldChooser;
  data->fieldChoosers[slot] = chooser;
  data->currentChooser = chooser;
  // The chooser may be handed over more than once; a list that is already in it is used again and
  // only its font is set.
  HWND list = GetDlgItem(chooser, kPanelFieldListId);
  if (!list) {
    RECT r{};
    GetClientRect(chooser, &r);
    // The window class has to be registered before CreateWindow can use its name.
    RegisterHListBoxClasses(GetModuleHandle(nullptr));
    list =
        CreateWindow(kHListBoxClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
                     kChooserInset, kChooserInset, r.right - 2 * kChooserInset, r.bottom - 2 * kChooserInset,
                     chooser, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPanelFieldListId)),
                     GetModuleHandle(nullptr), nullptr);
  }
  SendMessage(chooser, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), 0);
  if (list) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), 0);
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(chooser, GWLP_WNDPROC));
  // Without this test a second hand-over would save PanelFieldListProc as its own predecessor, and
  // CallWindowProc would then call it without end. The old procedure is saved before the swap, so
  // that messages arriving afterwards find it.
  if (current != PanelFieldListProc) {
    data->chooserProcedures[slot] = current;
    SetWindowLongPtr(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelFieldListProc));
  }
  return Answer(query, 1);
}

// --- Data entry ---------------------------------------------------------------------------------

LONG EntryTypeOf(WORD flags) {
  // The full pair has to be tested first, since 0x0300 contains the box-and-list bit 0x0100. A
  // list that comes from the field counts as a drop-down whatever the bits are; 0x0200 alone reads
  // as a plain field box.
  if ((flags & kListFromField) || (flags & kListBits) == kListBits) return kEntryDropDown;
  if (flags & kListBoxAndList) return kEntryBoxAndList;
  return kEntryFieldBox;
}

bool HasValueList(ViewObjectEntry* object) {
  // Either source is enough: the field's own list, or one kept by the object.
  return (ValueListFlags(object) & kListFromField) != 0 || ObjectHasOwnValueList(object);
}

// The Drop-Down List dialog for the one object: 1 after OK.
LRESULT DefineList(WORD listBits) {
  // The bits tell the dialog which caption to start with; 0 leaves the choice stored in the
  // object.
  const FormatPropertyQuery define{kFieldPropDropDownList, listBits, nullptr};
  return SetFieldObjectProperty(&define);
}

int SetEntryType(PropQuery* query) {
  ViewObjectEntry* object = OneObject();
  if (!object || Several()) return Answer(query, 0, kQueryNotApplicable);
  const LONG type = query->number;
  if (type == kEntryRadioButtons || type == kEntryCheckBoxes) {
    const bool radio = type == kEntryRadioButtons;
    // Conversion is tried first. Only if it is missing or refuses, and the object has a field, is
    // the button definition run instead.
    const BOOL converted =
        g_host.convertToButtons && g_host.convertToButtons(object, radio ? kRadioButtonForm : kCheckBoxForm);
    if (!converted && HasField(FieldOf(object)) && g_host.defineButtons) g_host.defineButtons(object, radio);
    RequestPropPanelReload();
    const ObjectPropertyHost& objects = GetObjectPropertyHost();
    if (objects.invalidatePane) objects.invalidatePane();
    return Answer(query, 1);
  }
  if (type < kEntryFieldBox || type > kEntryBoxAndList) return Answer(query, 0);
  WORD bits = type == kEntryDropDown ? kListDropDown : type == kEntryBoxAndList ? kListBoxAndList : WORD{0};
  // The test is repeated after the dialog because OK alone does not prove that a list now exists.
  // The first round shows the dialog at once; after an OK without a list the message appears and
  // the dialog runs again. Cancel sets the bits to 0, which ends the loop and leaves a plain field
  // box.
  for (int attempt = 0; bits && !HasValueList(object); ++attempt) {
    if (attempt > 0) ShowMessage(IDS_DROP_DOWN_NEEDS_LIST, kMessageOk | kMessageIconExclamation);
    if (!DefineList(bits)) bits = 0;
  }
  Invalidate(object);
  // Both bits are cleared before the new ones are set. Setting 0x0100 over an old 0x0300 would
  // change nothing, and the object would stay a drop-down.
  SendObjectMessage(object, kObjectFlagWord, kObjectClearFlag, kListBits);
  if (bits) SendObjectMessage(object, kObjectFlagWord, kObjectSetFlag, bits);
  Invalidate(object);
  RequestPropPanelReload();
  return Answer(query, type);
}

// --- The header ---------------------------------------------------------------------------------

int AnswerHeader(PropQuery* query, UINT nameId) {
  if (Several()) return AnswerMultipleSelectionList(0, query);
  ViewObjectEntry* object = OneObject();
  const ViewRecord* view = CurrentViewRecord();
  const DWORD field = FieldOf(object);
  std::string first;
  char format[64] = "";
  // A calculated field or variable gets a fixed text without its name, but only under the plain
  // field heading; picture fields take the other branch.
  if (nameId == IDS_OBJECT_FIELD && HasField(field) && CalculatedOrVariable(field)) {
    LoadStringChecked(IDS_OBJECT_CALCULATED_FIELD, format, sizeof format);
    first = format;
  } else {
    std::string reference = FieldText(field, 0);
    if (reference.size() > kHeaderReferenceRoom) reference.resize(kHeaderReferenceRoom);
    LoadStringChecked(nameId, format, sizeof format);
    // Room for the longest format, the cut reference and the closing zero: 64 + 14 + 1 = 79 bytes.
    // snprintf cuts what would still be too long.
    char text[sizeof format + kHeaderReferenceRoom + 1] = "";
    std::snprintf(text, sizeof text, format, reference.c_str());
    first = text;
  }
  char caption[128] = "";
  if (view) {
    char viewFormat[64] = "";
    LoadStringChecked(GetViewKindCaptionId(ViewKindOf(view->kindFlags)), viewFormat, sizeof viewFormat);
    std::snprintf(caption, sizeof caption, viewFormat, view->name);
  }
  const UINT ids[2] = {0, 0};
  const WORD values[2] = {kPropSelObject, kSettingsForView};
  // These are pointers into the local texts above, so both texts must live until the list has been
  // answered.
  const LONG_PTR args[2] = {reinterpret_cast<LONG_PTR>(first.c_str()), reinterpret_cast<LONG_PTR>(caption)};
  // Without a current view the caption is empty, so the second entry is left out of the count.
  return AnswerPanelListFromStringIds(query, view ? 2 : 1, ids, values, args);
}

int AnswerTables(PropQuery* query) {
  HWND tables = TableList();
  const ViewRecord* view = CurrentViewRecord();
  if (!tables || !view) return AnswerPanelListFromStrings(query, 0, nullptr);
  FillTableList(view->document, tables, 0);
  ViewObjectEntry* object = BindableObject();
  const DWORD field = FieldOf(object);
  // An object without a field starts at the view's root table, so that the field list has
  // something to offer.
  WORD table = object && HasField(field) ? FieldTable(field) : GetViewRootTable(GetCurrentViewState());
  // Table items carry the table in the high word and 0 in the low word: table 5 is 0x00050000.
  // RefillFieldChooser takes it out again with HIWORD.
  SelectListItemByData(tables, static_cast<LONG>(MAKELONG(0, table)));
  return AnswerPanelListFromControl(query, tables, TRUE);
}

int AnswerList(PropQuery* query, UINT nameId) {
  switch (query->property) {
    case kPropTable:
      return AnswerTables(query);
    case kPropLabelFont:
      return AnswerFontList(query, PropPanelHiddenListOf(kHiddenFontList),
                            CurrentSelectionSnapshot().labelFont.face == kMixedFace);
    case kPropSettingsFor:
      return AnswerHeader(query, nameId);
    default:
      return AnswerTextPropertyList(0, query);
  }
}

// --- The picture position --------------------------------------------------------------------------

void SetPictureFlags(WORD mask, WORD bits);

// Callback for the position picker, installed by TakePositionChooser together with
// ApplyPositionBits.
int PositionPanelTargetKind() {
  return TrackedPropSelection().kind;
}

// The picker passes the bits first and SetPictureFlags takes the mask first. Both are WORDs, so
// the compiler would not notice a mix-up.
void ApplyPositionBits(WORD bits, WORD mask) {
  SetPictureFlags(mask, bits);
}

UINT ShrinkIcon(WORD flags) {
  return (flags & kPictureShrinkBit) ? IDI_PICKER_TARGET_ALT : IDI_PICKER_TARGET;
}

void ShowPosition(HWND button) {
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  if (!button || !IsWindow(button)) return;
  if (Several()) {
    EnableWindow(button, FALSE);
    return;
  }
  // Column and row are two-bit numbers in the flags word: 0x0060 holds column 2 (0x20 >> 4) and
  // row 1 (0x40 >> 6).
  const int column = (s.objectFlags & kPictureColumnBits) >> kPictureColumnShift;
  const int row = (s.objectFlags & kPictureRowBits) >> kPictureRowShift;
  SendMessage(button, kPickerSetCell, static_cast<WPARAM>(column), row);
  // The icon changes only when the snapshot has one agreed value for the shrink bit; otherwise the
  // button keeps the icon it has.
  if (s.objectFlagMask & kPictureShrinkBit) SendMessage(button, WM_COMMAND, 1, ShrinkIcon(s.objectFlags));
  EnableWindow(button, TRUE);
}

int TakePositionChooser(PropQuery* query) {
  PropPanelData* data = GetPropPanelData();
  auto* chooser = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<DWORD>(query->number)));
  if (!data || !chooser || !IsWindow(chooser)) return Answer(query, 0, kQueryNotApplicable);
  // Works on a copy of the services in force and replaces two of them, so the other callbacks stay
  // installed.
  DialogProcServices services = GetDialogProcServices();
  services.panelTargetKind = PositionPanelTargetKind;
  services.applyStyleBits = ApplyPositionBits;
  SetDialogProcServices(&services);
  data->positionChooser = chooser;
  HWND button = GetDlgItem(chooser, kPicturePositionId);
  if (!button) {
    RECT r{};
    GetClientRect(chooser, &r);
    button = CreateWindow("BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kChooserInset, kChooserInset,
                          r.right - 2 * kChooserInset, r.bottom - 2 * kChooserInset, chooser,
                          reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kPicturePositionId)),
                          GetModuleHandle(nullptr), nullptr);
  }
  data->positionButton = button;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(chooser, GWLP_WNDPROC));
  // The same guard against subclassing twice as in TakeChooser. The old procedure goes into a
  // field of its own, which PanelFieldListProc finds by comparing the window with positionChooser,
  // set above.
  if (current != PanelFieldListProc) {
    data->positionChooserProcedure = current;
    SetWindowLongPtr(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelFieldListProc));
  }
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  InstallPositionPicker(button, (s.objectFlags & kPictureColumnBits) >> kPictureColumnShift,
                        (s.objectFlags & kPictureRowBits) >> kPictureRowShift);
  return Answer(query, 1);
}

// The changed flag bits of the one picture field, then the snapshot again.
void SetPictureFlags(WORD mask, WORD bits) {
  ViewObjectEntry* object = OneObject();
  if (!object || Several()) return;
  Invalidate(object);
  // Clearing the whole mask first lets a two-bit column or row go from 3 to 1; setting alone could
  // only add bits.
  SendObjectMessage(object, kObjectFlagWord, kObjectClearFlag, mask);
  if (bits & mask) SendObjectMessage(object, kObjectFlagWord, kObjectSetFlag, bits & mask);
  Invalidate(object);
  RetakeSnapshot();
}

}  // namespace

void SetFieldPropertyHost(const FieldPropertyHost* host) {
  // The host is copied, so the caller's structure need not outlive the call; null removes all the
  // callbacks.
  g_host = host ? *host : FieldPropertyHost{};
}

// For object kinds whose only answer is their page-set key; other properties are reported as not
// applicable with the value 0.
int AnswerKindKeyOnly(LONG key, PropQuery* query) {
  const bool asksKey = query->property == kPropPageSetKey;
  query->number = asksKey ? key : 0;
  query->status = asksKey ? kQueryAnswered : kQueryNotApplicable;
  return 0;
}

int AnswerSetNotApplied(PropQuery* query) {
  query->status = kQueryNotApplicable;
  return 0;
}

// Fills the chooser's list with the fields of the table selected in the hidden table list, then
// selects the given field. FALSE means there was no list or no view, and nothing was touched.
BOOL RefillFieldChooser(WORD property, DWORD selectedField) {
  HWND chooser = ChooserOf(property);
  HWND list = chooser ? GetDlgItem(chooser, kPanelFieldListId) : nullptr;
  const ViewRecord* view = CurrentViewRecord();
  if (!list || !view) return FALSE;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const LONG table = CurrentItemData(TableList());
  // With no table selected the list stays empty and is disabled below. The filter index needs no
  // test of its own, since ChooserOf has already refused properties outside the chooser range.
  if (table != -1) {
    FillFieldList(view->document, HIWORD(static_cast<DWORD>(table)), chooser, kPanelFieldListId,
                  kChooserFilters[property - kPropFieldChooser]);
    SelectListItemByData(list, static_cast<LONG>(selectedField));
  }
  EnableWindow(list, table != -1);
  InvalidateRect(chooser, nullptr, TRUE);
  return TRUE;
}

// One window procedure serves the field choosers and the picture position chooser. It finds the
// window in the panel's record to learn which procedure it replaced, and passes on the messages it
// does not finish itself.
LRESULT CALLBACK PanelFieldListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PropPanelData* data = GetPropPanelData();
  WNDPROC previous = nullptr;
  int slot = -1;
  for (int i = 0; data && i < kPanelFieldChoosers; ++i)
    if (data->fieldChoosers[i] == window) {
      slot = i;
      previous = data->chooserProcedures[i];
    }
  if (data && slot < 0 && data->positionChooser == window) previous = data->positionChooserProcedure;
  switch (message) {
    case WM_CTLCOLORLISTBOX:
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0xFF, 0xFF, 0xFF));
      // A stock brush belongs to the system, so nothing has to delete it.
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (wParam == kPanelFieldListId && HandleFieldListDrawing(window, message, lParam)) return TRUE;
      break;
    case WM_COMMAND: {
      if (LOWORD(wParam) != kPanelFieldListId || HIWORD(wParam) != LBN_SELCHANGE) break;
      const auto field = static_cast<DWORD>(GetSelectedItemData(reinterpret_cast<HWND>(lParam)));
      // No selection (-1) or an entry that is not a field ends the message here; the chooser's old
      // procedure does not see it.
      if (field == static_cast<DWORD>(-1) || !HasField(field)) return 0;
      const WORD kind = TrackedPropSelection().kind;
      // With the panel itself as the selection there is no object to bind, so the choice is kept
      // as the pending field.
      if (kind == kPropSelPanel) {
        if (data) data->pendingField = field;
        return 0;
      }
      if (!PropPanelSelectionAnswers() || kind == kPropSelSeveral ||
          (kind == kPropSelGroup && !ButtonGroup()))
        break;
      ViewObjectEntry* object = BindableObject();
      // Choosing the field already in use is not a change: no rebind, no closed design change and
      // no refresh.
      if (!object || FieldOf(object) == field) break;
      if (!Suits(object, field)) return 0;
      // Here the label may follow: it takes the new field's name if it showed the old one's.
      Rebind(object, field, true);
      if (g_host.closeDesignChange) g_host.closeDesignChange();
      const PropPanelHost& host = GetPropPanelHost();
      // Posted and not sent, so the refresh runs after this notification has returned to the list.
      if (HWND frame = host.mainFrame ? host.mainFrame() : nullptr)
        PostMessage(frame, WM_COMMAND, kRedisplayCommand, kRedisplay);
      return 0;
    }
    // The last message the window gets. The record is emptied so that no dead handle stays behind;
    // the old procedure was already fetched above, so it can still be restored and given this
    // message.
    case WM_NCDESTROY:
      if (data && slot >= 0) {
        data->fieldChoosers[slot] = nullptr;
        data->chooserProcedures[slot] = nullptr;
        if (data->currentChooser == window) data->currentChooser = nullptr;
      } else if (data && data->positionChooser == window) {
        data->positionChooser = nullptr;
        data->positionButton = nullptr;
        data->positionChooserProcedure = nullptr;
      }
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous ? previous : DefWindowProc));
      break;
    default:
      break;
  }
  return previous ? CallWindowProc(previous, window, message, wParam, lParam)
                  : DefWindowProc(window, message, wParam, lParam);
}

int GetFieldObjectProperty(WORD, PropQuery* query) {
  const WORD id = query->property;
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  switch (id) {
    case kPropPageSetKey: {
      // The format page is kept only while there is a panel to show it, and goes with the frame.
      GetBaseObjectProperty(0, query);
      // The snapshot is a reference, so this reads the field types as the base call above left
      // them.
      if (s.fieldTypes && GetPropPanelLink().state != kPanelClosed) {
        const PropPanelHost& host = GetPropPanelHost();
        ReinitialiseFormatPage(host.mainFrame ? host.mainFrame() : nullptr);
      }
      // Has to run with the page-set key, because RetakeSnapshot relies on it to refresh the label
      // fonts after a change.
      GatherLabelFonts();
      ViewObjectEntry* object = OneObject();
      const DWORD field = FieldOf(object);
      const bool own = object && !Several() && HasField(field) && CalculatedOrVariable(field);
      // Replaces the key that the base getter put into the query.
      return Answer(query, own ? kPageSetCalculatedField : kPageSetField);
    }
    case kPropSettingsFor:
      ForgetHeaderChoice();
      return Answer(query, kPropSelObject);
    case kPropTable:
      if (!BindableObject()) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, CurrentItemData(TableList()));
    case kPropFieldChooser:
    case kPropFieldChooser + 1:
    case kPropFieldChooser + 2:
    case kPropGroupedByChooser:
      return GetChooser(query);
    case kPropFieldDefinition:
      return Answer(query, 0, Several() ? kQueryNotApplicable : kQueryAnswered);
    case kPropBordersEncloseLabel:
      if (!(s.labelBoxMask & kLabelOutsideBit)) return AnswerPropertyMixed(query);
      // The stored bit means that the label lies outside the borders, so the answer is turned
      // round: bit set gives 0, bit clear gives 1.
      return Answer(query, (s.labelBoxFlags & kLabelOutsideBit) ? 0 : 1);
    case kPropDataEntryType: {
      ViewObjectEntry* object = OneObject();
      if (!object || Several() || !HasField(FieldOf(object))) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, EntryTypeOf(ValueListFlags(object)));
    }
    case kPropBaseline:
      return AnswerPropertyFlag(query, s.borders, s.borderMask, kBaselineBit);
    case kPropLabelShown:
      return AnswerPropertyFlag(query, s.labelFlags, s.labelMask, kLabelShownBit);
    case kPropReadOnly: {
      ViewObjectEntry* object = OneObject();
      // A single object is checked against its field and table first; for several objects only the
      // gathered flags count.
      if (object && !Several()) {
        const DWORD field = FieldOf(object);
        const ViewRecord* view = CurrentViewRecord();
        const TableDescriptor* table =
            view && HasField(field) ? GetTableDescriptor(view->document, FieldTable(field)) : nullptr;
        const FieldDescriptor* descriptor =
            view && HasField(field) ? GetFieldDescriptor(view->document, field) : nullptr;
        const bool tableReadOnly =
            table && ((table->tableFlags & kTableFlagReadOnly) || (table->openFlags & kTableOpenedReadOnly));
        // Entry options of 0 do not make a field read only; only nonzero options without the
        // modifiable bit do.
        const bool fieldReadOnly =
            descriptor && descriptor->entryOptions != 0 && !(descriptor->entryOptions & kEntryModifiable);
        // Here the object cannot be made editable from the panel, so the answer is 1 with the
        // status "not applicable", whatever its own read-only bit says.
        if (!HasField(field) || CalculatedOrVariable(field) || tableReadOnly || fieldReadOnly)
          return Answer(query, 1, kQueryNotApplicable);
      }
      return AnswerPropertyFlag(query, s.objectFlags, s.objectFlagMask, kReadOnlyBit);
    }
    case kPropDefineList:
      // ValueListFlags gives 0 for a null object, so this also covers having no single object.
      if (Several() || !ValueListFlags(OneObject())) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, 0);
    default:
      break;
  }
  // Has to stand before the fall-through, or the text getter would answer these ids for an object
  // without a table field.
  if (id >= kPropFirstMacro && id <= kPropLastMacro && OneWithoutTableField())
    return Answer(query, 0, kQueryNotApplicable);
  if (IsLabelProperty(id)) return GetLabelProperty(query);
  return GetTextObjectProperty(0, query);
}

int SetFieldObjectPanelProperty(WORD, PropQuery* query) {
  const WORD id = query->property;
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  switch (id) {
    case kPropTable:
      return SetTable(query);
    case kPropFieldChooser:
    case kPropFieldChooser + 1:
    case kPropFieldChooser + 2:
    case kPropGroupedByChooser:
      return TakeChooser(query);
    case kPropFieldDefinition:
      return RunFieldDefinition(query);
    case kPropBordersEncloseLabel: {
      // The number is passed on as it is, since property 22 does the turning round itself: a
      // nonzero value clears the attribute bit.
      const FormatPropertyQuery set{kFieldPropAttributeBit, query->number, nullptr};
      SetFieldObjectProperty(&set);
      RetakeSnapshot();
      return Answer(query, query->number);
    }
    case kPropDataEntryType:
      return SetEntryType(query);
    case kPropBaseline: {
      const WORD value = query->number ? kBaselineBit : WORD{0};
      // The snapshot is corrected by hand instead of being retaken. The mask bit is set too,
      // because after this change the selected objects agree on the baseline.
      s.borders = static_cast<WORD>((s.borders & ~kBaselineBit) | value);
      s.borderMask |= kBaselineBit;
      ChangeTrackedObjects([value](ViewObjectEntry* object) {
        SendObjectMessage(object, kObjectBorders, kObjectSetFlag | (DWORD{kBaselineBit} << 16), value);
      });
      return Answer(query, query->number);
    }
    case kPropLabelShown: {
      // Only the shown bit is in the mask, so a hidden label keeps its place: 0xA0 turned off is
      // 0x80, and turned on again is 0xA0. Choosing the position "none" instead clears the place,
      // and showing the label then gives 0x20.
      const WORD value = query->number ? kLabelShownBit : WORD{0};
      ChangeTrackedObjects([value](ViewObjectEntry* object) {
        SendObjectMessage(object, kObjectLabelPosition, kObjectSetFlag | (DWORD{kLabelShownBit} << 16),
                          value);
      });
      RetakeSnapshot();
      return Answer(query, query->number);
    }
    case kPropReadOnly:
      ChangeTrackedObjects([query](ViewObjectEntry* object) {
        SendObjectMessage(object, kObjectReadOnly, kObjectSetFlag, query->number ? 1 : 0);
      });
      RequestPropPanelReload();
      return Answer(query, query->number);
    case kPropDefineList: {
      if (Several() || !OneObject()) return Answer(query, 0, kQueryNotApplicable);
      // Other bits of the number are dropped, so the dialog sees only a data-entry list kind or 0.
      const auto bits = static_cast<WORD>(query->number & kListBits);
      return Answer(query, DefineList(bits) ? 1 : 0);
    }
    case kPropFontName:
    case kPropFontSize:
      // The boxes are measured against the font just set, so the setter must run first. It also
      // leaves its answer in the query, which is why 0 is returned without a new one.
      TextObjectSetter(0, query);
      GrowLabelBoxes();
      return 0;
    default:
      break;
  }
  // Label ids are taken out before the text setter, which receives the ids that are left.
  if (IsLabelProperty(id)) return SetLabelProperty(query);
  return TextObjectSetter(0, query);
}

int AnswerFieldPropertyList(WORD, PropQuery* query) {
  return AnswerList(query, IDS_OBJECT_FIELD);
}

int AnswerPictureFieldList(WORD, PropQuery* query) {
  return AnswerList(query, IDS_OBJECT_PICTURE_FIELD);
}

int GetPictureFieldProperty(WORD, PropQuery* query) {
  const SelectionSnapshot& s = CurrentSelectionSnapshot();
  switch (query->property) {
    case kPropPageSetKey:
      // Run for its gathering of the snapshot and the label fonts; its key is then replaced by the
      // one for picture fields.
      GetFieldObjectProperty(0, query);
      return Answer(query, kPageSetPictureField);
    case kPropPicturePositionChooser: {
      const PropPanelData* data = GetPropPanelData();
      ShowPosition(data ? data->positionButton : nullptr);
      return Answer(query, 0);
    }
    case kPropPictureTooLarge:
      if (Several()) return Answer(query, 0, kQueryNotApplicable);
      if (!(s.objectFlagMask & kPictureShrinkBit)) return AnswerPropertyMixed(query);
      return Answer(query, (s.objectFlags & kPictureShrinkBit) ? kPictureShrink : kPictureCrop);
    case kPropStretchPicture:
      if (Several()) return Answer(query, 0, kQueryNotApplicable);
      return AnswerPropertyFlag(query, s.objectFlags, s.objectFlagMask, kPictureStretchBit);
    case kPropAllowDrawing:
      // A read-only picture cannot be drawn in, so the option is not applicable while the
      // read-only bit is set.
      if (Several() || (s.objectFlags & kReadOnlyBit)) return Answer(query, 0, kQueryNotApplicable);
      return AnswerPropertyFlag(query, s.objectFlags, s.objectFlagMask, kPictureAllowDrawing);
    default:
      return GetFieldObjectProperty(0, query);
  }
}

int SetPictureFieldProperty(WORD, PropQuery* query) {
  const LONG value = query->number;
  switch (query->property) {
    case kPropPicturePositionChooser:
      return TakePositionChooser(query);
    case kPropPictureTooLarge: {
      // Only these two choices are accepted; other values leave the picture's flags alone and
      // answer 0.
      if (value != kPictureShrink && value != kPictureCrop) return Answer(query, 0);
      const WORD bits = value == kPictureShrink ? kPictureShrinkBit : WORD{0};
      const PropPanelData* data = GetPropPanelData();
      if (data && data->positionButton && IsWindow(data->positionButton))
        SendMessage(data->positionButton, WM_COMMAND, 1, ShrinkIcon(bits));
      SetPictureFlags(kPictureShrinkBit, bits);
      return Answer(query, value);
    }
    case kPropStretchPicture:
      SetPictureFlags(kPictureStretchBit, value ? kPictureStretchBit : 0);
      return Answer(query, value);
    case kPropAllowDrawing:
      SetPictureFlags(kPictureAllowDrawing, value ? kPictureAllowDrawing : 0);
      return Answer(query, value);
    default:
      return SetFieldObjectPanelProperty(0, query);
  }
}

int GetMacroButtonProperty(WORD, PropQuery* query) {
  switch (query->property) {
    case kPropPageSetKey:
      GetFieldObjectProperty(0, query);
      return Answer(query, kPageSetMacroButton);
    case kPropObjectText: {
      ViewObjectEntry* object = OneObject();
      if (!object || Several()) return AnswerPropertyText(query, "", kQueryNotApplicable);
      const auto* text = static_cast<const char*>(object->data);
      // The text is used only if its closing zero lies within the block's size, so reading it
      // cannot run past the end; otherwise the answer is an empty text.
      const bool ended = text && std::memchr(text, 0, GetSubmemSize(text)) != nullptr;
      return AnswerPropertyText(query, ended ? text : "", kQueryAnswered);
    }
    default:
      // Macro ids go straight to the text getter. Through GetFieldObjectProperty they would come
      // back as not applicable, because a button without a table field passes
      // OneWithoutTableField.
      if (query->property >= kPropFirstMacro && query->property <= kPropLastMacro)
        return GetTextObjectProperty(0, query);
      return GetFieldObjectProperty(0, query);
  }
}

int SetMacroButtonProperty(WORD, PropQuery* query) {
  if (query->property != kPropObjectText) return SetFieldObjectPanelProperty(0, query);
  ViewObjectEntry* object = OneObject();
  if (!object || Several()) return Answer(query, 0);
  const char* text = query->value ? reinterpret_cast<const char*>(query->value) : "";
  // A length of 0 means the text runs to its closing zero. With a length given, the text ends
  // there or at an earlier zero, so it need not be terminated.
  const size_t length = strnlen(text, query->length ? query->length : std::strlen(text));
  void* block =
      object->data ? ReallocSubmem(object->data, static_cast<WORD>(length + 2), GMEM_ZEROINIT) : nullptr;
  if (!block) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return Answer(query, 0);
  }
  Invalidate(object);
  std::memcpy(block, text, length);
  static_cast<char*>(block)[length] = '\0';
  object->data = block;
  Invalidate(object);
  return Answer(query, 0);
}
