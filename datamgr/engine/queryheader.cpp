#include "datamgr/engine/queryheader.h"

#include <cstring>

#include "datamgr/engine/connections.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel/codepage.h"
#include "kernel/file.h"

namespace {

constexpr int kEnd = -1;
constexpr UINT kReadBlock = 512;
constexpr int kValueSize = 256;

bool IsLetterOrDigit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The file's bytes, 512 at a time, with the count of the bytes taken; a zero byte ends the file.
class HeaderSource {
 public:
  HeaderSource(HFILE file, DWORD start) : file_(file), offset_(start) {}

  int Peek() {
    if (ended_) return kEnd;
    if (next_ == length_) {
      const UINT got = _lread(file_, block_, kReadBlock);
      if (got == static_cast<UINT>(HFILE_ERROR)) failed_ = true;
      if (got == 0 || failed_) {
        ended_ = true;
        return kEnd;
      }
      length_ = got;
      next_ = 0;
    }
    if (block_[next_] == 0) {
      ended_ = true;
      return kEnd;
    }
    return block_[next_];
  }
  void Take() {
    ++next_;
    ++offset_;
  }
  DWORD Offset() const { return offset_; }
  bool Failed() const { return failed_; }
  // Nothing of the file stays in the buffer: it may have held a password.
  ~HeaderSource() { WipeSecret(reinterpret_cast<char*>(block_), sizeof block_); }
  HeaderSource(const HeaderSource&) = delete;
  HeaderSource& operator=(const HeaderSource&) = delete;

 private:
  HFILE file_;
  BYTE block_[kReadBlock] = {};
  UINT length_ = 0;
  UINT next_ = 0;
  DWORD offset_;
  bool ended_ = false;
  bool failed_ = false;
};

struct HeaderLine {
  char keyword[kQueryKeywordLength + 1] = {};
  char value[kValueSize] = {};
  DWORD keywordOffset = 0;
  bool endOfFile = false;
  ~HeaderLine() { WipeSecret(value, sizeof value); }
};

void ReadHeaderLine(HeaderSource* source, HeaderLine* line) {
  int c;
  while ((c = source->Peek()) != kEnd && !IsLetterOrDigit(c)) source->Take();
  if (c == kEnd) {
    line->endOfFile = true;
    return;
  }
  line->keywordOffset = source->Offset();
  int length = 0;
  for (; (c = source->Peek()) != kEnd && IsLetterOrDigit(c); source->Take()) {
    if (length < kQueryKeywordLength) line->keyword[length++] = static_cast<char>(c);
  }
  if (lstrcmpi(line->keyword, "SELECT") == 0) return;
  while ((c = source->Peek()) != kEnd && !IsLetterOrDigit(c) && c >= ' ' && c != '"') source->Take();
  length = 0;
  auto keep = [&](int ch) {
    if (length < kValueSize - 1) line->value[length++] = static_cast<char>(ch);
  };
  if (c == '"') {
    source->Take();
    for (; (c = source->Peek()) != kEnd && c >= ' ' && c != '"'; source->Take()) keep(c);
    if (c == '"') source->Take();
  } else {
    for (; (c = source->Peek()) != kEnd && c >= ' '; source->Take()) keep(c);
    while (length > 0 && (line->value[length - 1] == ' ' || line->value[length - 1] == '\t')) --length;
  }
  line->value[length] = '\0';
  while ((c = source->Peek()) != kEnd && c != '\n' && c != '\r') source->Take();
  line->endOfFile = c == kEnd;
}

bool IsOneOf(LPCSTR keyword, std::initializer_list<LPCSTR> names) {
  for (LPCSTR name : names) {
    if (lstrcmpi(keyword, name) == 0) return true;
  }
  return false;
}

void Keep(char* target, int kept, LPCSTR value) {
  lstrcpyn(target, value, kept + 1);
}

int FindTypeByDisplayName(LPCSTR name) {
  for (int i = 0; i < GetDatabaseTypeCount(); ++i) {
    const DatabaseType* type = GetDatabaseType(i);
    if (type != nullptr && lstrcmpi(type->displayName, name) == 0) return i;
  }
  return -1;
}

}  // namespace

SHORT ReadQueryHeader(HFILE file, QueryHeader* header) {
  std::memset(header, 0, sizeof *header);
  header->typeIndex = -1;
  const LONG start = _llseek(file, 0, FILE_CURRENT);
  if (start < 0) return kQueryReadError;
  HeaderSource source(file, static_cast<DWORD>(start));
  for (;;) {
    HeaderLine line;
    ReadHeaderLine(&source, &line);
    if (source.Failed()) return kQueryReadError;
    if (line.keyword[0] == '\0') return kQueryNoSelect;
    if (lstrcmpi(line.keyword, "SELECT") == 0) {
      if (_llseek(file, static_cast<LONG>(line.keywordOffset), FILE_BEGIN) !=
          static_cast<LONG>(line.keywordOffset))
        return kQueryNoSelect;
      header->statementOffset = line.keywordOffset;
      break;
    }
    const LPCSTR key = line.keyword;
    if (IsOneOf(key, {"TYPE"})) {
      header->typeIndex = FindTypeByDisplayName(line.value);
      if (header->typeIndex < 0) return kQueryUnknownType;
    } else if (IsOneOf(key, {"NETTYPE"})) {
      header->netLetter = line.value[0];
    } else if (IsOneOf(key, {"SERVER", "PATH", "CONNECT", "CONNECTION"})) {
      Keep(header->server, kQueryServerLength, line.value);
    } else if (IsOneOf(key, {"USER", "USERNAME"})) {
      Keep(header->user, kQueryUserLength, line.value);
      header->userGiven = TRUE;
    } else if (IsOneOf(key, {"PASS", "PWD", "PASSWORD"})) {
      Keep(header->password, kQueryPasswordLength, line.value);
      header->passwordGiven = TRUE;
    } else if (IsOneOf(key, {"DATABASE"})) {
      Keep(header->database, kQueryDatabaseLength, line.value);
      header->databaseGiven = TRUE;
    }
    if (line.endOfFile) return kQueryNoSelect;
  }
  if (header->typeIndex < 0) return kQueryNoType;
  if (header->netLetter != '\0') {
    char joined[sizeof header->server];
    joined[0] = header->netLetter;
    joined[1] = ':';
    lstrcpyn(joined + 2, header->server, kQueryServerLength);  // 253 characters and the end
    std::memcpy(header->server, joined, sizeof joined);
  }
  return 0;
}
