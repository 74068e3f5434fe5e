// ACCELERATORS statements: 8-byte entries, the last one flagged.
#include "parser.h"

namespace rc {

namespace {

constexpr std::uint16_t kTypeAccelerator = 9;
constexpr std::uint16_t kVirtKey = 0x01;
constexpr std::uint16_t kNoInvert = 0x02;
constexpr std::uint16_t kShift = 0x04;
constexpr std::uint16_t kControl = 0x08;
constexpr std::uint16_t kAlt = 0x10;
constexpr std::uint16_t kLast = 0x80;

}  // namespace

bool Parser::Accelerators(const Token& at, const NameOrId& name) {
  if (!ResourceOptions()) return false;
  const Token& opened = Peek();
  if (!ExpectBegin("for the accelerators")) return false;
  Bytes b;
  while (!IsBlockEnd(Peek())) {
    const Token& entry = Peek();
    if (entry.kind == TokenKind::End) return FailMissingEnd(opened);
    // The key: "^X" (control character), "x" (a character), or a number such as VK_F1.
    bool quoted = false;
    bool caret = false;
    std::uint32_t key = 0;
    if (entry.kind == TokenKind::String) {
      Next();
      quoted = true;
      const std::string& s = entry.text;
      if (s.size() == 2 && s[0] == '^') {
        const char c = Upper(s.substr(1))[0];
        if (c < 'A' || c > 'Z') return diag_.Fail(entry, "\"^\" must be followed by a letter");
        key = static_cast<std::uint32_t>(c - 'A' + 1);
        caret = true;
      } else if (s.size() == 1) {
        key = static_cast<unsigned char>(s[0]);
      } else {
        return diag_.Fail(entry, "an accelerator key must be one character or \"^\" and a letter");
      }
    } else {
      Value v;
      if (!Number(v)) return false;
      if (v.value > 0xFFFF) return diag_.Fail(entry, "an accelerator key must fit in 16 bits");
      key = v.value;
    }
    std::uint16_t command = 0;
    if (!ExpectPunct(",", "after the accelerator key") || !Word16(command, "the accelerator's command")) {
      return false;
    }
    std::uint16_t flags = 0;
    bool ascii = false;
    const char* const kOptions[] = {"VIRTKEY", "ASCII", "NOINVERT", "SHIFT", "CONTROL", "ALT"};
    const std::uint16_t kOptionFlags[] = {kVirtKey, 0, kNoInvert, kShift, kControl, kAlt};
    for (;;) {
      const bool comma = AcceptPunct(",");
      int option = -1;
      for (int i = 0; i < 6; ++i) {
        if (IsWord(Peek(), kOptions[i])) option = i;
      }
      if (option < 0) {
        if (comma) return diag_.Fail(Peek(), "unknown accelerator option " + Spelling(Peek()));
        break;
      }
      Next();
      if (option == 1) ascii = true;
      flags = static_cast<std::uint16_t>(flags | kOptionFlags[option]);
    }
    if (ascii && (flags & kVirtKey))
      return diag_.Fail(entry, "an accelerator cannot be both ASCII and VIRTKEY");
    if (caret && (flags & kVirtKey)) return diag_.Fail(entry, "\"^\" keys are characters, not VIRTKEY keys");
    if (quoted && (flags & kVirtKey)) key = static_cast<unsigned char>(Upper(std::string(1, char(key)))[0]);
    b.U16(flags);
    b.U16(key);
    b.U16(command);
    b.U16(0);
  }
  Next();
  if (b.data.empty()) return diag_.Fail(opened, "an accelerator table needs at least one entry");
  b.data[b.data.size() - 8] = static_cast<std::uint8_t>(b.data[b.data.size() - 8] | kLast);
  return Add(at, NumberName(kTypeAccelerator), name, b);
}

}  // namespace rc
