// Key expressions over raw records.
#include "platform/components/kix3/keyexpr.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/file.h"

namespace {

double DayNumber(const BYTE* text) {
  char digits[9] = {};
  std::memcpy(digits, text, 8);
  for (int i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(digits[i]))) return 0;
  long v = std::atol(digits);
  long y = v / 10000, m = v / 100 % 100, d = v % 100;
  long a = (14 - m) / 12;
  long yy = y + 4800 - a;
  long mm = m + 12 * a - 3;
  const long day = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return static_cast<double>(day);
}

}  // namespace

SHORT ReadTableFields(HFILE dbf, std::vector<TableField>* fields) {
  BYTE head[32];
  if (_llseek(dbf, 0, FILE_BEGIN) != 0 || _lread(dbf, head, 32) != 32) return kEngineDamaged;
  WORD headerLength = ReadLE16(head + 8);
  WORD offset = 1;
  for (UINT at = 32; at + 32 <= headerLength; at += 32) {
    BYTE d[32];
    if (_lread(dbf, d, 32) != 32) return kEngineDamaged;
    if (d[0] == 0x0D) break;
    TableField f{};
    std::memcpy(f.name, d, 11);
    for (char& c : f.name)
      if (c == 0) break;
    f.type = static_cast<char>(d[11]);
    f.width = d[16];
    f.offset = offset;
    offset = static_cast<WORD>(offset + f.width);
    fields->push_back(f);
  }
  return 0;
}

// Binds "FIELD", "UPPER(FIELD)", "DTOS(FIELD)" terms joined by "+".
namespace {

// Strips "NAME(" and ")" around a term; the arguments after the first comma go to extra.
BOOL Strip(std::string* term, const char* name, std::vector<int>* extra) {
  size_t n = std::strlen(name);
  if (term->size() <= n + 1 || term->compare(0, n, name) != 0 || (*term)[n] != '(' || term->back() != ')')
    return FALSE;
  std::string inner = term->substr(n + 1, term->size() - n - 2);
  // The first comma outside inner parentheses ends the argument that is itself a term.
  size_t comma = std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < inner.size() && comma == std::string::npos; ++i) {
    if (inner[i] == '(') ++depth;
    if (inner[i] == ')') --depth;
    if (inner[i] == ',' && depth == 0) comma = i;
  }
  *term = inner.substr(0, comma);
  while (comma != std::string::npos) {
    size_t next = inner.find(',', comma + 1);
    std::string number =
        inner.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return FALSE;
    extra->push_back(std::atoi(number.c_str()));
    comma = next;
  }
  return TRUE;
}

// One term: a field, inside any of UPPER(), DTOS(), LEFT(f,n), SUBSTR(f,start[,n]), STR(f[,len[,dec]]).
BOOL BindTerm(std::string term, const std::vector<TableField>& fields, KeyTerm* t) {
  *t = KeyTerm{-1, FALSE, FALSE, kTermAsStored, 0, 0, 0};
  std::vector<int> extra;
  if (Strip(&term, "UPPER", &extra)) t->upper = TRUE;
  if (!extra.empty()) return FALSE;
  if (Strip(&term, "DTOS", &extra)) {
    t->dateText = TRUE;
  } else if (Strip(&term, "LEFT", &extra)) {
    if (extra.size() != 1) return FALSE;
    t->kind = kTermPart;
    t->count = static_cast<WORD>(extra[0]);
  } else if (Strip(&term, "SUBSTR", &extra)) {
    if (extra.empty() || extra.size() > 2 || extra[0] < 1) return FALSE;
    t->kind = kTermPart;
    t->start = static_cast<WORD>(extra[0] - 1);
    t->count = extra.size() == 2 ? static_cast<WORD>(extra[1]) : 0xFFFF;
  } else if (Strip(&term, "STR", &extra)) {
    if (extra.size() > 2) return FALSE;
    t->kind = kTermNumberText;
    t->count = static_cast<WORD>(extra.empty() ? 10 : extra[0]);
    t->decimals = static_cast<WORD>(extra.size() == 2 ? extra[1] : 0);
    if (t->count == 0 || t->count > 40 || t->decimals >= t->count) return FALSE;
  }
  if (!extra.empty() && t->kind == kTermAsStored) return FALSE;
  size_t arrow = term.find("->");
  if (arrow != std::string::npos) term = term.substr(arrow + 2);
  for (size_t i = 0; i < fields.size(); ++i) {
    char name[12] = {};
    std::memcpy(name, fields[i].name, 11);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (term == name) t->field = static_cast<int>(i);
  }
  if (t->field < 0) return FALSE;
  char type = fields[t->field].type;
  if (t->kind == kTermNumberText && type != 'N' && type != 'F') return FALSE;
  if (t->dateText && type != 'D') return FALSE;
  return TRUE;
}

}  // namespace

BOOL BindKeyExpression(const char* text, const std::vector<TableField>& fields, std::vector<KeyTerm>* terms) {
  std::string s;
  for (const char* p = text; *p; ++p)
    if (!std::isspace(static_cast<unsigned char>(*p)))
      s += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  size_t at = 0;
  while (at <= s.size()) {
    size_t plus = s.find('+', at);
    KeyTerm t;
    if (!BindTerm(s.substr(at, plus == std::string::npos ? std::string::npos : plus - at), fields, &t))
      return FALSE;
    terms->push_back(t);
    if (plus == std::string::npos) break;
    at = plus + 1;
  }
  return !terms->empty();
}

BOOL IsNumericKey(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields) {
  if (terms.size() != 1 || terms[0].upper || terms[0].dateText || terms[0].kind != kTermAsStored)
    return FALSE;
  char type = fields[terms[0].field].type;
  return type == 'N' || type == 'F' || type == 'D';
}

void CharacterKey(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields,
                  const BYTE* record, WORD length, std::vector<BYTE>* key) {
  key->clear();
  for (const KeyTerm& t : terms) {
    const TableField& f = fields[t.field];
    const BYTE* value = record + f.offset;
    std::string text(reinterpret_cast<const char*>(value), f.width);
    if (t.kind == kTermPart) {
      text = t.start < text.size() ? text.substr(t.start, t.count) : std::string();
      if (t.count != 0xFFFF) text.resize(t.count, ' ');
    } else if (t.kind == kTermNumberText) {
      // Right-aligned with the decimals asked for; stars when it does not fit, as dBASE shows it.
      char number[64];
      int n = std::snprintf(number, sizeof number, "%*.*f", t.count, t.decimals, std::atof(text.c_str()));
      text = n > t.count ? std::string(t.count, '*') : std::string(number);
    }
    for (char ch : text) {
      BYTE c = static_cast<BYTE>(ch);
      if (t.upper && c >= 'a' && c <= 'z') c = static_cast<BYTE>(c - 32);
      key->push_back(c);
    }
  }
  key->resize(length, ' ');
}

double NumericKeyValue(const std::vector<KeyTerm>& terms, const std::vector<TableField>& fields,
                       const BYTE* record) {
  const TableField& f = fields[terms[0].field];
  if (f.type == 'D') return DayNumber(record + f.offset);
  char text[40] = {};
  std::memcpy(text, record + f.offset, f.width < 39 ? f.width : 39);
  return std::atof(text);
}
