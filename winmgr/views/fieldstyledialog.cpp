/*
 * Runs the modal style dialog for a field box or check box on a FieldStyleRecord, which
 * FieldStyleRecordOf fills from an object, and answers a mask of what changed. The record hangs on
 * the window as a property from WM_INITDIALOG to WM_DESTROY. Label, borders, field and read-only
 * live in the controls until Confirm reads them, while fonts and named styles enter the record as
 * soon as they are chosen; after an answer of 0 the record may therefore already differ. The
 * sample is a temporary view object that MakeSample builds for each painting, and that
 * NamedStyleChosen also uses to learn what a style sets.
 */
#include "winmgr/views/fieldstyledialog.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "datamgr/documents/attributechange.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/styles/namedstyles.h"
#include "kernel/codepage.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/listhelpers.h"
#include "resource/framework/modalrunners.h"
#include "resource/styles/dataentrygroup.h"
#include "resource/styles/namedstylework.h"
#include "resource/styles/textstyledialog.h"
#include "utils/fieldfilter.h"
#include "utils/fieldservices.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objectstyles.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldstyledialog_ids.h"
#include "winmgr/views/objectpreview.h"

namespace {

constexpr char kRecordProperty[] = "VqFieldStyleRecord";
constexpr char kFollowsProperty[] = "VqFieldStyleFollows";
// These three stand for "not set" in a record; FillDefaults puts the view's defaults in their
// place.
constexpr DWORD kNoSize = 0xFFFFFFFFu;
constexpr WORD kNoFace = 0xFFFF;
constexpr DWORD kNoColour = 0xFFFFFFFFu;
// The field chosen by a definition that was left without one.
constexpr DWORD kNoFieldChosen = 0xAAAAAAAAu;
// The sample's white area: inside the control by this much, below the box's caption.
constexpr int kSampleInset = 5;
constexpr int kSampleTop = 20;
// The characters the sample's value box is made wide.
constexpr DWORD kSampleCharacters = 10;
// The font messages' forms for the data and the label font.
constexpr DWORD kSetDataFont = kObjectSetFlag;
constexpr DWORD kSetLabelFont = kObjectSetFlag | kObjectLabelFlag;
// The font is not among them: PaintSample sets it with a message of its own.
constexpr DWORD kAllAttributes = kChangeLineColour | kChangeFillColour | kChangeLineWidth |
                                 kChangeTextColour | kChangeShadowColour | kChangeLineStyle;

// Null until a runner is installed; the define button has no effect until then.
FieldStyleDefinitionRunner g_definition = nullptr;

struct SideButton {
  int id;
  WORD bits;
};
constexpr SideButton kSides[] = {{IDC_FIELDSTYLE_LABEL_ABOVE, kDataLabelAbove},
                                 {IDC_FIELDSTYLE_LABEL_BELOW, kDataLabelBelow},
                                 {IDC_FIELDSTYLE_LABEL_LEFT, kDataLabelLeft},
                                 {IDC_FIELDSTYLE_LABEL_RIGHT, kDataLabelRight}};
// The order is part of the data: TakenBorders turns index i into bit i, so top is 1, bottom 2,
// left 4, right 8 and baseline 16. Reordering the entries would change which side is stored.
constexpr int kBorderButtons[] = {IDC_FIELDSTYLE_BORDER_TOP, IDC_FIELDSTYLE_BORDER_BOTTOM,
                                  IDC_FIELDSTYLE_BORDER_LEFT, IDC_FIELDSTYLE_BORDER_RIGHT,
                                  IDC_FIELDSTYLE_BASELINE};
// Includes the show-label box, which EnableForField switches along with the rest but
// ShowLabelChoice leaves out.
constexpr int kLabelControls[] = {IDC_FIELDSTYLE_SHOW_LABEL,  IDC_FIELDSTYLE_LABEL_ABOVE,
                                  IDC_FIELDSTYLE_LABEL_BELOW, IDC_FIELDSTYLE_LABEL_LEFT,
                                  IDC_FIELDSTYLE_LABEL_RIGHT, IDC_FIELDSTYLE_LABEL_TEXT};

// Null before InitDialog has attached the record and after WM_DESTROY; Handler checks for that.
FieldStyleRecord* RecordOf(HWND dialog) {
  return static_cast<FieldStyleRecord*>(GetProp(dialog, kRecordProperty));
}

// Whether the label text still follows the field's name (it changes with the field).
bool LabelFollowsName(HWND dialog) {
  return GetProp(dialog, kFollowsProperty) != nullptr;
}
// The property's presence is the flag. The value 1 merely has to differ from null, which GetProp
// answers for a missing property.
void SetLabelFollowsName(HWND dialog, bool follows) {
  if (follows)
    SetProp(dialog, kFollowsProperty, reinterpret_cast<HANDLE>(1));
  else
    RemoveProp(dialog, kFollowsProperty);
}

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// A control the dialog does not have is passed over, so the same code can serve both dialog
// templates.
void Enable(HWND dialog, int id, bool on) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// Empty for no field, which lets callers compare it with the label text without a check of their
// own.
std::string FieldName(DWORD field) {
  char name[128] = {};
  if (field != kNoField && field != 0) FormatFieldReference(GetCurrentDocumentData(), field, name, 0);
  return name;
}

// The no-field value is caught first, as its high word is not a table number.
WORD TableOf(DWORD field) {
  return field == kNoField ? WORD{0} : HIWORD(field);
}

// The field the list shows chosen, kNoField when none is.
DWORD ChosenField(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_FIELDSTYLE_FIELD_LIST);
  const LRESULT at = list ? SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (at < 0) return kNoField;
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

// 0 when the combo is missing or has nothing chosen.
WORD ChosenTable(HWND dialog) {
  HWND tables = GetDlgItem(dialog, IDC_FIELDSTYLE_TABLE_COMBO);
  const LRESULT at = tables ? SendMessage(tables, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (at < 0) return 0;
  return HIWORD(static_cast<DWORD>(SendMessage(tables, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
}

void FillFields(HWND dialog, const FieldStyleRecord& record, WORD table, DWORD select) {
  FillFieldList(GetCurrentDocumentData(), table, dialog, IDC_FIELDSTYLE_FIELD_LIST, record.fieldListFlags);
  if (select != kNoField)
    SelectListItemByData(GetDlgItem(dialog, IDC_FIELDSTYLE_FIELD_LIST), static_cast<LONG>(select));
}

// The table the lists start on: the field's own, else (no field, a calculated field or a variable)
// the view's main table.
WORD StartingTable(const FieldStyleRecord& record) {
  // Table 1 is the last resort, when there is no view state or it has no main table.
  const WORD table = TableOf(record.fieldId);
  if (table != 0 && table != kCalcTableId && table != kVariableTableId && table != kNoTableAlt) return table;
  const ViewState* state = GetCurrentViewState();
  return state && state->mainTable != kViewNoMainTable ? state->mainTable : WORD{1};
}

// The label's side and text can be used only while the label is shown and a field is chosen. The
// show-label box itself is left alone, or the user could not tick it again.
void ShowLabelChoice(HWND dialog) {
  const bool shown = Checked(dialog, IDC_FIELDSTYLE_SHOW_LABEL) && ChosenField(dialog) != kNoField;
  for (int id : kLabelControls)
    if (id != IDC_FIELDSTYLE_SHOW_LABEL) Enable(dialog, id, shown);
}

void PutLabel(HWND dialog, WORD labelWord) {
  SetLabelPositionButtons(dialog, static_cast<BYTE>(labelWord & kDataLabelBits));
  ShowLabelChoice(dialog);
}

void PutBorders(HWND dialog, WORD borders) {
  SetBorderSideChecks(dialog, borders & kFieldSideBits);
}

// The side is read even when the label is not shown, so a hidden label keeps its place for when it
// is shown again.
WORD TakenLabelWord(HWND dialog) {
  WORD word = Checked(dialog, IDC_FIELDSTYLE_SHOW_LABEL) ? kDataLabelShown : WORD{0};
  for (const SideButton& side : kSides)
    if (Checked(dialog, side.id)) word = static_cast<WORD>(word | side.bits);
  return word;
}

// Top and right checked give 1 | 8 = 9.
WORD TakenBorders(HWND dialog) {
  WORD borders = 0;
  for (size_t i = 0; i < std::size(kBorderButtons); ++i)
    if (Checked(dialog, kBorderButtons[i])) borders = static_cast<WORD>(borders | (1u << i));
  return borders;
}

std::string LabelTextOf(HWND dialog) {
  char text[kFieldLabelRoom] = {};
  GetDlgItemText(dialog, IDC_FIELDSTYLE_LABEL_TEXT, text, sizeof text);
  return text;
}

// The sample follows every choice.
void Resample(HWND dialog) {
  // The sample has no painting of its own: its rectangle is taken to dialog coordinates and
  // invalidated there, so that the dialog's WM_PAINT reaches PaintSample.
  if (HWND sample = GetDlgItem(dialog, IDC_FIELDSTYLE_SAMPLE)) {
    RECT area{};
    GetWindowRect(sample, &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    InvalidateRect(dialog, &area, TRUE);
  }
}

// With no field at all there is nothing to choose or label.
void EnableForField(HWND dialog, bool anyField) {
  Enable(dialog, IDC_FIELDSTYLE_TABLE_COMBO, anyField);
  Enable(dialog, IDC_FIELDSTYLE_FIELD_LIST, anyField);
  for (int id : kLabelControls) Enable(dialog, id, anyField);
  EnableDataEntryGroup(dialog, anyField ? TRUE : FALSE);
  // Comes last because the loop above has enabled all label controls; this narrows them again when
  // the label is not shown or no field is chosen.
  if (anyField) ShowLabelChoice(dialog);
}

// A style that is neither the drop-down nor box and list shows as the plain entry box.
void PutEntryStyle(HWND dialog, WORD flagWord) {
  const WORD style = flagWord & kFieldEntryStyleBits;
  CheckRadioButton(dialog, IDC_FIELDSTYLE_ENTRY_BOX, IDC_FIELDSTYLE_ENTRY_DROP_DOWN,
                   style == kFieldEntryDropDown     ? IDC_FIELDSTYLE_ENTRY_DROP_DOWN
                   : style == kFieldEntryBoxAndList ? IDC_FIELDSTYLE_ENTRY_BOX_LIST
                                                    : IDC_FIELDSTYLE_ENTRY_BOX);
}

LRESULT InitDialog(HWND dialog, FieldStyleRecord* record) {
  // Without a record there is nothing to edit, and the dialog ends with the answer that also means
  // cancelled.
  if (!record) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  // Attached before any control is filled, since filling them can send notifications that Command
  // handles with the record.
  SetProp(dialog, kRecordProperty, record);
  record->changes = 0;
  CenterWindowOnOwner(dialog, GetParent(dialog), FALSE);
  DocumentData* document = GetCurrentDocumentData();
  HWND tables = GetDlgItem(dialog, IDC_FIELDSTYLE_TABLE_COMBO);
  const WORD table = StartingTable(*record);
  if (tables) {
    FillTableList(document, tables, 0);
    SelectListItemByData(tables, static_cast<LONG>(MAKELONG(0, table)));
  }
  // The list must be filled before PutLabel runs, because the label controls are enabled by
  // whether a field is chosen.
  FillFields(dialog, *record, table, record->fieldId);
  SetDlgItemText(dialog, IDC_FIELDSTYLE_LABEL_TEXT, record->labelText);
  // One less than the room, which keeps a place for the ending zero.
  SendDlgItemMessage(dialog, IDC_FIELDSTYLE_LABEL_TEXT, EM_LIMITTEXT, kFieldLabelRoom - 1, 0);
  // Set after the text, as putting text into the edit can send EN_CHANGE, whose handler works the
  // flag out anew. An empty label counts as following here, though it does not equal the field's
  // name.
  SetLabelFollowsName(dialog,
                      record->labelText[0] == '\0' || FieldName(record->fieldId) == record->labelText);
  PutBorders(dialog, record->borders);
  PutLabel(dialog, record->labelWord);
  PutEntryStyle(dialog, record->objectFlags);
  CheckDlgButton(dialog, IDC_FIELDSTYLE_READ_ONLY,
                 (record->objectFlags & kDataReadOnly) ? BST_CHECKED : BST_UNCHECKED);
  if (HWND styles = GetDlgItem(dialog, IDC_FIELDSTYLE_NAMED_STYLE)) {
    namedstylework::FillStyleNameList(styles, GetStyleArray(TRUE, document));
    SelectListItemByData(styles, record->namedStyle);
  }
  EnableForField(dialog, record->fieldId != kNoField && record->fieldId != 0);
  Enable(dialog, IDOK, record->fieldId != kNoField && record->fieldId != 0);
  return TRUE;
}

// Compares each control with the record and then stores it. The mask starts from the bits that
// font and style choices have already set. If nothing was altered it is 0, and the caller sees the
// same answer as for a cancelled dialog.
void Confirm(HWND dialog, FieldStyleRecord* record) {
  WORD changes = record->changes;
  const WORD label = TakenLabelWord(dialog);
  if (label != record->labelWord) changes |= kFieldStyleChangedLabel;
  record->labelWord = label;
  const std::string text = LabelTextOf(dialog);
  if (text != record->labelText) changes |= kFieldStyleChangedLabelText;
  // Copies at most the label's room, the ending zero included.
  lstrcpyn(record->labelText, text.c_str(), kFieldLabelRoom);
  const WORD borders = TakenBorders(dialog);
  if (borders != record->borders) changes |= kFieldStyleChangedBorders;
  record->borders = borders;
  const DWORD field = ChosenField(dialog);
  // With no field chosen the record keeps its old one.
  if (field != kNoField && field != record->fieldId) {
    changes |= kFieldStyleChangedField;
    record->fieldId = field;
  }
  const WORD readOnly = Checked(dialog, IDC_FIELDSTYLE_READ_ONLY) ? kDataReadOnly : WORD{0};
  if (readOnly != (record->objectFlags & kDataReadOnly)) changes |= kFieldStyleChangedReadOnly;
  // Replaces the read-only bit alone; the object's other flags pass through unchanged.
  record->objectFlags = static_cast<WORD>((record->objectFlags & ~kDataReadOnly) | readOnly);
  // A named style chosen was taken into the record when it was chosen.
  record->changes = changes;
  EndDialog(dialog, changes);
}

// A new field: OK is possible, and a label that followed the old field's name takes the new one's.
void FieldChanged(HWND dialog) {
  const DWORD field = ChosenField(dialog);
  Enable(dialog, IDOK, field != kNoField);
  if (field != kNoField && LabelFollowsName(dialog)) {
    SetDlgItemText(dialog, IDC_FIELDSTYLE_LABEL_TEXT, FieldName(field).c_str());
    // Set again because the edit's change notice may have cleared it: a name longer than the
    // label's room is read back cut and would not compare equal.
    SetLabelFollowsName(dialog, true);
  }
  ShowLabelChoice(dialog);
  Resample(dialog);
}

void TableChanged(HWND dialog, const FieldStyleRecord& record) {
  // Read before the refill empties the list. FieldChanged runs whatever the new list holds, so OK
  // is disabled when no field is chosen in it.
  const DWORD kept = ChosenField(dialog);
  FillFields(dialog, record, ChosenTable(dialog), kept);
  FieldChanged(dialog);
}

// Starts from the field chosen in the list, or from the record's when none is. Each of the three
// "no field" answers leaves the lists as they were.
void DefineField(HWND dialog, const FieldStyleRecord& record) {
  if (!g_definition) return;
  const DWORD start = ChosenField(dialog);
  const DWORD chosen = g_definition(start == kNoField ? record.fieldId : start);
  if (chosen == 0 || chosen == kNoField || chosen == kNoFieldChosen) return;
  // The combo moves to the field's table first, so that ChosenTable and the field list agree
  // afterwards.
  SelectListItemByData(GetDlgItem(dialog, IDC_FIELDSTYLE_TABLE_COMBO),
                       static_cast<LONG>(MAKELONG(0, HIWORD(chosen))));
  FillFields(dialog, record, HIWORD(chosen), chosen);
  FieldChanged(dialog);
}

// The agreement goes to the font dialog only when the record stands for selected objects. The
// record is marked and the sample repainted if the dialog was confirmed.
void ChooseFont(HWND dialog, FieldStyleRecord* record) {
  if (RunFontDialog(&record->dataFont, record->objectsSelected ? &record->dataAgreement : nullptr)) {
    record->changes |= kFieldStyleChangedFont;
    Resample(dialog);
  }
}

// The sample object of the record: a field box or a check box of the record's field, at the
// view's defaults, with the record's borders, label, fonts and colours.
bool MakeSample(const FieldStyleRecord& record, HWND dialog, ViewObjectEntry* sample);
void FillDefaults(const FieldStyleRecord& record, DrawAttributes* attributes, FontSpec* font);

// The named style chosen gives the record its borders, label, read-only flag, fonts and colours:
// what a sample object takes on from the style is read back from it.
void NamedStyleChosen(HWND dialog, FieldStyleRecord* record) {
  HWND styles = GetDlgItem(dialog, IDC_FIELDSTYLE_NAMED_STYLE);
  const LRESULT at = styles ? SendMessage(styles, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (at < 0) return;
  const auto style = static_cast<LONG>(SendMessage(styles, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  ViewObjectEntry sample{};
  // Without a view or a field no sample can be made, and the record and controls stay untouched.
  if (!MakeSample(*record, dialog, &sample)) return;
  ApplyNamedStyleToObject(&sample, style);
  // The object's flag word holds borders, label bits and the read-only bit together; each is
  // masked out into its own part of the record.
  record->borders = sample.flagWord & kFieldSideBits;
  // A style that leaves the label alone keeps the sample's.
  const RStyleSheet* sheet = GetNamedStyle(style, GetCurrentDocumentData());
  record->labelWord = sheet && sheet->label.state.Get() != ThreeState::kMixed
                          ? GetStyleLabelBits(style)
                          : static_cast<WORD>(sample.flagWord & kDataLabelBits);
  record->objectFlags =
      static_cast<WORD>((record->objectFlags & ~kDataReadOnly) | (sample.flagWord & kDataReadOnly));
  // The whole set of attributes is read first, as the data font is then taken from it.
  SendObjectMessage(&sample, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&record->attributes));
  record->dataFont = record->attributes.font;
  SendObjectMessage(&sample, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                    reinterpret_cast<LPARAM>(&record->labelFont));
  // The sample has done its work once everything is read back; each sample MakeSample delivers
  // must be destroyed like this.
  SendObjectMessage(&sample, kObjectDestroy, 0, 0);
  record->namedStyle = style;
  // Replaces the mask with all changes, even for parts the style left equal. Confirm starts from
  // this mask, so the bits survive to the dialog's answer.
  record->changes = kFieldStyleChangedAll;
  // The controls must follow the record, because the next sample and Confirm read borders, label
  // and read-only from them.
  PutBorders(dialog, record->borders);
  PutLabel(dialog, record->labelWord);
  CheckDlgButton(dialog, IDC_FIELDSTYLE_READ_ONLY,
                 (record->objectFlags & kDataReadOnly) ? BST_CHECKED : BST_UNCHECKED);
  Resample(dialog);
}

// Replaces just the values marked as not set: a fill colour of 0xFFFFFFFF becomes the view's,
// while 0, which is black, stays. A font size of 0 also counts as missing. The separate font
// argument is filled, not the one inside the attributes, and without a view nothing changes.
void FillDefaults(const FieldStyleRecord&, DrawAttributes* attributes, FontSpec* font) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view) return;
  const DrawAttributes& d = view->defaults;
  for (auto [colour, fallback] :
       {std::pair{&attributes->lineColour, d.lineColour}, std::pair{&attributes->fillColour, d.fillColour},
        std::pair{&attributes->textColour, d.textColour},
        std::pair{&attributes->shadowColour, d.shadowColour}})
    if (*colour == kNoColour) *colour = fallback;
  if (font->size == kNoSize || font->size == 0) font->size = d.font.size;
  if (font->face == kNoFace) font->face = d.font.face;
}

// With a dialog the controls' current choices win over the record; with null the record alone is
// used. On true the caller owns the sample and must send it kObjectDestroy. On false there is
// nothing to destroy.
bool MakeSample(const FieldStyleRecord& record, HWND dialog, ViewObjectEntry* sample) {
  ViewRecord* view = CurrentViewRecord();
  DWORD field = dialog ? ChosenField(dialog) : kNoField;
  if (field == kNoField) field = record.fieldId;
  if (!view || field == kNoField || field == 0) return false;
  InitViewObject(sample);
  SetObjectHandler(record.checkBox ? kObjectKindCheckBox : kObjectKindField, sample);
  // The handler is what answers object messages, so without one the creation below could not be
  // sent.
  if (!sample->handler) return false;
  sample->attributes = view->defaults;
  sample->placement = ObjectPlacement{kPlacementRepeatedBody, 1, view->mainLayout};
  SelectObjectPanelOrigin(&sample->placement);
  const std::string text = dialog ? LabelTextOf(dialog) : std::string(record.labelText);
  const WORD flagWord = static_cast<WORD>((dialog ? TakenBorders(dialog) : record.borders) |
                                          (dialog ? TakenLabelWord(dialog) : record.labelWord) |
                                          (record.objectFlags & kDataReadOnly));
  LongRect bounds{0, 0, 0, 0};
  DrawAttributes label = record.labelAttributes;
  FontSpec labelFont = record.labelFont;
  // Works on copies, so the record keeps its "not set" values and a later sample takes the view's
  // defaults afresh.
  FillDefaults(record, &label, &labelFont);
  label.font = labelFont;
  FieldObjectCreation creation{field, 0, &bounds, flagWord, label, kNoNamedStyle, text.c_str()};
  // The word parameter differs by kind: 1 for a check box, the width in characters for a field
  // box.
  if (SendObjectMessage(sample, kObjectCreate, record.checkBox ? 1 : kSampleCharacters,
                        reinterpret_cast<LPARAM>(&creation)) == 0)
    return false;
  // A check box shows the label text as its caption, and is then given the size it asks for
  // itself, since creation started from empty bounds.
  if (record.checkBox) {
    SetCheckBoxValues(sample, text.c_str(), "", "");
    LongRect natural{};
    SendObjectMessage(sample, kObjectBounds, kCheckBoundsNatural, reinterpret_cast<LPARAM>(&natural));
    ObjectSetBounds(sample, natural);
  }
  // Whatever creation left in the border and label bits gives way to the bits asked for; the other
  // flags stay, with read-only added if set.
  sample->flagWord = static_cast<WORD>((sample->flagWord & ~(kFieldSideBits | kDataLabelBits)) | flagWord);
  return true;
}

// BeginPaint and EndPaint are paired on every path, or the area would stay invalid and WM_PAINT
// would keep coming. When no sample can be made, the white area is all that is drawn.
void PaintSample(HWND dialog, const FieldStyleRecord& record) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog, &paint);
  HWND control = GetDlgItem(dialog, IDC_FIELDSTYLE_SAMPLE);
  if (dc && control) {
    RECT area{};
    GetWindowRect(control, &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    // A control from (10, 20) to (210, 120) gives a white area from (15, 40) to (205, 115).
    const RECT white{area.left + kSampleInset, area.top + kSampleTop, area.right - kSampleInset,
                     area.bottom - kSampleInset};
    FillRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ViewObjectEntry sample{};
    if (MakeSample(record, dialog, &sample)) {
      DrawAttributes attributes = record.attributes;
      FontSpec font = record.dataFont;
      FillDefaults(record, &attributes, &font);
      SendObjectMessage(&sample, kObjectAttributes, kObjectSetFlag | kAllAttributes,
                        reinterpret_cast<LPARAM>(&attributes));
      SendObjectMessage(&sample, kObjectFonts, kSetDataFont, reinterpret_cast<LPARAM>(&font));
      FontSpec labelFont = record.labelFont;
      // FillDefaults wants attributes too, but here the label font alone is of interest, so these
      // are thrown away.
      DrawAttributes unused{};
      FillDefaults(record, &unused, &labelFont);
      SendObjectMessage(&sample, kObjectFonts, kSetLabelFont, reinterpret_cast<LPARAM>(&labelFont));
      PaintObjectPreview(&sample, white, dc);
      SendObjectMessage(&sample, kObjectDestroy, 0, 0);
    }
  }
  EndPaint(dialog, &paint);
}

LRESULT Command(HWND dialog, FieldStyleRecord* record, WORD id, WORD code) {
  switch (id) {
    case IDOK:
      Confirm(dialog, record);
      return 0;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 0;
    case IDC_FIELDSTYLE_FIELD_LIST:
      if (code == LBN_SELCHANGE) FieldChanged(dialog);
      return 0;
    case IDC_FIELDSTYLE_TABLE_COMBO:
      if (code == CBN_SELCHANGE) TableChanged(dialog, *record);
      return 0;
    case IDC_FIELDSTYLE_DEFINE:
      DefineField(dialog, *record);
      return 0;
    case IDC_FIELDSTYLE_SHOW_LABEL:
      ShowLabelChoice(dialog);
      Resample(dialog);
      return 0;
    case IDC_FIELDSTYLE_LABEL_TEXT:
      if (code == EN_CHANGE) {
        // Worked out at each change of the text: typing anything else stops the label from
        // following the field, and typing the field's exact name makes it follow again.
        SetLabelFollowsName(dialog, LabelTextOf(dialog) == FieldName(ChosenField(dialog)));
        Resample(dialog);
      }
      return 0;
    case IDC_FIELDSTYLE_FONT:
      ChooseFont(dialog, record);
      return 0;
    case IDC_FIELDSTYLE_NAMED_STYLE: {
      // A choice counts once the list is closed up: not while the user scrolls through it.
      HWND styles = GetDlgItem(dialog, IDC_FIELDSTYLE_NAMED_STYLE);
      const bool dropped = styles && SendMessage(styles, CB_GETDROPPEDSTATE, 0, 0) != 0;
      if ((code == CBN_SELCHANGE && !dropped) || code == CBN_CLOSEUP || code == CBN_SELENDOK)
        NamedStyleChosen(dialog, record);
      return 0;
    }
    default:
      // Side and border buttons need no more than a new sample, as their states are read from the
      // controls when painting and on OK. Other ids fall through both loops without effect.
      for (const SideButton& side : kSides)
        if (id == side.id) Resample(dialog);
      for (int border : kBorderButtons)
        if (id == border) Resample(dialog);
      return 0;
  }
}

LRESULT Handler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // At WM_INITDIALOG the property does not exist yet and the record comes in lParam. Messages that
  // arrive while none is attached are ignored or get the default handling.
  FieldStyleRecord* record = message == WM_INITDIALOG ? nullptr : RecordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(dialog, reinterpret_cast<FieldStyleRecord*>(lParam));
    case WM_COMMAND:
      if (!record) return 0;
      return Command(dialog, record, LOWORD(wParam), HIWORD(wParam));
    case WM_PAINT:
      if (!record) return CallDefDialogProc(dialog, message, wParam, lParam);
      PaintSample(dialog, *record);
      return 0;
    case WM_DESTROY:
      // A window's properties have to be removed before it is gone. The record itself belongs to
      // the caller and is not freed.
      RemoveProp(dialog, kRecordProperty);
      RemoveProp(dialog, kFollowsProperty);
      return 0;
    default:
      return CallDefDialogProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

// Answers the runner installed before, so that a caller can put it back.
FieldStyleDefinitionRunner SetFieldStyleDefinitionRunner(FieldStyleDefinitionRunner runner) {
  const FieldStyleDefinitionRunner previous = g_definition;
  g_definition = runner;
  return previous;
}

// The horizontal place decides first: 0 is left and 2 is right, whatever the vertical one says.
// Otherwise a vertical 2 means below, and any other value gives no side bit. A label that is on
// with places 1 and 2 yields shown and below; a mixed state yields no shown bit.
WORD GetStyleLabelBits(LONG styleId) {
  const RStyleSheet* style = GetNamedStyle(styleId, GetCurrentDocumentData());
  if (!style) return 0;
  WORD bits = style->label.state.Get() == ThreeState::kOn ? kDataLabelShown : WORD{0};
  switch (style->label.first) {
    case 0:
      bits |= kDataLabelLeft;
      break;
    case 2:
      bits |= kDataLabelRight;
      break;
    default:
      if (style->label.second == 2) bits |= kDataLabelBelow;
      break;
  }
  return bits;
}

FieldStyleRecord FieldStyleRecordOf(ViewObjectEntry* object) {
  FieldStyleRecord record;
  // An object without a handler cannot answer messages, so the record goes back with its initial
  // values.
  if (!object || !object->handler) return record;
  record.checkBox = SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindCheckBox ? TRUE : FALSE;
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  // The object answers 0 for no field; the record uses kNoField for it.
  record.fieldId = field == 0 ? kNoField : field;
  record.borders = object->flagWord & kFieldSideBits;
  record.labelWord = object->flagWord & kDataLabelBits;
  // As the object answers it: an entry style is only the object's while it has a value list.
  record.objectFlags = static_cast<WORD>(SendObjectMessage(object, kObjectFlagWord, kObjectQueryFlag, 0));
  SendObjectMessage(object, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&record.attributes));
  record.dataFont = record.attributes.font;
  // An object that answers 0 has given no label font, and the data font stands in for it.
  if (SendObjectMessage(object, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                        reinterpret_cast<LPARAM>(&record.labelFont)) == 0)
    record.labelFont = record.dataFont;
  record.labelAttributes = record.attributes;
  SendObjectMessage(object, kObjectLabelText, kObjectQueryFlag, reinterpret_cast<LPARAM>(record.labelText));
  record.namedStyle = object->namedStyle;
  // Pictures are kept out of the list for both kinds, and memos for a check box as well.
  record.fieldListFlags = record.checkBox ? kFieldListNoMemo | kFieldListNoPicture : kFieldListNoPicture;
  return record;
}

LRESULT RunFieldStyleDialog(FieldStyleRecord* record) {
  if (!record) return 0;
  const UINT id = record->checkBox ? IDD_CHECKBOX_STYLE : IDD_FIELD_STYLE;
  const INT_PTR answer = RunModalDialog(ProgramInstance, MAKEINTRESOURCE(id), ActiveOwnerWindow(),
                                        &FieldStyleDlgProc, reinterpret_cast<LPARAM>(record));
  // Cancelling and a failure to open the dialog both come out as 0, so a positive answer is always
  // a mask of changes.
  return answer > 0 ? answer : 0;
}

INT_PTR CALLBACK FieldStyleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunDialogShell(Handler, dialog, message, wParam, lParam);
}
