/*
 * Turns an assistant's title, text block, page number, date and time parts into text objects on a
 * view. Each PlaceOnView fills a TextPartPlacement from the part's scaled rectangle and hands it
 * to one builder callback shared by the whole file, so SetTextPartBuilder must run before placing
 * has any effect. Date and time parts first make a display formula from the international
 * settings, compile it and add it to the current document, then send the format's number along
 * with the field tag. MakeTextPart swaps a plain part for the text class of its kind.
 */
#include "resource/assistants/textparts.h"

#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>

#include "classlib/except.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewrecord.h"
#include "resource/assistants/textparts_ids.h"
#include "resource/styles/displayformats.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/fieldformat_ids.h"
#include "utils/fieldservices.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/texttags.h"

namespace {

// While this is null, Answer reports index 0 and PlaceTag adds no format to the document.
TextPartBuilder g_textBuilder = nullptr;

// What the builder is asked for the part: its panel, scaled rectangle and style.
TextPartPlacement PlacementOf(const RAssistantPart& part, WORD target, BOOL title, LPCSTR text, LONG xScale,
                              LONG yScale) {
  const RAssistantPart::ScaledRect r = part.Scaled(xScale, yScale);
  // The first five values follow the member order of TextPartPlacement; tag, format, typed and
  // block keep their defaults until a caller sets them. The text is borrowed, so the caller's
  // string must live until the builder returns.
  return TextPartPlacement{target, title, {r.left, r.top, r.right, r.bottom}, text, part.m_style};
}

WORD* Answer(WORD* result, const TextPartPlacement& placement) {
  const WORD index = g_textBuilder ? g_textBuilder(placement) : 0;
  // With a null result the object is still built; only its index is dropped.
  if (result) *result = index;
  return result;
}

// The tag of the field id typed into an empty object, given the formula's display format.
WORD* PlaceTag(const RTypedTextPart& part, DWORD tag, const std::string& formula, WORD* result, LONG xScale,
               LONG yScale) {
  TextPartPlacement placement = PlacementOf(part, part.m_target, FALSE, "", xScale, yScale);
  placement.tag = tag;
  // Adding a format changes the document, so it is done only when a builder is there to use it. A
  // 0 from it still places the tag, without a display format.
  placement.format = g_textBuilder ? AddTagDisplayFormat(formula) : 0;
  return Answer(result, placement);
}

// Example: d 'of' MMMM becomes d ''of'' MMMM.
std::string DoubledApostrophes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += c;
  }
  return out;
}

std::string FormatTemplate(UINT id) {
  char text[256] = "";
  // A template that does not load gives an empty string, and Filled then answers an empty string
  // whatever its values.
  return LoadFormatTemplate(id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// The template with its "%u" and "%s" filled in order.
std::string Filled(const std::string& pattern, std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // After the last character c is '\0', so a '%' at the very end is copied as it stands.
    const char c = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && (c == 's' || c == 'u')) {
      // A placeholder with no value left is dropped, and spare values are ignored. Inserted text
      // is not scanned again, so a '%' inside a value survives. Example: "%s-%u" with "a" and "1"
      // gives "a-1".
      if (next != values.end()) out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace

void SetTextPartBuilder(TextPartBuilder builder) {
  g_textBuilder = builder;
}

RTitlePartAssistant::RTitlePartAssistant(WORD kind, const AssistantEntry& entry, LPCSTR text)
    : RAssistantPart(kind, entry), m_text(text != nullptr ? text : ""), m_target(entry.option) {}

RTitlePartAssistant::RTitlePartAssistant(const RAssistantPart& part, LPCSTR text)
    : RAssistantPart(part), m_text(text != nullptr ? text : ""), m_target(part.m_option) {}

RAssistantPart* RTitlePartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  // A source of another class gives only its base words; the text and the target stay as they
  // were.
  if (const auto* title = dynamic_cast<const RTitlePartAssistant*>(&source)) {
    try {
      m_text = title->m_text;
    } catch (const std::bad_alloc&) {
      // Null reports the failed string copy; by then the base words are already taken over, while
      // m_target is not.
      return nullptr;
    }
    m_target = title->m_target;
  }
  return this;
}

RAssistantPart* RTitlePartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RTitlePartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  return Answer(result, PlacementOf(*this, m_target, TRUE, m_text.c_str(), xScale, yScale));
}

RTextPartAssistant::RTextPartAssistant(WORD kind, const AssistantEntry& entry, LPCSTR text,
                                       WORD justification)
    : RAssistantPart(kind, entry), m_text(text != nullptr ? text : ""), m_justification(justification) {}

RAssistantPart* RTextPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  if (const auto* block = dynamic_cast<const RTextPartAssistant*>(&source)) {
    try {
      m_text = block->m_text;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    m_justification = block->m_justification;
  }
  return this;
}

RAssistantPart* RTextPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RTextPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  TextPartPlacement placement =
      PlacementOf(*this, kPlacementRepeatedBody, FALSE, m_text.c_str(), xScale, yScale);
  // PlacementOf has filled in the part's own style, so it must be replaced before Answer calls the
  // builder.
  placement.style = kNoPartStyle;
  placement.block = TRUE;
  return Answer(result, placement);
}

RAssistantPart* RTypedTextPart::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  // Copying one word cannot run out of memory, so unlike the title and the text block this never
  // answers null.
  if (const auto* typed = dynamic_cast<const RTypedTextPart*>(&source)) m_target = typed->m_target;
  return this;
}

RAssistantPart* RPageNoPartAssistant::Clone() const {
  return ClonePart(*this);
}

RAssistantPart* RDatePartAssistant::Clone() const {
  return ClonePart(*this);
}

RAssistantPart* RTimePartAssistant::Clone() const {
  return ClonePart(*this);
}

std::string PageNumberText() {
  char format[64] = "";
  LoadStringChecked(IDS_PAGE_NUMBER_TEXT, format, sizeof format);
  const std::string tag = std::string("<<") + PageTagWord() + ">>";
  char text[128] = "";
  // The loaded string is itself the format, so it must keep exactly one %s. With "Page %s" and a
  // tag word X the result is "Page <<X>>".
  std::snprintf(text, sizeof text, format, tag.c_str());
  return text;
}

WORD* RPageNoPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  // Held in a local because placement.typed only points into it; a temporary would be gone before
  // Answer calls the builder.
  const std::string text = PageNumberText();
  TextPartPlacement placement = PlacementOf(*this, m_target, FALSE, "", xScale, yScale);
  placement.typed = text.c_str();
  return Answer(result, placement);
}

WORD* RDatePartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  return PlaceTag(*this, kDateTagFieldId, LongDateFormatText(), result, xScale, yScale);
}

WORD* RTimePartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  return PlaceTag(*this, kTimeTagFieldId, ClockFormatText(), result, xScale, yScale);
}

std::string LongDateFormatText() {
  char picture[256] = "";
  GetLongDateFormat(picture, sizeof picture);
  // An apostrophe of the picture would end the formula's quoted text: doubled it stays in it.
  return Filled(FormatTemplate(IDS_FORMAT_DATE_TEMPLATE), {DoubledApostrophes(picture)});
}

std::string ClockFormatText() {
  const IntlSettings* intl = GetIntlSettings();
  // Without settings the clock falls back to the 12-hour form, a single blank for each designator
  // and ':' as separator.
  const bool hours24 = intl != nullptr && intl->time24 != 0;
  const std::string morning = DoubledApostrophes(std::string(" ") + (intl ? intl->morningSuffix : ""));
  const std::string evening =
      hours24 ? std::string(" ") : DoubledApostrophes(std::string(" ") + (intl ? intl->eveningSuffix : ""));
  const char separator[2] = {intl && intl->timeSeparator ? intl->timeSeparator : ':', '\0'};
  // Example with the suffixes AM and PM: a 12-hour clock passes " AM" then " PM", a 24-hour clock
  // passes " " then " AM".
  const std::string first = hours24 ? evening : morning;
  const std::string second = hours24 ? morning : evening;
  // The time display form has no name a user can type: its internal name begins with the byte 1.
  return "\x01" + Filled(FormatTemplate(IDS_FORMAT_TIME_TEMPLATE),
                         {"1", hours24 ? "1" : "0", first, second, DoubledApostrophes(separator)});
}

WORD AddTagDisplayFormat(const std::string& formula) {
  DocumentData* document = GetCurrentDocumentData();
  if (document == nullptr) return 0;
  BYTE block[kFormatBufferSize] = {};
  // The formula is compiled into a local block first, so one that yields nothing leaves the
  // document's formats untouched.
  if (CompileFormatExpression(formula.c_str(), block) == 0) return 0;
  return AddDisplayFormat(document, block);
}

// Each new part copies the base words of the plain one and takes its m_option as target. A further
// text kind needs its own branch here, or its part stays plain.
std::unique_ptr<RAssistantPart> MakeTextPart(const RAssistantPart& plain, LPCSTR viewName) {
  if (plain.m_kind == kPartTitle) return std::make_unique<RTitlePartAssistant>(plain, viewName);
  if (plain.m_kind == kPartPageNumber) return std::make_unique<RPageNoPartAssistant>(plain);
  if (plain.m_kind == kPartDate) return std::make_unique<RDatePartAssistant>(plain);
  if (plain.m_kind == kPartTime) return std::make_unique<RTimePartAssistant>(plain);
  return nullptr;
}
