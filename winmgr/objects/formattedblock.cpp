/*
 * Checks a formatted block's sizes and counts, then works out from its records which text flags
 * the text needs. ReadFormattedBlockTable makes the bounds checks and hands back offsets;
 * FormattedBlockFlags relies on them and reads the paragraph records without checks of its own.
 * Neither changes the block or keeps state between calls.
 */
#include "winmgr/objects/formattedblock.h"

#include <cstdint>
#include <cstring>

#include "platform/components/textctl/velqsttx.h"
#include "winmgr/objects/textobject.h"

namespace {

constexpr std::size_t kHeader = kTcBlockHeader;
constexpr std::size_t kParagraphWords = kTcParagraphWords;

// Stop t must be a left stop at t + 1 times the spacing: with 720 the stops run 720, 1440 and on
// to 10080. The product is not cut to 16 bits, so with a spacing above 4681 the last stop cannot
// match.
bool DefaultStops(const BYTE* record, WORD spacing) {
  for (std::ptrdiff_t t = 0; t < kTcTabStops; ++t) {
    const BYTE* stop = record + 2 * kParagraphWords + 3 * t;
    if (stop[0] != kTcLeftStop || ReadLE16(stop + 1) != spacing * (t + 1)) return false;
  }
  return true;
}

}  // namespace

BOOL ReadFormattedBlockTable(const BYTE* block, std::size_t length, FormattedBlockTable* table) {
  if (!block || !table || length <= kHeader) return FALSE;
  const auto* nul = static_cast<const BYTE*>(std::memchr(block + kHeader, 0, length - kHeader));
  if (!nul) return FALSE;
  FormattedBlockTable t;
  t.textLength = static_cast<std::size_t>(nul - block) - kHeader;
  t.tableAt = static_cast<std::size_t>(nul - block) + 1;
  if (length - t.tableAt < kTcLeastTable) return FALSE;
  const BYTE* head = block + t.tableAt;
  const DWORD size = ReadLE32(head);
  if (size < kTcLeastTable || size > length - t.tableAt) return FALSE;
  t.runs = ReadLE16(head + 4);
  t.fonts = ReadLE16(head + 6);
  t.others = ReadLE16(head + 8);
  t.paragraphs = ReadLE16(head + 10);
  // Two runs, one font record and no others put the first paragraph record 82 bytes behind the
  // table head.
  const std::uint64_t before = kTcTableHead + std::uint64_t{kTcRunRecord} * t.runs +
                               std::uint64_t{kTcFontRecord} * t.fonts +
                               std::uint64_t{kTcOtherRecord} * t.others;
  if (t.paragraphs && before + std::uint64_t{kTcParagraphRecord} * t.paragraphs > size) return FALSE;
  t.paragraphsAt = t.tableAt + static_cast<std::size_t>(before);
  *table = t;
  return TRUE;
}

WORD FormattedBlockFlags(const BYTE* block, std::size_t length, WORD stopSpacing) {
  FormattedBlockTable t;
  if (!ReadFormattedBlockTable(block, length, &t))
    return kTextFlagHasTab | kTextFlagSeveralRuns | kTextFlagOwnParagraphs;
  WORD flags = 0;
  if (std::memchr(block + kHeader, '\t', t.textLength)) flags |= kTextFlagHasTab;
  if (t.runs > 1 || t.fonts > 1 || t.paragraphs > 1) flags |= kTextFlagSeveralRuns;
  const BYTE* first = block + t.paragraphsAt;
  // The first paragraph with settings of its own ends the walk: style references 5, 5 and 7 set
  // the flag at the third.
  for (WORD p = 0; p < t.paragraphs && !(flags & kTextFlagOwnParagraphs); ++p) {
    const BYTE* record = first + kTcParagraphRecord * p;
    const WORD style = ReadLE16(record);
    bool own = style != ReadLE16(first) || style == kTcNoStyle || !DefaultStops(record, stopSpacing);
    for (std::size_t w = 1; w < kParagraphWords; ++w) own = own || ReadLE16(record + 2 * w) != 0;
    if (own) flags |= kTextFlagOwnParagraphs;
  }
  return flags;
}
