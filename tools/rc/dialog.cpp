// DIALOG and DIALOGEX statements: the dialog template layouts with ANSI texts.
#include <cstring>

#include "parser.h"

namespace rc {

namespace {

constexpr std::uint32_t kChild = 0x40000000;
constexpr std::uint32_t kVisible = 0x10000000;
constexpr std::uint32_t kDefaultDialogStyle =
    0x80000000 | 0x00800000 | 0x00080000;  // popup, border, system menu
constexpr std::uint32_t kCaption = 0x00C00000;
constexpr std::uint32_t kSetFont = 0x40;
constexpr std::uint32_t kTabStop = 0x00010000;
constexpr std::uint32_t kGroup = 0x00020000;
constexpr std::uint32_t kBorder = 0x00800000;

constexpr std::uint16_t kButton = 0x80;
constexpr std::uint16_t kEdit = 0x81;
constexpr std::uint16_t kStatic = 0x82;
constexpr std::uint16_t kListBox = 0x83;
constexpr std::uint16_t kScrollBar = 0x84;
constexpr std::uint16_t kComboBox = 0x85;
constexpr std::uint32_t kComboKinds = 0x3;  // CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST

enum class Shape {
  Text,    // text, id, x, y, cx, cy [, style [, exstyle]]
  NoText,  // id, x, y, cx, cy [, style [, exstyle]]
  Icon,    // text, id, x, y [, cx, cy [, style [, exstyle]]]
  Control  // text, id, class, style, x, y, cx, cy [, exstyle]
};

struct ControlKind {
  const char* keyword;
  Shape shape;
  std::uint16_t classOrdinal;
  std::uint32_t defaultStyle;  // besides child and visible
};

const ControlKind kControls[] = {
    {"LTEXT", Shape::Text, kStatic, 0x0 | kGroup},
    {"RTEXT", Shape::Text, kStatic, 0x2 | kGroup},
    {"CTEXT", Shape::Text, kStatic, 0x1 | kGroup},
    {"PUSHBUTTON", Shape::Text, kButton, 0x0 | kTabStop},
    {"DEFPUSHBUTTON", Shape::Text, kButton, 0x1 | kTabStop},
    {"PUSHBOX", Shape::Text, kButton, 0xA | kTabStop},
    {"CHECKBOX", Shape::Text, kButton, 0x2 | kTabStop},
    {"AUTOCHECKBOX", Shape::Text, kButton, 0x3 | kTabStop},
    {"STATE3", Shape::Text, kButton, 0x5 | kTabStop},
    {"AUTO3STATE", Shape::Text, kButton, 0x6 | kTabStop},
    {"RADIOBUTTON", Shape::Text, kButton, 0x4 | kTabStop},
    {"AUTORADIOBUTTON", Shape::Text, kButton, 0x9 | kTabStop},
    {"GROUPBOX", Shape::Text, kButton, 0x7},
    {"EDITTEXT", Shape::NoText, kEdit, 0x0 | kBorder | kTabStop},
    {"LISTBOX", Shape::NoText, kListBox, 0x1 | kBorder},
    {"COMBOBOX", Shape::NoText, kComboBox, 0x1 | kTabStop},
    {"SCROLLBAR", Shape::NoText, kScrollBar, 0x0},
    {"ICON", Shape::Icon, kStatic, 0x3},
    {"CONTROL", Shape::Control, 0, 0},
};

const struct {
  const char* name;
  std::uint16_t ordinal;
} kClassNames[] = {{"BUTTON", kButton},   {"EDIT", kEdit},           {"STATIC", kStatic},
                   {"LISTBOX", kListBox}, {"SCROLLBAR", kScrollBar}, {"COMBOBOX", kComboBox}};

bool PredefinedClass(const std::string& name, std::uint16_t& ordinal) {
  const std::string upper = Upper(name);
  for (const auto& c : kClassNames) {
    if (upper == c.name) {
      ordinal = c.ordinal;
      return true;
    }
  }
  return false;
}

}  // namespace

// The template being written and its item count, patched in at the end.
struct DialogWriter {
  Bytes b;
  std::size_t countAt = 0;
};

bool Parser::Dialog(const Token& at, const NameOrId& name, bool extended) {
  SkipMemoryOptions();
  std::uint16_t rect[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && !ExpectPunct(",", "between the dialog's position and size")) return false;
    if (!Word16(rect[i], "a dialog coordinate")) return false;
  }
  Value helpId;
  if (extended && AcceptPunct(",") && !Number(helpId)) return false;

  std::uint32_t style = kDefaultDialogStyle;
  std::uint32_t exStyle = 0;
  bool hasCaption = false;
  bool hasFont = false;
  std::string caption;
  std::string face;
  std::uint16_t pointSize = 0;
  std::uint16_t weight = 0;
  std::uint16_t italic = 0;
  std::uint16_t charset = 1;
  NameOrId menu = TextName("");
  NameOrId windowClass = TextName("");
  while (!IsWord(Peek(), "BEGIN") && !IsPunct(Peek(), "{")) {
    const Token& option = Peek();
    bool handled = false;
    if (!CommonOption(handled)) return false;
    if (handled) continue;
    const std::string word = option.kind == TokenKind::Identifier ? Upper(option.text) : "";
    Next();
    if (word == "STYLE") {
      if (!Style(0, style)) return false;
    } else if (word == "EXSTYLE") {
      if (!Style(0, exStyle)) return false;
    } else if (word == "CAPTION") {
      if (!QuotedText(caption, "the caption")) return false;
      hasCaption = true;
    } else if (word == "FONT") {
      if (!Word16(pointSize, "the point size") || !ExpectPunct(",", "after the point size") ||
          !QuotedText(face, "the font face")) {
        return false;
      }
      if (extended && AcceptPunct(",")) {
        if (!Word16(weight, "the font weight")) return false;
        if (AcceptPunct(",") && !Word16(italic, "the italic flag")) return false;
        if (AcceptPunct(",") && !Word16(charset, "the character set")) return false;
      }
      hasFont = true;
    } else if (word == "MENU") {
      if (!ResourceName(menu)) return false;
    } else if (word == "CLASS") {
      if (Peek().kind == TokenKind::String) {
        windowClass = TextName(Next().text);
      } else {
        std::uint16_t ordinal = 0;
        if (!Word16(ordinal, "the class ordinal")) return false;
        windowClass = NumberName(ordinal);
      }
    } else {
      return diag_.Fail(option,
                        "unknown dialog option " + (word.empty() ? std::string("here") : "'" + word + "'"));
    }
  }
  if (hasCaption) style |= kCaption;
  if (hasFont) style |= kSetFont;
  const Token& opened = Next();

  DialogWriter w;
  Bytes& b = w.b;
  if (extended) {
    b.U16(1);
    b.U16(0xFFFF);
    b.U32(helpId.value);
    b.U32(exStyle);
    b.U32(style);
  } else {
    b.U32(style);
    b.U32(exStyle);
  }
  w.countAt = b.data.size();
  b.U16(0);
  for (std::uint16_t v : rect) b.U16(v);
  b.NameOrOrdinal(menu);
  b.NameOrOrdinal(windowClass);
  b.Text(caption);
  if (style & kSetFont) {
    b.U16(pointSize);
    if (extended) {
      b.U16(weight);
      b.U8(italic);
      b.U8(charset);
    }
    b.Text(face);
  }
  std::uint16_t count = 0;
  while (!IsBlockEnd(Peek())) {
    if (Peek().kind == TokenKind::End) return FailMissingEnd(opened);
    if (!DialogControl(extended, count, w)) return false;
  }
  Next();
  b.PatchU16(w.countAt, count);
  return Add(at, NumberName(5), name, b);
}

bool Parser::DialogControl(bool extended, std::uint16_t& count, DialogWriter& w) {
  const Token& keyword = Peek();
  const ControlKind* kind = nullptr;
  for (const ControlKind& k : kControls) {
    if (IsWord(keyword, k.keyword)) kind = &k;
  }
  if (!kind) {
    return diag_.Fail(
        keyword, "unknown control " + (keyword.kind == TokenKind::Identifier ? "'" + keyword.text + "'"
                                                                             : std::string("statement")));
  }
  Next();

  NameOrId text = TextName("");
  if (kind->shape != Shape::NoText) {
    const Token& t = Peek();
    if (t.kind == TokenKind::String) {
      text = TextName(Next().text);
    } else if (t.kind == TokenKind::Identifier && kind->shape != Shape::Text) {
      text = TextName(Upper(Next().text));  // an icon named by identifier
    } else {
      std::uint16_t ordinal = 0;
      if (t.kind != TokenKind::Number && !IsPunct(t, "-")) {
        return diag_.Fail(
            t, std::string("expected the text of the ") + kind->keyword + " control, found " + Spelling(t));
      }
      if (!Word16(ordinal, "the control's title ordinal")) return false;
      text = NumberName(ordinal);
    }
    if (!ExpectPunct(",", "after the control's text")) return false;
  }
  Value id;
  if (!Number(id)) return false;
  if (!extended) {
    const auto s = static_cast<std::int32_t>(id.value);
    if (s < -32768 || s > 0xFFFF) return diag_.Fail(keyword, "a control id must fit in 16 bits");
  }
  if (!ExpectPunct(",", "after the control id")) return false;

  NameOrId windowClass = NumberName(kind->classOrdinal);
  std::uint32_t style = kChild | kVisible | kind->defaultStyle;
  if (kind->shape == Shape::Control) {
    const Token& c = Peek();
    std::uint16_t ordinal = 0;
    if (c.kind == TokenKind::String) {
      windowClass = PredefinedClass(c.text, ordinal) ? NumberName(ordinal) : TextName(c.text);
    } else if (c.kind == TokenKind::Identifier && PredefinedClass(c.text, ordinal)) {
      windowClass = NumberName(ordinal);
    } else {
      return diag_.Fail(c, "unknown control class " + Spelling(c));
    }
    Next();
    if (!ExpectPunct(",", "after the control class") || !Style(kChild | kVisible, style) ||
        !ExpectPunct(",", "after the control style")) {
      return false;
    }
  }
  std::uint16_t rect[4] = {};
  const int required = kind->shape == Shape::Icon ? 2 : 4;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (i >= required && !IsPunct(Peek(), ",")) break;
      if (!ExpectPunct(",", "between the control's position and size")) return false;
    }
    if (!Word16(rect[i], "a control coordinate")) return false;
  }
  std::uint32_t exStyle = 0;
  Value helpId;
  if (kind->shape != Shape::Control && AcceptPunct(",")) {
    // A combo box's written kind (simple, drop-down, drop-down list) replaces the default simple one
    // instead of adding to it: CBS_DROPDOWN added to CBS_SIMPLE would make a drop-down list.
    const bool combo = kind->classOrdinal == kComboBox;
    if (!Style(combo ? style & ~kComboKinds : style, style)) return false;
    if (combo && (style & kComboKinds) == 0) style |= kind->defaultStyle & kComboKinds;
  }
  if (AcceptPunct(",")) {
    if (!Style(0, exStyle)) return false;
    if (extended && AcceptPunct(",") && !Number(helpId)) return false;
  }

  Bytes& b = w.b;
  b.AlignTo4();
  if (extended) {
    b.U32(helpId.value);
    b.U32(exStyle);
    b.U32(style);
  } else {
    b.U32(style);
    b.U32(exStyle);
  }
  for (std::uint16_t v : rect) b.U16(v);
  if (extended) {
    b.U32(id.value);
  } else {
    b.U16(id.value);
  }
  b.NameOrOrdinal(windowClass);
  b.NameOrOrdinal(text);
  b.U16(0);  // no creation data
  if (count == 0xFFFF) return diag_.Fail(keyword, "too many controls in one dialog");
  ++count;
  return true;
}

}  // namespace rc
