#include "preprocess.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "expr.h"
#include "lexer.h"

namespace rc {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpandDepth = 64;

// The system headers scripts include for constants this compiler already knows.
const char* const kSystemHeaders[] = {"windows.h",  "winres.h", "winresrc.h", "afxres.h", "winuser.h",
                                      "commctrl.h", "dlgs.h",   "winver.h",   "winnt.h",  "windef.h"};

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool IsHeaderName(const std::string& path) {
  const std::string ext = Lower(fs::path(path).extension().string());
  return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c";
}

// Splits off the leading identifier of a directive's text.
std::string TakeWord(const std::string& text, std::size_t& i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  return text.substr(start, i - start);
}

}  // namespace

Preprocessor::Preprocessor(Diagnostics& diag, std::vector<std::string> includeDirs)
    : diag_(diag), includeDirs_(std::move(includeDirs)) {}

void Preprocessor::Define(const std::string& name, const std::string& body) {
  Macro m;
  bool inComment = false;
  std::string error;
  if (!LexLine(body, -1, 0, inComment, m.body, error)) m.badBody = error;
  macros_[name] = std::move(m);
}

bool Preprocessor::Run(const std::string& path, std::vector<Token>& out) {
  out_ = &out;
  return ProcessFile(path, 0);
}

bool Preprocessor::ProcessFile(const std::string& path, int depth) {
  std::string text;
  if (!ReadFile(path, text)) return diag_.FailNoPlace("cannot open '" + path + "'");
  dependencies_.push_back(path);
  const int file = diag_.AddFile(path);
  const bool headerOnly = IsHeaderName(path);

  std::vector<Condition> conditions;
  bool inComment = false;
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    // One logical line: physical lines joined where a line ends in a backslash.
    std::string line;
    const int firstLine = lineNo + 1;
    for (;;) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string piece = text.substr(pos, end - pos);
      pos = end + 1;
      ++lineNo;
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      if (!piece.empty() && piece.back() == '\\' && pos < text.size()) {
        piece.pop_back();
        line += piece;
        continue;
      }
      line += piece;
      break;
    }
    const bool active = conditions.empty() || conditions.back().active;
    const std::string trimmed = Trim(line);
    if (!inComment && !trimmed.empty() && trimmed[0] == '#') {
      if (!Directive(trimmed.substr(1), file, firstLine, headerOnly, depth, conditions)) return false;
      continue;
    }
    if (!active || headerOnly) {
      SkipLine(line, inComment);
      continue;
    }
    std::vector<Token> tokens;
    std::string error;
    if (!LexLine(line, file, firstLine, inComment, tokens, error)) return diag_.Fail(file, firstLine, error);
    for (const Token& t : tokens) {
      if (!Expand(t, *out_, 0)) return false;
    }
  }
  if (!conditions.empty()) return diag_.Fail(file, conditions.back().line, "#if without #endif");
  return true;
}

bool Preprocessor::Expand(const Token& t, std::vector<Token>& out, int depth) {
  if (t.kind != TokenKind::Identifier) {
    out.push_back(t);
    return true;
  }
  auto it = macros_.find(t.text);
  if (it == macros_.end()) {
    out.push_back(t);
    return true;
  }
  const Macro& m = it->second;
  if (m.functionLike)
    return diag_.Fail(t, "macro '" + t.text + "' takes arguments, which scripts cannot use");
  if (!m.badBody.empty()) return diag_.Fail(t, "macro '" + t.text + "' cannot be used: " + m.badBody);
  if (depth > kMaxExpandDepth) return diag_.Fail(t, "macro '" + t.text + "' expands without end");
  for (Token b : m.body) {
    b.file = t.file;
    b.line = t.line;
    if (!Expand(b, out, depth + 1)) return false;
  }
  return true;
}

bool Preprocessor::Directive(const std::string& text, int file, int line, bool headerOnly, int depth,
                             std::vector<Condition>& conditions) {
  std::size_t i = 0;
  const std::string name = TakeWord(text, i);
  const std::string rest = text.substr(i);
  const bool active = conditions.empty() || conditions.back().active;

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool result = false;
    if (active) {
      if (name == "if") {
        if (!EvalCondition(rest, file, line, result)) return false;
      } else {
        std::size_t j = 0;
        const std::string macro = TakeWord(rest, j);
        if (macro.empty()) return diag_.Fail(file, line, "#" + name + " needs a name");
        result = macros_.count(macro) != 0;
        if (name == "ifndef") result = !result;
      }
    }
    conditions.push_back(Condition{active, active && result, active && result, false, line});
    return true;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions.empty()) return diag_.Fail(file, line, "#" + name + " without #if");
    Condition& c = conditions.back();
    if (name == "endif") {
      conditions.pop_back();
      return true;
    }
    if (c.elseSeen) return diag_.Fail(file, line, "#" + name + " after #else");
    if (name == "else") {
      c.elseSeen = true;
      c.active = c.parentActive && !c.taken;
      c.taken = c.taken || c.active;
      return true;
    }
    bool result = false;
    if (c.parentActive && !c.taken && !EvalCondition(rest, file, line, result)) return false;
    c.active = c.parentActive && !c.taken && result;
    c.taken = c.taken || c.active;
    return true;
  }
  if (!active) return true;
  if (name == "include") return Include(rest, file, line, depth);
  if (name == "define") return DefineFromDirective(rest, file, line);
  if (name == "undef") {
    std::size_t j = 0;
    macros_.erase(TakeWord(rest, j));
    return true;
  }
  if (name == "pragma" || name == "line" || name.empty()) return true;
  if (name == "error") return diag_.Fail(file, line, "#error" + rest);
  if (headerOnly) return true;  // a compiler's own directive in a shared header
  return diag_.Fail(file, line, "unknown directive '#" + name + "'");
}

bool Preprocessor::Include(const std::string& rest, int file, int line, int depth) {
  const std::string spec = Trim(rest);
  if (spec.size() < 2) return diag_.Fail(file, line, "#include needs a file name");
  const char close = spec[0] == '"' ? '"' : spec[0] == '<' ? '>' : '\0';
  const std::size_t end = close ? spec.find(close, 1) : std::string::npos;
  if (end == std::string::npos) return diag_.Fail(file, line, "bad #include: expected \"file\" or <file>");
  const std::string name = spec.substr(1, end - 1);
  if (depth >= kMaxIncludeDepth) return diag_.Fail(file, line, "includes nested too deeply");

  std::vector<fs::path> candidates;
  if (close == '"') candidates.push_back(fs::path(diag_.FileName(file)).parent_path() / name);
  for (const std::string& dir : includeDirs_) candidates.push_back(fs::path(dir) / name);
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return ProcessFile(p.lexically_normal().string(), depth + 1);
  }
  for (const char* system : kSystemHeaders) {
    if (Lower(fs::path(name).filename().string()) == system) return true;
  }
  return diag_.Fail(file, line, "cannot open include file '" + name + "'");
}

bool Preprocessor::DefineFromDirective(const std::string& rest, int file, int line) {
  std::size_t i = 0;
  const std::string name = TakeWord(rest, i);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
    return diag_.Fail(file, line, "#define needs a name");
  }
  if (i < rest.size() && rest[i] == '(') {
    Macro m;
    m.functionLike = true;
    macros_[name] = std::move(m);
    return true;
  }
  Macro m;
  bool inComment = false;
  std::string error;
  if (!LexLine(rest.substr(i), file, line, inComment, m.body, error)) m.badBody = error;
  macros_[name] = std::move(m);
  return true;
}

bool Preprocessor::EvalCondition(const std::string& rest, int file, int line, bool& result) {
  std::vector<Token> raw;
  bool inComment = false;
  std::string error;
  if (!LexLine(rest, file, line, inComment, raw, error)) return diag_.Fail(file, line, error);
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k].kind == TokenKind::Identifier && raw[k].text == "defined") {
      std::size_t j = k + 1;
      const bool paren = j < raw.size() && raw[j].text == "(";
      if (paren) ++j;
      if (j >= raw.size() || raw[j].kind != TokenKind::Identifier) {
        return diag_.Fail(file, line, "'defined' needs a name");
      }
      Token t = raw[j];
      t.kind = TokenKind::Number;
      t.value = macros_.count(raw[j].text) ? 1 : 0;
      tokens.push_back(t);
      k = j;
      if (paren) {
        if (k + 1 >= raw.size() || raw[k + 1].text != ")") return diag_.Fail(file, line, "expected ')'");
        ++k;
      }
      continue;
    }
    if (!Expand(raw[k], tokens, 0)) return false;
  }
  if (tokens.empty()) return diag_.Fail(file, line, "#if needs an expression");
  Token end;
  end.file = file;
  end.line = line;
  tokens.push_back(end);
  std::size_t pos = 0;
  Value v;
  // Names left after expansion count as 0, as in C.
  const IdentResolver zero = [](const std::string&, std::uint32_t& value) {
    value = 0;
    return true;
  };
  if (!EvalExpression(tokens, pos, diag_, zero, v)) return false;
  if (tokens[pos].kind != TokenKind::End)
    return diag_.Fail(tokens[pos], "unexpected '" + tokens[pos].text + "'");
  result = v.value != 0;
  return true;
}

}  // namespace rc
