/*
 * Builds a form letter by typing its pieces at the caret of one text object, reached through the
 * callbacks in g_host. Placing the body stores that object's index in the shared letter
 * definition, and the other parts read it back from there, so the body has to be placed before
 * them. Index 0 stands for no letter and turns the later calls into no-ops. A typing part first
 * sets the indents of the caret's paragraph from its own rectangle, then inserts texts and field
 * tags in reading order.
 */
#include "resource/assistants/letterparts.h"

#include <algorithm>
#include <new>

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "utils/templatereaders.h"

namespace {

LetterHost g_host;

constexpr LONG kViewUnitsPerTwip = 16;
// One short of the lowest SHORT, so an indent held to -32767 cannot come out as 0x8000, the word
// for a value not given.
constexpr LONG kMostIndent = 32767;
constexpr WORD kParagraphNotGiven = 0x8000;
constexpr char kLineBreak[] = "\r\n";
constexpr char kParagraphEnd[] = "\r\n\r\n";
constexpr char kBlank[] = " ";

SHORT Twips(LONG viewUnits) {
  // Division drops the remainder toward zero: 1000 / 16 gives 62. A quotient of 40000 is cut to
  // 32767, where the bare cast would turn it negative.
  return static_cast<SHORT>(std::clamp(viewUnits / kViewUnitsPerTwip, -kMostIndent, kMostIndent));
}

// The type of a field, -1 when the document has no such field.
int FieldType(const LetterDefinitionItem* owner, DWORD fieldId) {
  const DocumentData* document = owner != nullptr ? owner->document : nullptr;
  // The descriptor is looked up first, so a missing field answers -1 and does not reach
  // GetFieldType.
  if (document == nullptr || GetFieldDescriptor(document, fieldId) == nullptr) return -1;
  return GetFieldType(document, fieldId);
}

}  // namespace

void SetLetterHost(const LetterHost& host) {
  g_host = host;
}

LetterIndents ComputeLetterIndents(const LONG part[4], const LONG body[4]) {
  LONG r[4] = {part[0], part[1], part[2], part[3]};
  for (int corner = 0; corner < 4; corner += 2) {
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. With a body 0..9600 across, a part from -160 to 8000 becomes 0..8000, so the
    // indents are 0 and (9600 - 8000) / 16 = 100.
    r[corner] = std::clamp(r[corner], body[0], std::max(body[0], body[2]));
    r[corner + 1] = std::clamp(r[corner + 1], body[1], std::max(body[1], body[3]));
  }
  // Both indents are the part's distances from the body's own edges.
  const LONG left = r[0] - body[0];
  const LONG right = body[2] - r[2];
  return LetterIndents{Twips(left), Twips(right)};
}

RAssistantPart* RLetterPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RAssistantPart::Assign(source);
  // A source of another kind hands over its common values and leaves the owner as it was. Copies
  // with the same owner read the same body index.
  if (const auto* letter = dynamic_cast<const RLetterPartAssistant*>(&source)) m_owner = letter->m_owner;
  return this;
}

WORD RLetterPartAssistant::LetterObject() const {
  return m_owner != nullptr ? m_owner->letterBodyIndex : 0;
}

void RLetterPartAssistant::SetParagraphPosition(WORD letter, LONG xScale, LONG yScale) const {
  if (letter == 0 || g_host.bodyBounds == nullptr || g_host.setParagraph == nullptr) return;
  const ScaledRect r = Scaled(xScale, yScale);
  const LONG part[4] = {r.left, r.top, r.right, r.bottom};
  LONG body[4] = {0, 0, 0, 0};
  if (!g_host.bodyBounds(letter, body)) return;
  const LetterIndents indents = ComputeLetterIndents(part, body);
  const WORD words[5] = {static_cast<WORD>(indents.left), static_cast<WORD>(indents.right),
                         kParagraphNotGiven, kParagraphNotGiven, kParagraphNotGiven};
  g_host.setParagraph(letter, words);
}

void RLetterPartAssistant::Insert(WORD letter, LPCSTR text) {
  // An empty text stops here, because the host's insert replaces the letter's selection.
  if (letter != 0 && g_host.insertText != nullptr && text != nullptr && *text != '\0')
    g_host.insertText(letter, text);
}

void RLetterPartAssistant::InsertField(WORD letter, DWORD fieldId) {
  if (letter != 0 && g_host.insertField != nullptr) g_host.insertField(letter, fieldId);
}

RAssistantPart* RLetterBodyPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RLetterBodyPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  WORD index = 0;
  if (g_host.placeBody != nullptr) {
    const ScaledRect r = Scaled(xScale, yScale);
    const LONG rect[4] = {r.left, r.top, r.right, r.bottom};
    index = g_host.placeBody(rect, m_style);
  }
  // Stored even when 0, so an index from an earlier placement does not outlive a failed one and
  // the later parts skip their typing.
  if (m_owner != nullptr) m_owner->letterBodyIndex = index;
  if (result) *result = index;
  return result;
}

RInsertTextPartAssistant::RInsertTextPartAssistant(WORD kind, const RAssistantPart& words,
                                                   LetterDefinitionItem* owner, LPCSTR text)
    : RLetterPartAssistant(kind, words, owner), m_text(text != nullptr ? text : "") {
  m_style = kNoPartStyle;
}

RAssistantPart* RInsertTextPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RLetterPartAssistant::Assign(source);
  if (const auto* text = dynamic_cast<const RInsertTextPartAssistant*>(&source)) {
    try {
      m_text = text->m_text;
    } catch (const std::bad_alloc&) {
      // Running out of memory is answered with null instead of an exception, so the caller has to
      // test the result.
      return nullptr;
    }
  }
  return this;
}

RAssistantPart* RInsertTextPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RInsertTextPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const WORD letter = LetterObject();
  SetParagraphPosition(letter, xScale, yScale);
  Insert(letter, m_text.c_str());
  if (result) *result = 0;
  return result;
}

RAssistantPart* RInsideAddressPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RLetterPartAssistant::Assign(source);
  if (const auto* address = dynamic_cast<const RInsideAddressPartAssistant*>(&source))
    m_layout = address->m_layout;
  return this;
}

RAssistantPart* RInsideAddressPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RInsideAddressPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const WORD letter = LetterObject();
  SetParagraphPosition(letter, xScale, yScale);
  if (m_layout != nullptr) {
    // Copies of the part share the layout, so its walk may stand where an earlier placement left
    // it.
    m_layout->RewindPlacedFields();
    const int count = m_layout->CountPlacedItems();
    int previous = -1;
    int line = 0;
    for (int taken = 0; taken < count; ++taken) {
      int slot = -1;
      const DWORD field = m_layout->NextPlacedField(&slot);
      // The walk goes round after the last slot; once it is back it has seen every one.
      if (slot <= previous) break;
      previous = slot;
      const int type = FieldType(m_owner, field);
      // A picture has no place in an address.
      if (type < 0 || type == kPictureFieldType) continue;
      const int slotLine = m_layout->GetSlotLine(slot);
      if (slotLine > line) {
        if (line != 0) Insert(letter, kLineBreak);
        line = slotLine;
      } else {
        Insert(letter, kBlank);
      }
      Insert(letter, m_layout->GetSlotPrefix(slot).c_str());
      InsertField(letter, field);
      Insert(letter, m_layout->GetSlotSuffix(slot).c_str());
    }
  }
  // Typed even without a layout or fields, so the next part sets its indents on a fresh paragraph.
  Insert(letter, kParagraphEnd);
  if (result) *result = 0;
  return result;
}

RSalutationPartAssistant::RSalutationPartAssistant(const RAssistantPart& words, LetterDefinitionItem* owner,
                                                   DWORD firstField, DWORD secondField, LPCSTR before,
                                                   LPCSTR after)
    : RLetterPartAssistant(kPartSalutation, words, owner),
      m_firstField(firstField),
      m_secondField(secondField),
      m_before(before != nullptr ? before : ""),
      m_after(after != nullptr ? after : "") {
  m_style = kNoPartStyle;
}

RAssistantPart* RSalutationPartAssistant::Assign(const RAssistantPart& source) {
  if (&source == this) return this;
  RLetterPartAssistant::Assign(source);
  if (const auto* salutation = dynamic_cast<const RSalutationPartAssistant*>(&source)) {
    try {
      m_before = salutation->m_before;
      m_after = salutation->m_after;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    // The ids follow once both texts are copied, so a failed copy keeps the old ids.
    m_firstField = salutation->m_firstField;
    m_secondField = salutation->m_secondField;
  }
  return this;
}

RAssistantPart* RSalutationPartAssistant::Clone() const {
  return ClonePart(*this);
}

WORD* RSalutationPartAssistant::PlaceOnView(WORD* result, LONG xScale, LONG yScale) {
  const WORD letter = LetterObject();
  SetParagraphPosition(letter, xScale, yScale);
  Insert(letter, m_before.c_str());
  Insert(letter, kBlank);
  // With "Dear", two fields and ":" the line runs Dear, blank, first, blank, second, colon. With
  // the second field alone, the blank after the first is left out too, so one blank stands before
  // it.
  if (m_firstField != kNoSalutationField) {
    InsertField(letter, m_firstField);
    Insert(letter, kBlank);
  }
  if (m_secondField != kNoSalutationField) InsertField(letter, m_secondField);
  Insert(letter, m_after.c_str());
  Insert(letter, kParagraphEnd);
  if (result) *result = 0;
  return result;
}
