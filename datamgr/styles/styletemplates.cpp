/*
 * Turns fixed-size records of a program resource into named styles and builds the program's and a
 * document's style arrays. CreateDocumentStyleArray first fills the shared program slot, if it is
 * empty, through CreateProgramStyleArray, which steps through the bytes from GetStyleTemplates and
 * hands each record to ConstructStyleFromTemplate. That gathers the fields into a
 * StyleSheetValues, lets ConstructStyleSheetFromValues make the sheet and then overwrites some
 * members from the record, so these steps must keep their order.
 */
#include "datamgr/styles/styletemplates.h"

#include <cstring>
#include <string>

#include "classlib/except.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/stylesheets.h"
#include "kernel/resource.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

// The other fields of a template (the offsets of the checks are in the header).
constexpr DWORD kDataStyleBits = 62;
constexpr DWORD kDataWeight = 64;
constexpr DWORD kDataAlignment = 66;
constexpr DWORD kDataMoreBits = 68;
constexpr DWORD kDataColour = 72;
constexpr DWORD kLabelStyleBits = 108;
constexpr DWORD kLabelWeight = 110;
constexpr DWORD kLabelAlignment = 112;
constexpr DWORD kLabelMoreBits = 114;
constexpr DWORD kLabelColour = 118;
constexpr DWORD kLabelByte = 124;
// The panel and object blocks have one layout of 18 bytes, read by ReadTemplateAttributes: 130 +
// 18 is 148, and 148 + 18 is 166, where the label-outside word begins.
constexpr DWORD kPanelFields = 130;
constexpr DWORD kObjectFields = 148;
constexpr DWORD kLabelOutside = 166;
constexpr DWORD kReadOnly = 168;
constexpr DWORD kShrink = 170;
constexpr DWORD kStretch = 172;
constexpr DWORD kAllowDrawing = 174;

// A text field: at most its size, zero-ended or not.
std::string TemplateText(const BYTE* field) {
  const auto* text = reinterpret_cast<const char*>(field);
  // A name that fills its 30 bytes has no ending zero and is followed directly by the data face,
  // so an unbounded length would run the two together.
  return std::string(text, strnlen(text, kStyleTemplateTextSize));
}

// Borders, line style, width, then the shadow, pen and fill colours; every member given.
void ReadTemplateAttributes(const BYTE* at, RObjectStyle* style) {
  InitUnsetObjectStyle(style);
  // This marks the text and label text colours as given too, though the block has neither; the
  // caller must fill both afterwards.
  style->setFlags = RObjectStyle::kAllGiven;
  style->border = RBorder(ReadLE16(at));
  style->borderWidth = RBorderWidth(ReadLE16(at + 4), ReadLE16(at + 2));
  style->colours[RObjectStyle::kShadow] = ReadLE32(at + 6);
  style->colours[RObjectStyle::kPen] = ReadLE32(at + 10);
  style->colours[RObjectStyle::kFill] = ReadLE32(at + 14);
}

void SetTemplateFont(const BYTE* record, DWORD alignment, DWORD weight, RFont* font) {
  font->justify.flags = kStyleValueGiven;
  font->justify.code = ReadLE16(record + alignment);
  // The given bit is added with OR because the italic flag lives in the same word and has to
  // survive; the alignment's flags above are replaced whole.
  font->style.flags |= kStyleValueGiven;
  font->style.weight = ReadLE16(record + weight);
}

ThreeState TemplateState(const BYTE* record, DWORD offset) {
  return ThreeState(ReadLE16(record + offset) ? 1 : 0);
}

}  // namespace

const BYTE* GetStyleTemplates(DWORD* length) {
  *length = 0;
  // A null module means the program's own executable file. The bytes found belong to the loaded
  // module, so callers must not free them.
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(IDR_STYLE_TEMPLATES), RT_RCDATA);
  if (!found) return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  if (bytes) *length = SizeofResource(nullptr, found);
  return bytes;
}

void ConstructStyleFromTemplate(const BYTE* record, RStyleSheet* style) {
  RObjectStyle objects;
  ReadTemplateAttributes(record + kObjectFields, &objects);
  objects.colours[RObjectStyle::kText] = ReadLE32(record + kDataColour);
  objects.colours[RObjectStyle::kLabelText] = ReadLE32(record + kLabelColour);
  objects.state = ThreeState(ReadLE16(record + kLabelOutside) ? 1 : 0);
  RObjectStyle panel;
  ReadTemplateAttributes(record + kPanelFields, &panel);
  const auto pen = static_cast<DWORD>(ReadIniLong(IDS_KEY_DEFAULT_PEN_COLOR, 0));
  panel.colours[RObjectStyle::kText] = pen;
  panel.colours[RObjectStyle::kLabelText] = pen;
  // Read as a signed value so that a negative parent can mean none: 0xFFFF becomes -1 and gives
  // kNoStyleId, while 3 gives the style at index 3.
  const auto parent = static_cast<SHORT>(ReadLE16(record + kTemplateParent));
  const std::string name = TemplateText(record + kTemplateName);
  const std::string dataFace = TemplateText(record + kTemplateDataFace);
  const std::string labelFace = TemplateText(record + kTemplateLabelFace);
  StyleSheetValues v{};
  // The values only point at the strings and object styles above, so those locals must live until
  // ConstructStyleSheetFromValues has returned.
  v.name = name.c_str();
  // The templates' parents are templates: the program-wide styles.
  v.basedOn = parent < 0 ? kNoStyleId : MakeStyleId(static_cast<WORD>(parent), kProgramStyleArray);
  v.objectAttributes = &objects;
  v.panelAttributes = &panel;
  v.readOnly = ReadLE16(record + kReadOnly) ? 1 : 0;
  v.dataFace = dataFace.c_str();
  v.dataSize = static_cast<SHORT>(ReadLE16(record + kTemplateDataSize));
  v.dataStyle = static_cast<WORD>(ReadLE16(record + kDataStyleBits) | ReadLE16(record + kDataMoreBits));
  v.labelByte = static_cast<BYTE>(ReadLE16(record + kLabelByte));
  v.labelFace = labelFace.c_str();
  v.labelSize = static_cast<SHORT>(ReadLE16(record + kTemplateLabelSize));
  v.labelStyle = static_cast<WORD>(ReadLE16(record + kLabelStyleBits) | ReadLE16(record + kLabelMoreBits));
  v.pictureFlags = ReadIniInt(IDS_KEY_DEFAULT_PICTURE_FLAGS, 0);
  ConstructStyleSheetFromValues(v, style);
  // These steps have to follow the construction: the record's alignment, weight and three picture
  // states replace what the style words and the settings' picture flags gave.
  SetTemplateFont(record, kDataAlignment, kDataWeight, &style->dataFont);
  SetTemplateFont(record, kLabelAlignment, kLabelWeight, &style->labelFont);
  style->flags[RStyleSheet::kShrink] = TemplateState(record, kShrink);
  style->flags[RStyleSheet::kStretch] = TemplateState(record, kStretch);
  style->flags[RStyleSheet::kAllowDrawing] = TemplateState(record, kAllowDrawing);
}

RStyleArray* CreateProgramStyleArray() {
  auto* array = new RStyleArray;
  if (!array) return nullptr;
  array->arrayFlag = kProgramStyleArray;
  DWORD length = 0;
  const BYTE* templates = GetStyleTemplates(&length);
  // A record must fit whole, and an empty name ends the table. With 400 bytes, records start at 0
  // and 178; one at 356 would need 534.
  for (DWORD at = 0; templates && at + kStyleTemplateSize <= length && templates[at] != 0;
       at += kStyleTemplateSize) {
    auto* style = new RStyleSheet;
    if (style) ConstructStyleFromTemplate(templates + at, style);
    // A null is pushed as well, since templates name their parents by position and a skipped slot
    // would shift the later ones.
    array->elements.push_back(style);
  }
  return array;
}

RStyleArray* CreateDocumentStyleArray() {
  if (RStyleArray** program = GetStyleArraySlot(FALSE, nullptr); program && !*program) {
    *program = CreateProgramStyleArray();
    if (!*program) return nullptr;
  }
  // The class library reports a failed allocation by its memory exception: the half-made array goes.
  RStyleArray* array = nullptr;
  try {
    array = new RStyleArray;
    if (!array) return nullptr;
    array->arrayFlag = kDocumentStyleArray;
    RStyleSheet normal;
    char name[64] = {};
    LoadStringChecked(IDS_STYLE_NORMAL, name, sizeof name);
    ConstructDefaultStyleSheet(name, &normal);
    // The array gets a copy, so the local sheet can go out of scope; a negative answer means
    // nothing was added.
    if (AddStyleCopy(normal, array) < 0) {
      delete array;
      return nullptr;
    }
  } catch (CException* e) {
    e->Delete();
    // The pointer is still null when the allocation of the array itself threw, and deleting null
    // does nothing.
    delete array;
    return nullptr;
  }
  return array;
}
