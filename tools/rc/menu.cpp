// MENU and MENUEX statements: the menu template layouts with ANSI texts.
#include "parser.h"

namespace rc {

namespace {

constexpr std::uint16_t kTypeMenu = 4;
constexpr std::uint16_t kPopup = 0x0010;
constexpr std::uint16_t kEnd = 0x0080;
constexpr std::uint16_t kSeparator = 0x0800;
constexpr std::uint32_t kSeparatorType = 0x0800;  // MFT_SEPARATOR
constexpr std::uint16_t kExLast = 0x80;
constexpr std::uint16_t kExPopup = 0x01;
constexpr int kMaxMenuDepth = 32;

const struct {
  const char* word;
  std::uint16_t flag;
} kItemOptions[] = {{"CHECKED", 0x0008},      {"GRAYED", 0x0001},    {"INACTIVE", 0x0002},
                    {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040}, {"HELP", 0x4000}};

}  // namespace

bool Parser::Menu(const Token& at, const NameOrId& name, bool extended) {
  if (!ResourceOptions()) return false;
  const Token& opened = Peek();
  if (!ExpectBegin("for the menu")) return false;
  Bytes b;
  if (extended) {
    b.U16(1);  // version
    b.U16(4);  // offset of the items behind this word
    b.U32(0);  // help id
    if (!MenuExLevel(b, opened)) return false;
  } else {
    b.U16(0);  // version
    b.U16(0);  // header size
    if (!MenuLevel(b, opened)) return false;
  }
  return Add(at, NumberName(kTypeMenu), name, b);
}

// Steps to the next item of a level: more is false at the level's END.
bool Parser::NextMenuItem(const Token& opened, bool& more, bool& popup) {
  const Token& item = Peek();
  if (menuDepth_ > kMaxMenuDepth) return diag_.Fail(item, "pop-up menus nested too deeply");
  more = !IsBlockEnd(item);
  if (!more) return true;
  if (item.kind == TokenKind::End) return FailMissingEnd(opened);
  popup = IsWord(item, "POPUP");
  if (!popup && !IsWord(item, "MENUITEM")) return diag_.Fail(item, "expected MENUITEM or POPUP in the menu");
  Next();
  return true;
}

// Closes a level: sets the end flag on its last item, which must exist.
bool Parser::EndMenuLevel(Bytes& b, bool any, std::size_t lastFlags, std::uint8_t endFlag) {
  if (!any) return diag_.Fail(Peek(), "a menu or pop-up needs at least one item");
  Next();
  b.data[lastFlags] = static_cast<std::uint8_t>(b.data[lastFlags] | endFlag);
  return true;
}

// The items of one level up to its END; the last one gets the end flag.
bool Parser::MenuLevel(Bytes& b, const Token& opened) {
  std::size_t lastFlags = 0;
  bool any = false;
  for (;;) {
    bool more = false;
    bool popup = false;
    if (!NextMenuItem(opened, more, popup)) return false;
    if (!more) break;
    any = true;
    lastFlags = b.data.size();
    if (!popup && IsWord(Peek(), "SEPARATOR")) {
      Next();
      b.U16(kSeparator);
      b.U16(0);
      b.Text("");
      continue;
    }
    std::string text;
    if (!QuotedText(text, "the item's text")) return false;
    std::uint16_t id = 0;
    if (!popup) {
      if (!ExpectPunct(",", "after the item's text") || !Word16(id, "a menu command id")) return false;
    }
    std::uint16_t flags = popup ? kPopup : 0;
    for (;;) {
      const bool comma = AcceptPunct(",");
      bool found = false;
      for (const auto& o : kItemOptions) {
        if (IsWord(Peek(), o.word)) {
          flags |= o.flag;
          found = true;
        }
      }
      if (found) {
        Next();
        continue;
      }
      if (comma) return diag_.Fail(Peek(), "unknown menu item option " + Spelling(Peek()));
      break;
    }
    b.U16(flags);
    if (!popup) b.U16(id);
    b.Text(text);
    if (popup) {
      const Token& inner = Peek();
      if (!ExpectBegin("for the pop-up's items")) return false;
      ++menuDepth_;
      const bool ok = MenuLevel(b, inner);
      --menuDepth_;
      if (!ok) return false;
    }
  }
  return EndMenuLevel(b, any, lastFlags, kEnd);
}

bool Parser::MenuExLevel(Bytes& b, const Token& opened) {
  std::size_t lastFlags = 0;
  bool any = false;
  for (;;) {
    bool more = false;
    bool popup = false;
    if (!NextMenuItem(opened, more, popup)) return false;
    if (!more) break;
    any = true;
    std::string text;
    // Optional fields after the text: id, type, state and (pop-ups) help id; any may be left empty.
    std::uint32_t fields[4] = {0, 0, 0, 0};
    if (!popup && IsWord(Peek(), "SEPARATOR")) {
      Next();
      fields[1] = kSeparatorType;
    } else {
      if (!QuotedText(text, "the item's text")) return false;
      const int count = popup ? 4 : 3;
      for (int i = 0; i < count && AcceptPunct(","); ++i) {
        if (IsPunct(Peek(), ",")) continue;
        Value v;
        if (!Number(v)) return false;
        fields[i] = v.value;
      }
    }
    b.AlignTo4();
    b.U32(fields[1]);
    b.U32(fields[2]);
    b.U32(fields[0]);
    lastFlags = b.data.size();
    b.U16(popup ? kExPopup : 0);
    b.Text(text);
    if (popup) {
      b.AlignTo4();
      b.U32(fields[3]);
      const Token& inner = Peek();
      if (!ExpectBegin("for the pop-up's items")) return false;
      ++menuDepth_;
      const bool ok = MenuExLevel(b, inner);
      --menuDepth_;
      if (!ok) return false;
    }
  }
  return EndMenuLevel(b, any, lastFlags, kExLast);
}

}  // namespace rc
