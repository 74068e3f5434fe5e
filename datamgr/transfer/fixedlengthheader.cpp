/*
 * Turns the words of a text file's first line into a layout of equally wide text fields. The file
 * is closed before the words are split, and the set-up record is touched only after the new layout
 * is complete, so each early return leaves the old layout in place.
 */
#include "datamgr/transfer/fixedlengthheader.h"

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/enginestatus.h"
#include "datamgr/transfer/fixedlengthlayout.h"
#include "kernel.h"

namespace {

constexpr WORD kHeadingFieldType = 1;  // text
constexpr WORD kHeadingFieldWidth = 10;

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

// The first line, without its line end, cut at the limit; false when the file fails.
bool ReadFirstLine(HFILE file, std::string* line) {
  char buffer[512];
  // Whole blocks are appended, so the line can overshoot: eight reads of 512 give 4096 characters,
  // cut to 4095 below.
  while (line->size() < static_cast<size_t>(kHeadingLineLimit)) {
    const UINT got = _lread(file, buffer, sizeof buffer);
    if (got == static_cast<UINT>(HFILE_ERROR)) return false;
    if (got == 0) break;
    const char* end = static_cast<const char*>(std::memchr(buffer, '\r', got));
    const char* feed = static_cast<const char*>(std::memchr(buffer, '\n', got));
    // Either character may end the line or be absent; the one that comes first counts.
    if (!end || (feed && feed < end)) end = feed;
    line->append(buffer, end ? static_cast<size_t>(end - buffer) : got);
    if (end) break;
  }
  if (line->size() > static_cast<size_t>(kHeadingLineLimit)) line->resize(kHeadingLineLimit);
  return true;
}

}  // namespace

SHORT ReadFixedLengthHeader(LPCSTR fileName, FixedTextSetup* setup) {
  const HFILE file = _lopen(fileName, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return kEngineNotFound;
  std::string line;
  const bool read = ReadFirstLine(file, &line);
  _lclose(file);
  if (!read) return kEngineFileError;

  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    while (at < line.size() && IsSeparator(line[at])) ++at;
    const size_t begin = at;
    while (at < line.size() && !IsSeparator(line[at])) ++at;
    if (at > begin) words.emplace_back(line, begin, at - begin);
  }
  HLOCAL layout = nullptr;
  // An empty or blank line is no failure: it stores a null layout with count 0. AllocLayoutArray
  // would also return null for 0, which must not be taken for lack of memory.
  if (!words.empty()) {
    layout = AllocLayoutArray(static_cast<int>(words.size()));
    if (!layout) return kOutOfMemory;
    FixedLengthField* entries = LayoutEntries(layout);
    for (size_t i = 0; i < words.size(); ++i) {
      lstrcpyn(entries[i].name, words[i].c_str(), sizeof entries[i].name);
      entries[i].type = kHeadingFieldType;
      entries[i].width = kHeadingFieldWidth;
      // A line of 4095 characters holds at most 2048 words, so the largest start is 20471 and fits
      // a WORD.
      entries[i].start = static_cast<WORD>(1 + i * kHeadingFieldWidth);
    }
    LocalUnlock(layout);
  }
  // Must precede the assignments, since it frees the old block and resets the handle and the
  // count.
  FreeSetupLayout(setup);
  setup->fields = layout;
  setup->fieldCount = static_cast<WORD>(words.size());
  setup->firstRowNames = 1;
  return 0;
}
