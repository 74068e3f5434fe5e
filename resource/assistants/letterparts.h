// The parts of a form letter. The letter is one text object filling the letter's body: the body part
// makes it and leaves it open for typing, and each later part types its element into it at the
// caret after setting the paragraph's indents from where its rectangle lies inside the body. The
// parts therefore place in layout order: body, return address, inside address, salutation, close.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "resource/framework/tabbeddialog.h"

class RAddressLayoutReader;
class LetterDefinitionItem;

inline constexpr WORD kPartReturnAddress = 12;
inline constexpr WORD kPartSalutation = 13;
inline constexpr WORD kPartClose = 14;
inline constexpr WORD kPartInsideAddress = 15;
inline constexpr WORD kPartLetterBody = 21;
// A field id a salutation does not use.
inline constexpr DWORD kNoSalutationField = 0xFFFFFFFF;

// What the view windows do for the letter parts; installed at start-up. Without it (or with a null
// entry) a part places nothing.
struct LetterHost {
  // Makes the letter's text object, empty, over the rectangle (view units against the body), gives
  // it the named style and opens it for typing: its object index, 0 when none was made.
  WORD (*placeBody)(const LONG rect[4], LONG style) = nullptr;
  // The letter object's bounds against its panel: FALSE when the object is gone.
  BOOL (*bodyBounds)(WORD index, LONG bounds[4]) = nullptr;
  // The paragraph at the caret takes these five words (left and right indents in twips, then three
  // words not given).
  void (*setParagraph)(WORD index, const WORD words[5]) = nullptr;
  // A text, or a field's tag, in place of the letter's selection.
  void (*insertText)(WORD index, LPCSTR text) = nullptr;
  void (*insertField)(WORD index, DWORD fieldId) = nullptr;
};
void SetLetterHost(const LetterHost& host);

// The paragraph's indents of a part whose scaled rectangle is `part` inside a letter body of bounds
// `body`: the part clamped into the body; the left indent from the body's left edge, the right one
// from its right edge, each in view units / 16 (twips), held to -32767..32767.
struct LetterIndents {
  SHORT left;
  SHORT right;
};
LetterIndents ComputeLetterIndents(const LONG part[4], const LONG body[4]);

// The base of the parts that type into the letter: where the letter object is.
class RLetterPartAssistant : public RAssistantPart {
 public:
  RLetterPartAssistant(WORD kind, const RAssistantPart& words, LetterDefinitionItem* owner)
      : RAssistantPart(words), m_owner(owner) {
    m_kind = kind;
  }
  RLetterPartAssistant(const RLetterPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  LetterDefinitionItem* m_owner;

 protected:
  // The letter object's index (0 none); before typing, the paragraph takes the part's indents.
  WORD LetterObject() const;
  void SetParagraphPosition(WORD letter, LONG xScale, LONG yScale) const;
  static void Insert(WORD letter, LPCSTR text);
  static void InsertField(WORD letter, DWORD fieldId);
};

// The letter body: makes the letter's text object, open for typing, and keeps its index in the
// letter's definition.
class RLetterBodyPartAssistant : public RLetterPartAssistant {
 public:
  RLetterBodyPartAssistant(const RAssistantPart& words, LetterDefinitionItem* owner)
      : RLetterPartAssistant(kPartLetterBody, words, owner) {}
  RLetterBodyPartAssistant(const RLetterBodyPartAssistant& source) = default;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
};

// The return address and the close: the part's text typed in as it stands.
class RInsertTextPartAssistant : public RLetterPartAssistant {
 public:
  RInsertTextPartAssistant(WORD kind, const RAssistantPart& words, LetterDefinitionItem* owner, LPCSTR text);
  RInsertTextPartAssistant(const RInsertTextPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
  std::string m_text;
};

// The inside address: the fields placed in the address layout's slots, line by line. The part holds
// a copy of the page's address layout (its chosen record and placed fields), shared by its copies:
// the view is built after the assistant, and with it the page's layout, has gone.
class RInsideAddressPartAssistant : public RLetterPartAssistant {
 public:
  RInsideAddressPartAssistant(const RAssistantPart& words, LetterDefinitionItem* owner,
                              std::shared_ptr<RAddressLayoutReader> layout)
      : RLetterPartAssistant(kPartInsideAddress, words, owner), m_layout(std::move(layout)) {}
  RInsideAddressPartAssistant(const RInsideAddressPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
  std::shared_ptr<RAddressLayoutReader> m_layout;
};

// The salutation: the text before, a blank, the two fields (each when chosen), the text after.
class RSalutationPartAssistant : public RLetterPartAssistant {
 public:
  RSalutationPartAssistant(const RAssistantPart& words, LetterDefinitionItem* owner, DWORD firstField,
                           DWORD secondField, LPCSTR before, LPCSTR after);
  RSalutationPartAssistant(const RSalutationPartAssistant& source) = default;
  RAssistantPart* Assign(const RAssistantPart& source) override;
  RAssistantPart* Clone() const override;
  WORD* PlaceOnView(WORD* result, LONG xScale, LONG yScale) override;
  DWORD m_firstField;
  DWORD m_secondField;
  std::string m_before;
  std::string m_after;
};
