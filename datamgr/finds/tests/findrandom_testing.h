// Random finds over the evaluation tests' ITEMS rows: rows of names, amounts, dates, booleans and
// memos (about one value in ten blank) and finds made at random from the find grammar (operators,
// ranges, "&" and or, begins-with, wildcards, sounds-like, "!", several requests), with words in
// mixed letter case; the texts a user types for them, and the condition set the find parser makes of
// those texts.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "datamgr/finds/findparser.h"
#include "findevaluation_testing.h"

namespace findrandomtest {

using namespace evaltest;

inline const char* const kWords[] = {"Smith",  "Smyth",  "Smithson", "Jones", "Johns", "Johnson",
                                     "Robert", "Rupert", "Lee",      "Leigh", "Ash",   "Ashby",
                                     "Birch",  "Burch",  "cedar",    "Cedric"};

inline std::string RandomCase(std::string s, std::mt19937& g) {
  for (char& c : s) {
    const unsigned roll = g() % 4;
    if (roll == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (roll == 1) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

inline std::string Word(std::mt19937& g) {
  return kWords[g() % std::size(kWords)];
}

inline bool Blank(std::mt19937& g) {
  return g() % 10 == 0;
}

inline std::vector<Row> MakeRows(DWORD count) {
  std::mt19937 g(4711);
  std::vector<Row> rows(count);
  for (Row& r : rows) {
    if (!Blank(g)) r.name = RandomCase(Word(g), g) + (g() % 3 == 0 ? RandomCase(Word(g), g) : "");
    if (!Blank(g)) r.amount = static_cast<double>(static_cast<int>(g() % 401) - 200) / 4;
    if (!Blank(g)) r.due = TODATE(2000, 1, 1) + static_cast<LONG>(g() % 3650);
    if (!Blank(g)) r.paid = g() % 2 == 0;
    if (!Blank(g)) {
      std::string note;
      const unsigned words = g() % 200 == 0 ? 5000 : 1 + g() % 8;
      for (unsigned i = 0; i < words; ++i) note += RandomCase(Word(g), g);
      r.note = note;
    }
  }
  return rows;
}

inline bool IsText(WORD field) {
  return field == kName || field == kNote;
}

// Random operands near the data.
inline Value RandomValue(WORD field, std::mt19937& g) {
  switch (field) {
    case kAmount:
      return Num(static_cast<double>(static_cast<int>(g() % 441) - 220) / 4);
    case kDue:
      return Day(TODATE(2000, 1, 1) + static_cast<LONG>(g() % 3700) - 20);
    case kPaid:
      return Bool(g() % 2 == 0);
    case kNote:
      return MemoText(RandomCase(Word(g), g));
    default: {
      std::string w = RandomCase(Word(g), g);
      if (g() % 3 == 0) w += RandomCase(Word(g), g);
      return Txt(w);
    }
  }
}

inline Value TextValue(WORD field, std::string s) {
  return field == kNote ? MemoText(std::move(s)) : Txt(std::move(s));
}

// A wildcard pattern from a word: some letters replaced by ?, a * at a random place, now and then a
// literal % or _ that must not act as SQL's wildcards.
inline std::string RandomPattern(std::mt19937& g) {
  std::string w = RandomCase(Word(g), g);
  for (char& c : w)
    if (g() % 6 == 0) c = '?';
  const size_t at = g() % (w.size() + 1);
  w.insert(at, g() % 4 == 0 ? "*%" : g() % 4 == 0 ? "_*" : "*");
  if (g() % 2 == 0) w = "*" + w;
  return w;
}

inline Cond RandomCondition(WORD field, std::mt19937& g) {
  const bool text = IsText(field);
  const unsigned kinds = text ? 13 : 9;
  const unsigned kind = g() % kinds;
  Cond c{kConditionEqual, field, RandomValue(field, g)};
  switch (kind) {
    case 0:
      c.type = kConditionAtLeast;
      break;
    case 1:
      c.type = kConditionGreater;
      break;
    case 2:
      c.type = kConditionAtMost;
      break;
    case 3:
      c.type = kConditionLess;
      break;
    case 4:
      c.type = kConditionNotEqual;
      break;
    case 5: {
      c.type = kConditionRange;
      c.second = RandomValue(field, g);
      break;
    }
    case 6:
      c.first = BlankOf(c.first.kind);
      c.type = g() % 2 ? kConditionEqual : kConditionNotEqual;
      break;
    case 7:
      c.type = kConditionEqual;
      break;
    case 9:
    case 10: {
      c.type = kConditionBeginsWith;
      std::string w = RandomCase(Word(g), g);
      c.first = TextValue(field, w.substr(0, 1 + g() % w.size()));
      break;
    }
    case 11:
      c.type = kConditionPattern;
      c.first = TextValue(field, RandomPattern(g));
      break;
    case 12:
      c.type = kConditionSoundsLike;
      break;
    default:
      break;
  }
  // "!" on the comparisons of texts; patterns and sounds-like know no case.
  if (text && c.type != kConditionPattern && c.type != kConditionSoundsLike && g() % 4 == 0) c.caseFlag = 1;
  return c;
}

inline Find RandomFind(std::mt19937& g) {
  Find find(1 + g() % 3);
  for (Request& r : find) {
    std::vector<WORD> fields = {kName, kAmount, kDue, kPaid, kNote};
    std::shuffle(fields.begin(), fields.end(), g);
    fields.resize(1 + g() % 3);
    std::sort(fields.begin(), fields.end());
    for (WORD f : fields) {
      FieldGroup group(1 + g() % 3);
      for (Alternative& a : group) {
        a.resize(1 + (g() % 4 == 0 ? 1 : 0));
        for (Cond& c : a) c = RandomCondition(f, g);
      }
      r.push_back(group);
    }
  }
  return find;
}

// The row for a failure message.
inline std::string DescribeRow(const Row& r, DWORD i) {
  return "row " + std::to_string(i) + " (name " + r.name.value_or("(blank)") + ", amount " +
         (r.amount ? std::to_string(*r.amount) : "blank") + ", due " +
         (r.due ? std::to_string(*r.due) : "blank") + ", paid " +
         (r.paid ? std::to_string(*r.paid) : "blank") + ", note " +
         (r.note ? r.note->substr(0, 40) : "blank") + ")";
}

inline const char* Column(WORD field) {
  static const char* names[] = {"", "name", "amount", "due", "paid", "note"};
  return names[field];
}

// The operand as typed: numbers and dates in the settings' forms (period, M/d/yyyy), booleans as
// their words, texts as they are.
inline std::string Typed(const Value& v) {
  switch (v.kind) {
    case kOperandNumber: {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%g", v.number);
      return buffer;
    }
    case kOperandDate: {
      WORD y = 0, m = 0, d = 0;
      CONVDATE(v.day, &y, &m, &d);
      return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
    }
    case kOperandBoolean:
      return v.flag ? "Yes" : "No";
    default:
      return v.text;
  }
}

// What a user types for the condition.
inline std::string Typed(const Cond& c) {
  std::string text = c.caseFlag ? "!" : "";
  if (c.first.blank) return text + (c.type == kConditionEqual ? "=" : "<>");
  switch (c.type) {
    case kConditionAtLeast:
      return text + ">=" + Typed(c.first);
    case kConditionGreater:
      return text + ">" + Typed(c.first);
    case kConditionAtMost:
      return text + "<=" + Typed(c.first);
    case kConditionLess:
      return text + "<" + Typed(c.first);
    case kConditionEqual:
      return text + "=" + Typed(c.first);
    case kConditionNotEqual:
      return text + "<>" + Typed(c.first);
    case kConditionRange:
      return text + Typed(c.first) + "..." + Typed(c.second);
    case kConditionSoundsLike:
      return text + "~" + Typed(c.first);
    default:  // begins with and patterns: the plain text
      return text + Typed(c.first);
  }
}

// The field's text: alternatives by the list separator, conditions of one by "&".
inline std::string Typed(const FieldGroup& group) {
  std::string text;
  for (const Alternative& a : group) {
    if (!text.empty()) text += ",";
    for (size_t k = 0; k < a.size(); ++k) text += (k ? "&" : "") + Typed(a[k]);
  }
  return text;
}

// The find as the parser builds it from the typed texts: fields linked 2, the block's end 129.
inline bool ParseFind(const Find& find, SetBuilder* set, std::string* typed) {
  int last = -1;
  for (size_t r = 0; r < find.size(); ++r) {
    *typed += r ? " | " : "";
    for (size_t g = 0; g < find[r].size(); ++g) {
      const std::string text = Typed(find[r][g]);
      *typed += (g ? "; " : "") + std::string(Column(find[r][g][0][0].field)) + ": " + text;
      if (last >= 0 && g > 0) set->Link(static_cast<WORD>(last), kLinkNextField);
      WORD first = 0;
      const int status = ParseFindText(set->handleAddress(), text.c_str(),
                                       MakeFieldId(1, find[r][g][0][0].field), static_cast<WORD>(r), &first);
      if (status != 0) {
        ADD_FAILURE() << "status " << status << " for " << text;
        return false;
      }
      const auto* base = static_cast<const BYTE*>(GlobalLock(set->handle()));
      last = ConditionCount(base) - 1;
      GlobalUnlock(set->handle());
    }
  }
  if (last < 0) return false;
  set->Link(static_cast<WORD>(last), kLinkEndOfTable);
  return true;
}

}  // namespace findrandomtest
