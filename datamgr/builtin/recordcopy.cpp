// Copying stored records between built-in tables of one layout.
#include "datamgr/builtin/recordcopy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tablelock.h"
#include "kernel/codepage.h"
#include "kernel/file.h"

namespace {

// The most read or written at once: few calls for a large table, little memory for any.
constexpr UINT kRunBytes = 1024 * 1024;
// The most significant digits a number text may have for its decoded double to give the same digits
// back.
constexpr UINT kExactDigits = 15;
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

BOOL IsDigit(BYTE c) {
  return c >= '0' && c <= '9';
}

BOOL AllBlank(const BYTE* p, UINT n) {
  for (UINT i = 0; i < n; ++i)
    if (p[i] != ' ') return FALSE;
  return TRUE;
}

UINT TwoDigits(const BYTE* p) {
  return static_cast<UINT>(p[0] - '0') * 10 + static_cast<UINT>(p[1] - '0');
}

// The field form of a number: blanks, a sign unless the value is zero, the integer digits without
// leading zeros (a single 0 for none), then the point and every decimal; at most 15 significant
// digits, which a double holds exactly enough to give them back.
BOOL IsStoredNumber(const BYTE* p, UINT width, UINT decimals) {
  UINT i = 0;
  while (i < width && p[i] == ' ') ++i;
  if (i == width) return decimals == 0 || AllBlank(p + width, decimals + 1);
  const BOOL negative = p[i] == '-';
  if (negative) ++i;
  const UINT start = i;
  // A one-place integer part of a negative value below one holds the sign alone.
  if (start == width && !(negative && width == 1)) return FALSE;
  if (start < width && p[start] == '0' && start + 1 < width) return FALSE;
  for (; i < width; ++i)
    if (!IsDigit(p[i])) return FALSE;
  UINT significant = start == width || p[start] == '0' ? 0 : width - start;
  if (decimals > 0) {
    if (p[width] != '.') return FALSE;
    for (UINT k = width + 1; k <= width + decimals; ++k) {
      if (!IsDigit(p[k])) return FALSE;
      if (significant > 0 || p[k] != '0') ++significant;
    }
  }
  return significant <= kExactDigits && (!negative || significant > 0);
}

BOOL IsLeap(UINT y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::uint64_t EightBytes(const BYTE* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return x;
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Eight digit characters: each byte 0x30 to 0x39.
BOOL EightDigits(const BYTE* p) {
  const std::uint64_t x = EightBytes(p);
  return (x & (0xF0 * kEveryByte)) == 0x30 * kEveryByte &&
         ((x + 0x06 * kEveryByte) & (0xF0 * kEveryByte)) == 0x30 * kEveryByte;
}

// Eight printable ASCII characters (0x20 to 0x7E).
BOOL EightPrintable(std::uint64_t x) {
  const BOOL below = ((x - 0x20 * kEveryByte) & ~x & kHighBits) != 0;
  const BOOL above = ((x | (x + kEveryByte)) & kHighBits) != 0;
  return !below && !above;
}

BOOL IsStoredDate(const BYTE* p, UINT width) {
  if (width != 8) return AllBlank(p, width);
  if (!EightDigits(p)) return AllBlank(p, width);
  const UINT y = TwoDigits(p) * 100 + TwoDigits(p + 2);
  const UINT m = TwoDigits(p + 4);
  const UINT d = TwoDigits(p + 6);
  if (y == 0 || m == 0 || m > 12 || d == 0) return FALSE;
  const UINT last = static_cast<UINT>(kMonthDays[m - 1]) + (m == 2 && IsLeap(y) ? 1 : 0);
  return d <= last;
}

BOOL IsStoredTime(const BYTE* p, UINT width) {
  if (width != 8 || !EightDigits(p)) return AllBlank(p, width);
  return TwoDigits(p) < 24 && TwoDigits(p + 2) < 60 && TwoDigits(p + 4) < 60;
}

// Which characters a text keeps through the page conversions between the tables.
struct KeptCharacters {
  std::array<bool, 256> byCode{};
  bool printableKept = false;  // every printable ASCII character
};

// The kept characters of each conversion for the pages in use: read from an OEM table into the ANSI
// page and written back to one, or from one page into the other.
class PageConversions {
 public:
  // Null for texts that no conversion touches.
  const KeptCharacters* For(TextPages pages) {
    if (pages == TextPages::kAnsiBoth) return nullptr;
    const UINT ansi = GetACP();
    const UINT oem = GetOEMCP();
    if (!made_ || ansi != ansi_ || oem != oem_) {
      std::array<char, 256> text{};
      for (UINT c = 0; c < 256; ++c) text[c] = static_cast<char>(c);
      std::array<char, 256> ansiText{};
      std::array<char, 256> back{};
      std::array<char, 256> oemText{};
      OemToAnsiBuff(text.data(), ansiText.data(), 256);
      AnsiToOemBuff(ansiText.data(), back.data(), 256);
      AnsiToOemBuff(text.data(), oemText.data(), 256);
      for (UINT c = 1; c < 256; ++c) {
        kept_[kOemBoth].byCode[c] = back[c] == text[c] && ansiText[c] != 0;
        kept_[kOemToAnsi].byCode[c] = ansiText[c] == text[c];
        kept_[kAnsiToOem].byCode[c] = oemText[c] == text[c];
      }
      for (KeptCharacters& k : kept_)
        k.printableKept =
            std::all_of(k.byCode.begin() + ' ', k.byCode.begin() + 0x7F, [](bool b) { return b; });
      ansi_ = ansi;
      oem_ = oem;
      made_ = true;
    }
    return &kept_[pages == TextPages::kOemBoth     ? kOemBoth
                  : pages == TextPages::kOemToAnsi ? kOemToAnsi
                                                   : kAnsiToOem];
  }

 private:
  enum { kOemBoth, kOemToAnsi, kAnsiToOem, kConversions };
  std::array<KeptCharacters, kConversions> kept_{};
  UINT ansi_ = 0;
  UINT oem_ = 0;
  bool made_ = false;
};

PageConversions g_pages;

// A text's stored bytes come back from decoding and encoding when it holds no zero (the value would
// end there) and each character survives the page conversions (kept; null: none is made).
BOOL IsStoredText(const BYTE* p, UINT width, const KeptCharacters* kept) {
  UINT i = 0;
  // Printable ASCII, the usual text, passes eight characters at a time where the pages keep it (the
  // last eight overlapping those before).
  if (kept == nullptr || kept->printableKept) {
    while (i + 8 <= width && EightPrintable(EightBytes(p + i))) i += 8;
    if (i < width && width >= 8 && i + 8 > width && EightPrintable(EightBytes(p + width - 8))) return TRUE;
  }
  if (kept == nullptr) return std::memchr(p + i, 0, width - i) == nullptr;
  for (; i < width; ++i)
    if (!kept->byCode[p[i]]) return FALSE;
  return TRUE;
}

// A field of the shared layout, as the check reads it.
struct CopiedField {
  WORD type;
  WORD width;
  WORD decimals;
  SHORT isDouble;
  WORD fileOffset;
};

BOOL FieldInStoredForm(const CopiedField& f, const KeptCharacters* kept, const BYTE* bytes) {
  switch (f.type) {
    case kValueNumber:
      return f.isDouble == -1 || IsStoredNumber(bytes, f.width, f.decimals);
    case kValueText:
      return IsStoredText(bytes, f.width, kept);
    case kValueDate:
      return IsStoredDate(bytes, f.width);
    case kValueTime:
      return IsStoredTime(bytes, f.width);
    case kValueBoolean:
      return f.width == 0 ||
             ((bytes[0] == 'T' || bytes[0] == 'F' || bytes[0] == ' ') && AllBlank(bytes + 1, f.width - 1u));
    default:
      return FALSE;
  }
}

BOOL SameEntry(const FieldEntry& a, const FieldEntry& b) {
  return a.type == b.type && a.width == b.width && a.decimals == b.decimals && a.fileOffset == b.fileOffset &&
         a.isDouble == b.isDouble;
}

BOOL OutsideIndexesAttached(const OpenTableRecord* t) {
  return t->outsideIndexState != nullptr &&
         (ReadLE16(t->outsideIndexState) != 0 || ReadLE16(t->outsideIndexState + 2) != 0 ||
          ReadLE16(t->outsideIndexState + 4) != 0);
}

// The layout both tables share, or FALSE when the pair is not served.
BOOL SharedLayout(const OpenTableRecord* t, const OpenTableRecord* s, std::vector<CopiedField>* fields) {
  if (t == s || t->readOnly || !t->insertBatch || t->bufferCount != 1 || t->indexCount != 0 ||
      OutsideIndexesAttached(t) || t->hasMemoFields || t->hasUnsupportedFields || s->hasMemoFields ||
      s->hasUnsupportedFields || s->bufferCount != 0 || t->fileRecordLength != s->fileRecordLength ||
      t->fileRecordLength == 0 || t->fieldCount != s->fieldCount)
    return FALSE;
  fields->clear();
  fields->reserve(t->fieldCount);
  for (WORD i = 0; i < t->fieldCount; ++i) {
    FieldEntry a;
    FieldEntry b;
    LoadFieldEntry(t->fieldEntries + std::size_t{i} * kFieldEntrySize, &a);
    LoadFieldEntry(s->fieldEntries + std::size_t{i} * kFieldEntrySize, &b);
    if (!SameEntry(a, b) || a.type == kValueMemo || a.type == kValuePicture || a.type > kValuePicture ||
        a.fileOffset + FieldFileWidth(a) > t->fileRecordLength)
      return FALSE;
    fields->push_back({a.type, a.width, a.decimals, a.isDouble, a.fileOffset});
  }
  return TRUE;
}

BOOL RecordInStoredForm(const std::vector<CopiedField>& fields, const KeptCharacters* kept,
                        const BYTE* record) {
  if (record[0] != ' ') return FALSE;
  for (const CopiedField& f : fields)
    if (!FieldInStoredForm(f, kept, record + f.fileOffset)) return FALSE;
  return TRUE;
}

LONG RecordOffset(const OpenTableRecord* t, DWORD p) {
  return static_cast<LONG>(t->headerLength + (p - 1) * DWORD{t->fileRecordLength});
}

// Appends the run's n records (with room for the end-of-file mark after them) in one write, the mark
// with them so that the file never ends without it, then the header's count, as a record buffer is
// written. *written: the records now in the file and counted (n once the records are written, even
// when the header's count is not).
SHORT AppendRun(OpenTableRecord* t, BYTE* run, DWORD n, DWORD* written) {
  *written = 0;
  if (n == 0) return kEngineOk;
  const UINT bytes = static_cast<UINT>(n * t->fileRecordLength);
  run[bytes] = kDbfEndOfFile;
  const LONG at = RecordOffset(t, t->recordCount + 1);
  if (_llseek(t->dbfHandle, at, FILE_BEGIN) != at || _lwrite(t->dbfHandle, run, bytes + 1) != bytes + 1)
    return kRecordWriteFailed;
  t->recordCount += n;
  t->recordsAppended = 1;
  *written = n;
  return WriteHeaderRecordCount(t) ? kEngineOk : kRecordWriteFailed;
}

}  // namespace

TextPages TextPagesBetween(BOOL sourceIsAnsi, BOOL targetIsAnsi) {
  if (sourceIsAnsi) return targetIsAnsi ? TextPages::kAnsiBoth : TextPages::kAnsiToOem;
  return targetIsAnsi ? TextPages::kOemToAnsi : TextPages::kOemBoth;
}

BOOL HoldsStoredForm(WORD type, WORD width, WORD decimals, SHORT isDouble, TextPages pages,
                     const BYTE* bytes) {
  return FieldInStoredForm({type, width, decimals, isDouble, 0}, g_pages.For(pages), bytes);
}

SHORT BuiltinCopyRecords(OpenTableHead* target, OpenTableHead* source, DWORD* next, DWORD* count) {
  auto* t = static_cast<OpenTableRecord*>(target);
  auto* s = static_cast<OpenTableRecord*>(source);
  const DWORD most = *count;
  *count = 0;
  std::vector<CopiedField> fields;
  if (t == nullptr || s == nullptr || *next == 0 || !SharedLayout(t, s, &fields)) return kEngineCannotServe;
  SelectTable(s);
  DWORD records = 0;
  if (CurrentRecordCount(s, &records) != kEngineOk) return kEngineCannotServe;
  SelectTable(t);
  DWORD appendAt = 0;
  if (CurrentRecordCount(t, &appendAt) != kEngineOk || appendAt != t->recordCount) return kEngineCannotServe;
  // The records the bulk insert holds go out first: the copied ones follow them in the file. Its
  // buffer is then empty, and the next buffered append reads its run afresh.
  RecordBuffer* buffer = BufferForRecord(t, t->recordCount + 1);
  if (buffer == nullptr) return kEngineCannotServe;
  if (buffer->state == kBufferDirty) {
    const SHORT status = WriteRecordBuffer(t, buffer);
    if (status != kEngineOk) return status;
  }
  buffer->state = kBufferEmpty;

  const WORD length = s->fileRecordLength;
  // No more room than the records there are to take.
  const UINT perRun = static_cast<UINT>(
      std::min<DWORD>({std::max<UINT>(1, kRunBytes / length), records >= *next ? records - *next + 1 : 1,
                       std::max<DWORD>(most, 1)}));
  const auto run = std::make_unique_for_overwrite<BYTE[]>(std::size_t{perRun} * length + 1);
  const KeptCharacters* characters = g_pages.For(TextPagesBetween(s->textIsAnsi, t->textIsAnsi));
  DWORD p = *next;
  DWORD kept = 0;  // records of the run waiting to be written
  // Writes the run; the next position to take is p once it is in the file, else the run's first.
  DWORD runFrom = p;
  auto writeRun = [&]() {
    DWORD written = 0;
    const SHORT status = AppendRun(t, run.get(), kept, &written);
    *count += written;
    *next = written == kept ? p : runFrom;
    kept = 0;
    return status;
  };
  for (;;) {
    if (kept == 0) runFrom = p;
    const DWORD wanted = most - *count - kept;
    if (p > records || wanted == 0) {
      const SHORT status = writeRun();
      return status != kEngineOk ? status : kEngineNothingDone;
    }
    const UINT n = static_cast<UINT>(std::min<DWORD>({perRun - kept, records - p + 1, wanted}));
    BYTE* into = run.get() + std::size_t{kept} * length;
    UINT got = 0;
    const SHORT read =
        ReadAtWithWait(s->dbfHandle, static_cast<DWORD>(RecordOffset(s, p)), into, n * UINT{length}, &got);
    if (read != kEngineOk && read != kEngineNothingDone) {
      const SHORT status = writeRun();
      return status != kEngineOk ? status : read;
    }
    const UINT whole = got / length;
    const BOOL shortRead = whole < n;
    if (!shortRead && p + n <= records)
      ReadAheadHint(s->dbfHandle, static_cast<DWORD>(RecordOffset(s, p + n)),
                    static_cast<DWORD>(std::min<DWORD>(records - (p + n) + 1, perRun)) * length);
    BOOL stopped = FALSE;
    for (UINT k = 0; k < whole; ++k, ++p) {
      const BYTE* record = into + std::size_t{k} * length;
      if (record[0] == '*') continue;
      if (!RecordInStoredForm(fields, characters, record)) {
        stopped = TRUE;
        break;
      }
      BYTE* place = run.get() + std::size_t{kept} * length;
      if (place != record) std::memmove(place, record, length);
      ++kept;
    }
    // A file shorter than its count ends the copy at the first record it lacks, as a read does.
    if (shortRead && !stopped) records = p - 1;
    if (stopped) return writeRun();
    if (kept == perRun) {
      const SHORT status = writeRun();
      if (status != kEngineOk) return status;
    }
  }
}
