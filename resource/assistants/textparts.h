// The text parts an assistant builds: the view's title, one text object placed where its layout entry
// says. The view windows place it through the text-part builder they install.
#pragma once

#include <memory>
#include <string>

#include "resource/framework/tabbeddialog.h"

// The layout entry kinds of a view's title, its page number, today's date and the time.
inline constexpr WORD kPartTitle = 2;
inline constexpr WORD kPartPageNumber = 4;
inline constexpr WORD kPartDate = 5;
inline constexpr WORD kPartTime = 6;

// What the text-part builder is asked: the panel kind the part aims at (its layout entry's last word),
// the part's rectangle in view units, its text and its named style.
struct TextPartPlacement {
  WORD target;
  BOOL title;    // a title, which a view whose record body is its main layout's takes there
  LONG rect[4];  // left, top, right, bottom
  LPCSTR text;
  LONG style;
  // Typed into the new object as the user would: the field tag of the id (0 none) given the display
  // format (0 none), or the text (null none), which may hold tags.
  DWORD tag = 0;
  WORD format = 0;
  LPCSTR typed = nullptr;
  // A text block: no named style, the font twice its size, bold and justified (code 1).
  BOOL block = FALSE;
};
// Places one text object on the current view and answers its object-table index, 0 none. Installed
// by the view windows at start-up; none places nothing.
using TextPartBuilder = WORD (*)(const TextPartPlacement& placement);
void SetTextPartBuilder(TextPartBuilder builder);

class RTitlePartAssistant : public RAssistantPart {
 public:
  // The entry's last word is the panel kind the title aims at; a null text is an empty title.
  RTitlePartAssistant(WORD kind, const AssistantEntry& entry, LPCSTR text);
  // A title made from a plain part of its kind: its words kept, the text given.
  RTitlePartAssistant(const RAssistantPart& part, LPCSTR text);
  RTitlePartAssistant(const RTitlePartAssistant& source) = default;
  // The base words, then the text and the target (from a title part).
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  // One text object holding the title, through the text-part builder; *result its index.
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;

  std::string m_text;
  WORD m_target;
};

// A free text block in the body of the main layout; its justification is kept, not placed.
class RTextPartAssistant : public RAssistantPart {
 public:
  RTextPartAssistant(WORD kind, const AssistantEntry& entry, LPCSTR text, WORD justification);
  RTextPartAssistant(const RTextPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;

  std::string m_text;
  WORD m_justification;
};

// The parts typed into an empty text object in the panel their entry aims at.
class RTypedTextPart : public RAssistantPart {
 public:
  explicit RTypedTextPart(const RAssistantPart& part) : RAssistantPart(part), m_target(part.m_option) {}
  RAssistantPart* Assign(const RAssistantPart& source) override;

  WORD m_target;
};

// The page number: "Page " and the page-number tag.
class RPageNoPartAssistant : public RTypedTextPart {
 public:
  using RTypedTextPart::RTypedTextPart;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};

// Today's date in the long-date picture of the international settings.
class RDatePartAssistant : public RTypedTextPart {
 public:
  using RTypedTextPart::RTypedTextPart;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};

// The time in the hour form, designators and separator of the international settings.
class RTimePartAssistant : public RTypedTextPart {
 public:
  using RTypedTextPart::RTypedTextPart;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};

// The display formulas of the date and time tags, from the international settings: DateToText over
// the long-date picture, the time form 1 with the hour form, the designators (" " and AM, " " and PM
// or one blank in 24-hour mode, swapped there) and the separator, every apostrophe doubled.
std::string LongDateFormatText();
std::string ClockFormatText();
// The formula compiled (one that does not compile gives the compiler's fallback) and added to the
// current document's display formats: the format's number, 0 when it could not be added.
WORD AddTagDisplayFormat(const std::string& formula);

// The page number's text: string 35999 ("Page %s") with the page-number tag.
std::string PageNumberText();

// A part made as a plain one for want of a page gets its text-part class when it has one: a title
// takes the view's name. Answers the new part, or null when the kind has none (the plain part then
// stays); throws the memory exception.
std::unique_ptr<RAssistantPart> MakeTextPart(const RAssistantPart& plain, LPCSTR viewName);
