// The script preprocessor: #include, object-like #define, conditionals, comments.
// Headers (.h, .hh, .hpp, .c) contribute their directives only, as resource compilers treat them,
// so a header shared with C++ code may hold declarations beside its #defines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "token.h"

namespace rc {

class Preprocessor {
 public:
  Preprocessor(Diagnostics& diag, std::vector<std::string> includeDirs);

  void Define(const std::string& name, const std::string& body);

  // Reads the script and what it includes, appending the expanded tokens (no End token).
  bool Run(const std::string& path, std::vector<Token>& out);

  // Every file read, in the order first opened.
  const std::vector<std::string>& Dependencies() const { return dependencies_; }

 private:
  struct Macro {
    std::vector<Token> body;
    bool functionLike = false;
    std::string badBody;  // why the body could not be read, when it could not
  };
  struct Condition {
    bool parentActive;
    bool active;
    bool taken;
    bool elseSeen;
    int line;
  };

  bool ProcessFile(const std::string& path, int depth);
  bool Directive(const std::string& text, int file, int line, bool headerOnly, int depth,
                 std::vector<Condition>& conditions);
  bool Include(const std::string& rest, int file, int line, int depth);
  bool DefineFromDirective(const std::string& rest, int file, int line);
  bool EvalCondition(const std::string& rest, int file, int line, bool& result);
  bool Expand(const Token& t, std::vector<Token>& out, int depth);

  Diagnostics& diag_;
  std::vector<std::string> includeDirs_;
  std::map<std::string, Macro> macros_;
  std::vector<std::string> dependencies_;
  std::vector<Token>* out_ = nullptr;
};

}  // namespace rc
