#include "parser.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "constants.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kTypeCursor = 1;
constexpr std::uint16_t kTypeBitmap = 2;
constexpr std::uint16_t kTypeIcon = 3;
constexpr std::uint16_t kTypeString = 6;
constexpr std::uint16_t kTypeFont = 8;
constexpr std::uint16_t kTypeRcdata = 10;

const char* const kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "FIXED",  "MOVEABLE", "DISCARDABLE",
                                      "PURE",    "IMPURE",     "SHARED", "NONSHARED"};

}  // namespace

std::string Spelling(const Token& t) {
  switch (t.kind) {
    case TokenKind::End:
      return "the end of the input";
    case TokenKind::String:
      return "a string";
    case TokenKind::Number:
      return "'" + std::to_string(t.value) + "'";
    default:
      return "'" + t.text + "'";
  }
}

NameOrId NumberName(std::uint16_t id) {
  NameOrId n;
  n.isNumber = true;
  n.id = id;
  return n;
}

NameOrId TextName(const std::string& text) {
  NameOrId n;
  n.text = text;
  return n;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

Parser::Parser(const std::vector<Token>& tokens, Diagnostics& diag, ResourceSet& out,
               std::vector<std::string>& dependencies)
    : t_(tokens), diag_(diag), out_(out), dependencies_(dependencies), constants_(LookupConstant) {}

const Token& Parser::Peek(std::size_t ahead) const {
  const std::size_t i = pos_ + ahead;
  return i < t_.size() ? t_[i] : t_.back();
}

const Token& Parser::Next() {
  const Token& t = Peek();
  if (pos_ < t_.size() - 1) ++pos_;
  return t;
}

bool Parser::IsWord(const Token& t, const char* word) const {
  return t.kind == TokenKind::Identifier && Upper(t.text) == word;
}

bool Parser::IsPunct(const Token& t, const char* p) const {
  return t.kind == TokenKind::Punct && t.text == p;
}

bool Parser::AcceptPunct(const char* p) {
  if (!IsPunct(Peek(), p)) return false;
  Next();
  return true;
}

bool Parser::ExpectPunct(const char* p, const char* what) {
  if (AcceptPunct(p)) return true;
  return diag_.Fail(Peek(), std::string("expected '") + p + "' " + what + ", found " + Spelling(Peek()));
}

bool Parser::IsBlockEnd(const Token& t) const {
  return IsWord(t, "END") || IsPunct(t, "}");
}

bool Parser::ExpectBegin(const char* what) {
  if (IsWord(Peek(), "BEGIN") || IsPunct(Peek(), "{")) {
    Next();
    return true;
  }
  return diag_.Fail(Peek(), std::string("expected BEGIN ") + what + ", found " + Spelling(Peek()));
}

bool Parser::FailMissingEnd(const Token& opened) {
  return diag_.Fail(Peek(), "missing END for the block begun at line " + std::to_string(opened.line));
}

bool Parser::Number(Value& v) {
  return EvalExpression(t_, pos_, diag_, constants_, v);
}

bool Parser::Word16(std::uint16_t& v, const char* what) {
  const Token& at = Peek();
  Value value;
  if (!Number(value)) return false;
  const auto s = static_cast<std::int32_t>(value.value);
  if (s < -32768 || (s > 0xFFFF)) return diag_.Fail(at, std::string(what) + " does not fit in 16 bits");
  v = static_cast<std::uint16_t>(value.value);
  return true;
}

// Terms joined by '|'; a term "NOT x" clears x's bits from what the terms before it (and the base) set.
bool Parser::Style(std::uint32_t base, std::uint32_t& style) {
  style = base;
  do {
    const bool clear = IsWord(Peek(), "NOT");
    if (clear) Next();
    Value v;
    if (!EvalExpression(t_, pos_, diag_, constants_, v, ExprLevel::AboveBitOr)) return false;
    style = clear ? (style & ~v.value) : (style | v.value);
  } while (AcceptPunct("|"));
  return true;
}

// A number, or an identifier or quoted text taken as an upper-case name.
bool Parser::ResourceName(NameOrId& name) {
  const Token& t = Peek();
  if (t.kind == TokenKind::Identifier) {
    name = TextName(Upper(Next().text));
    return true;
  }
  if (t.kind == TokenKind::String) {
    if (t.text.empty()) return diag_.Fail(t, "a resource name cannot be empty");
    name = TextName(Upper(Next().text));
    return true;
  }
  if (t.kind == TokenKind::Number || IsPunct(t, "(") || IsPunct(t, "-")) {
    std::uint16_t id = 0;
    if (!Word16(id, "the resource id")) return false;
    name = NumberName(id);
    return true;
  }
  return diag_.Fail(t, "expected a resource name or number, found " + Spelling(t));
}

bool Parser::QuotedText(std::string& text, const char* what) {
  if (Peek().kind != TokenKind::String) {
    return diag_.Fail(Peek(),
                      std::string("expected ") + what + " in double quotes, found " + Spelling(Peek()));
  }
  text = Next().text;
  return true;
}

void Parser::SkipMemoryOptions() {
  for (;;) {
    bool found = false;
    for (const char* o : kMemoryOptions) found = found || IsWord(Peek(), o);
    if (!found) return;
    Next();
  }
}

// LANGUAGE, VERSION and CHARACTERISTICS carry nothing the compiled tables keep.
bool Parser::CommonOption(bool& handled) {
  handled = true;
  Value v;
  if (IsWord(Peek(), "LANGUAGE")) {
    Next();
    return Number(v) && ExpectPunct(",", "between the language and sublanguage") && Number(v);
  }
  if (IsWord(Peek(), "VERSION") || IsWord(Peek(), "CHARACTERISTICS")) {
    Next();
    return Number(v);
  }
  handled = false;
  return true;
}

// Memory options, LANGUAGE, VERSION and CHARACTERISTICS in any order, before a statement's body.
bool Parser::ResourceOptions() {
  for (;;) {
    SkipMemoryOptions();
    bool handled = false;
    if (!CommonOption(handled)) return false;
    if (!handled) return true;
  }
}

bool Parser::Run() {
  while (Peek().kind != TokenKind::End) {
    if (!Statement()) return false;
  }
  return true;
}

bool Parser::Add(const Token& at, NameOrId type, NameOrId name, Bytes& bytes) {
  Resource r;
  r.type = std::move(type);
  r.name = std::move(name);
  r.bytes = std::move(bytes.data);
  return out_.Add(std::move(r), at, diag_);
}

bool Parser::Statement() {
  const Token& at = Peek();
  if (IsWord(at, "STRINGTABLE")) {
    Next();
    return StringTable(at);
  }
  bool handled = false;
  if (!CommonOption(handled)) return false;
  if (handled) return true;

  NameOrId name;
  if (!ResourceName(name)) return false;
  const Token& typeToken = Next();
  if (typeToken.kind == TokenKind::Number) {
    if (typeToken.value > 0xFFFF) return diag_.Fail(typeToken, "a resource type number must fit in 16 bits");
    return Data(at, NumberName(static_cast<std::uint16_t>(typeToken.value)), name);
  }
  if (typeToken.kind != TokenKind::Identifier) {
    return diag_.Fail(typeToken,
                      "expected a resource type after " + Describe(name) + ", found " + Spelling(typeToken));
  }
  const std::string type = Upper(typeToken.text);
  if (type == "DIALOG" || type == "DIALOGEX") return Dialog(at, name, type == "DIALOGEX");
  if (type == "MENU" || type == "MENUEX") return Menu(at, name, type == "MENUEX");
  if (type == "ACCELERATORS") return Accelerators(at, name);
  if (type == "RCDATA") return Data(at, NumberName(kTypeRcdata), name);
  if (type == "BITMAP" || type == "ICON" || type == "CURSOR" || type == "FONT") {
    const std::uint16_t id = type == "BITMAP"   ? kTypeBitmap
                             : type == "ICON"   ? kTypeIcon
                             : type == "CURSOR" ? kTypeCursor
                                                : kTypeFont;
    SkipMemoryOptions();
    const Token& file = Peek();
    if (file.kind != TokenKind::String) {
      return diag_.Fail(file, type + " needs a file name in double quotes, found " + Spelling(file));
    }
    Next();
    return FileData(at, file, NumberName(id), name);
  }
  if (type == "VERSIONINFO" || type == "DLGINIT" || type == "TOOLBAR" || type == "MESSAGETABLE" ||
      type == "HTML" || type == "DESIGNINFO") {
    return diag_.Fail(typeToken, type + " resources are not supported");
  }
  return Data(at, TextName(type), name);
}

bool Parser::StringTable(const Token& at) {
  if (!ResourceOptions()) return false;
  const Token& opened = Peek();
  if (!ExpectBegin("after STRINGTABLE")) return false;
  while (!IsBlockEnd(Peek())) {
    if (Peek().kind == TokenKind::End) return FailMissingEnd(opened);
    const Token& entry = Peek();
    std::uint16_t id = 0;
    if (!Word16(id, "a string id")) return false;
    AcceptPunct(",");
    if (Peek().kind != TokenKind::String) {
      return diag_.Fail(Peek(),
                        "expected the text of string " + std::to_string(id) + ", found " + Spelling(Peek()));
    }
    Bytes b;
    while (Peek().kind == TokenKind::String) b.Raw(Next().text);  // adjacent texts join
    if (!Add(entry, NumberName(kTypeString), NumberName(id), b)) return false;
  }
  Next();
  (void)at;
  return true;
}

bool Parser::Data(const Token& at, const NameOrId& type, const NameOrId& name) {
  if (!ResourceOptions()) return false;
  if (Peek().kind == TokenKind::String) {
    const Token& file = Next();
    return FileData(at, file, type, name);
  }
  const Token& opened = Peek();
  if (!ExpectBegin("or a file name for the data")) return false;
  Bytes b;
  while (!IsBlockEnd(Peek())) {
    if (Peek().kind == TokenKind::End) return FailMissingEnd(opened);
    if (Peek().kind == TokenKind::String) {
      b.Raw(Next().text);
    } else {
      const Token& item = Peek();
      Value v;
      if (!Number(v)) return false;
      if (v.isLong) {
        b.U32(v.value);
      } else {
        const auto s = static_cast<std::int32_t>(v.value);
        if (s < -32768 || s > 0xFFFF) {
          return diag_.Fail(item, "a data word must fit in 16 bits (write the number with L for 32 bits)");
        }
        b.U16(v.value);
      }
    }
    if (!AcceptPunct(",") && !IsBlockEnd(Peek()) && Peek().kind != TokenKind::String) {
      return diag_.Fail(Peek(), "expected ',' between data items, found " + Spelling(Peek()));
    }
  }
  Next();
  return Add(at, type, name, b);
}

// The file's bytes as they are; the name is taken relative to the script that gives it.
bool Parser::FileData(const Token& at, const Token& fileToken, const NameOrId& type, const NameOrId& name) {
  fs::path path(fileToken.text);
  if (path.is_relative()) path = fs::path(diag_.FileName(fileToken.file)).parent_path() / path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return diag_.Fail(fileToken, "cannot open '" + path.string() + "'");
  std::ostringstream s;
  s << in.rdbuf();
  dependencies_.push_back(path.lexically_normal().string());
  Bytes b;
  b.Raw(s.str());
  return Add(at, type, name, b);
}

}  // namespace rc
