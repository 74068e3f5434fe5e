// The statement parser: turns a preprocessed script's tokens into compiled resources.
// One member function per statement kind; dialogs, menus and accelerators have files of their own.
#pragma once

#include <string>
#include <vector>

#include "expr.h"
#include "resources.h"
#include "token.h"

namespace rc {

struct DialogWriter;

class Parser {
 public:
  // tokens ends with an End token. Files named by statements are added to dependencies.
  Parser(const std::vector<Token>& tokens, Diagnostics& diag, ResourceSet& out,
         std::vector<std::string>& dependencies);
  bool Run();

 private:
  // Token helpers.
  const Token& Peek(std::size_t ahead = 0) const;
  const Token& Next();
  bool IsWord(const Token& t, const char* word) const;
  bool IsPunct(const Token& t, const char* p) const;
  bool AcceptPunct(const char* p);
  bool ExpectPunct(const char* p, const char* what);
  bool IsBlockEnd(const Token& t) const;
  bool ExpectBegin(const char* what);
  bool FailMissingEnd(const Token& opened);

  // Values.
  bool Number(Value& v);
  bool Word16(std::uint16_t& v, const char* what);
  bool Style(std::uint32_t base, std::uint32_t& style);
  bool ResourceName(NameOrId& name);
  bool QuotedText(std::string& text, const char* what);
  void SkipMemoryOptions();
  bool CommonOption(bool& handled);
  bool ResourceOptions();

  // Statements.
  bool Statement();
  bool StringTable(const Token& at);
  bool Data(const Token& at, const NameOrId& type, const NameOrId& name);
  bool FileData(const Token& at, const Token& fileToken, const NameOrId& type, const NameOrId& name);
  bool Dialog(const Token& at, const NameOrId& name, bool extended);
  bool DialogControl(bool extended, std::uint16_t& count, DialogWriter& w);
  bool Menu(const Token& at, const NameOrId& name, bool extended);
  bool MenuLevel(Bytes& b, const Token& opened);
  bool MenuExLevel(Bytes& b, const Token& opened);
  bool NextMenuItem(const Token& opened, bool& more, bool& popup);
  bool EndMenuLevel(Bytes& b, bool any, std::size_t lastFlags, std::uint8_t endFlag);
  bool Accelerators(const Token& at, const NameOrId& name);
  bool Add(const Token& at, NameOrId type, NameOrId name, Bytes& bytes);

  const std::vector<Token>& t_;
  std::size_t pos_ = 0;
  Diagnostics& diag_;
  ResourceSet& out_;
  std::vector<std::string>& dependencies_;
  IdentResolver constants_;
  int menuDepth_ = 0;
};

NameOrId NumberName(std::uint16_t id);
NameOrId TextName(const std::string& text);
std::string Upper(std::string s);
// How a token reads in a message.
std::string Spelling(const Token& t);

}  // namespace rc
