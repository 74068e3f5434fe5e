/*
 * Steps through byte lists without trusting their terminators: each routine takes a position and
 * the end and hands back the next position, so calls chain. SkipText is the base step; SkipWords
 * adds the word list, SkipTemplateEntry joins the two, and SkipTemplateList repeats that up to the
 * empty name. ReadTemplateEntry and ReadDatabaseTemplate move in the same way but also fill the
 * caller's variables. The field data of a database template is not copied: its two pointers lead
 * into the caller's bytes, which must outlive the entry.
 */
#include "utils/templatelist.h"

#include <algorithm>
#include <cstring>

namespace {

// The position after the zero-terminated list of words, or the end.
const BYTE* SkipWords(const BYTE* position, const BYTE* end) {
  // A single byte left over at the end is not read as half a word; the answer is then the end.
  while (end - position >= 2) {
    WORD word = ReadLE16(position);
    position += 2;
    if (word == 0) return position;
  }
  return end;
}

// Copies the text at the position into the room (cut to fit) and answers the position after it.
const BYTE* CopyText(const BYTE* position, const BYTE* end, LPSTR out, std::size_t room) {
  const BYTE* after = SkipText(position, end);
  std::size_t length = static_cast<std::size_t>(after - position);
  // The byte before `after` is zero only when a terminator was found; text cut off by the end has
  // none to take away.
  if (length > 0 && after[-1] == 0) --length;
  length = std::min(length, room - 1);
  std::memcpy(out, position, length);
  out[length] = '\0';
  return after;
}

}  // namespace

const BYTE* SkipText(const BYTE* position, const BYTE* end) {
  if (position >= end) return end;
  const void* zero = std::memchr(position, 0, static_cast<std::size_t>(end - position));
  return zero ? static_cast<const BYTE*>(zero) + 1 : end;
}

const BYTE* SkipTemplateEntry(const BYTE* position, const BYTE* end) {
  if (position >= end) return end;
  // Noted before the skip, since an empty name has no word list: the bytes after it already belong
  // to what follows the list.
  bool empty = *position == 0;
  position = SkipText(position, end);
  return empty ? position : SkipWords(position, end);
}

const BYTE* SkipTemplateList(const BYTE* position, const BYTE* end) {
  while (position < end) {
    bool empty = *position == 0;
    position = SkipTemplateEntry(position, end);
    if (empty) break;
  }
  return position;
}

const BYTE* ReadTemplateEntry(const BYTE* position, const BYTE* end, LPSTR name, int nameSize, SHORT* word1,
                              SHORT* word2, SHORT* word3) {
  *word1 = *word2 = *word3 = -1;
  if (nameSize > 0) name[0] = '\0';
  if (position >= end) return end;
  const BYTE* afterName = SkipText(position, end);
  auto nameLength = static_cast<std::size_t>(afterName - position);
  if (nameLength > 0 && afterName[-1] == 0) --nameLength;
  if (nameSize > 0) {
    std::size_t kept = std::min<std::size_t>(nameLength, static_cast<std::size_t>(nameSize - 1));
    std::memcpy(name, position, kept);
    name[kept] = '\0';
  }
  if (nameLength == 0) return afterName;
  SHORT* words[3] = {word1, word2, word3};
  const BYTE* p = afterName;
  for (int i = 0; i < 3 && end - p >= 2; ++i) {
    WORD word = ReadLE16(p);
    if (word == 0) break;
    *words[i] = static_cast<SHORT>(word);
    p += 2;
  }
  if (*word1 == 0x90) *word3 = 0;
  // Starts again from the name, not from p, so words past the third are skipped too: 5, 6, 7, 8, 0
  // fills three words and answers the position 10 bytes after the name.
  return SkipWords(afterName, end);
}

const BYTE* ReadDatabaseTemplate(const BYTE* position, const BYTE* end, DatabaseTemplateEntry* entry) {
  *entry = DatabaseTemplateEntry{};
  if (position >= end || *position == 0) return position;
  const BYTE* p = CopyText(position, end, entry->name, sizeof entry->name);
  p = CopyText(p, end, entry->file, sizeof entry->file);
  if (end - p >= 2) {
    entry->word = ReadLE16(p);
    p += 2;
  } else {
    p = end;
  }
  entry->fields = p;
  p = SkipTemplateList(p, end);
  entry->fieldsEnd = p;
  // The fields' end is stored before the closing text is skipped, so that text is not part of the
  // field data.
  return SkipText(p, end);
}
