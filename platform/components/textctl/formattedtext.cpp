#include "platform/components/textctl/formattedtext.h"

#include <algorithm>
#include <cstring>

namespace velq::textctl {

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'Q', 'T', 'X'};
// The header before the plain text of the formatted blocks other writers made.
constexpr std::size_t kForeignHeader = 6;
constexpr std::size_t kForeignTableHead = 12;
constexpr WORD kFormatVersion = 1;
constexpr WORD kLargestTenths = 16380;
constexpr std::size_t kLongestFace = 31;

// Reads little-endian fields from a block, never past its length; once a read fails, every later
// one fails too.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}
  bool Word(WORD* value) {
    if (!Have(2)) return false;
    *value = static_cast<WORD>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool Long(DWORD* value) {
    if (!Have(4)) return false;
    *value = static_cast<DWORD>(data_[at_]) | (static_cast<DWORD>(data_[at_ + 1]) << 8) |
             (static_cast<DWORD>(data_[at_ + 2]) << 16) | (static_cast<DWORD>(data_[at_ + 3]) << 24);
    at_ += 4;
    return true;
  }
  bool Byte(std::uint8_t* value) {
    if (!Have(1)) return false;
    *value = data_[at_++];
    return true;
  }
  bool Bytes(std::size_t count, std::string* out) {
    if (!Have(count)) return false;
    out->assign(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return true;
  }

 private:
  bool Have(std::size_t count) const { return length_ - at_ >= count; }
  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t at_ = 0;
};

void PutWord(std::vector<std::uint8_t>& out, WORD value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLong(std::vector<std::uint8_t>& out, DWORD value) {
  PutWord(out, static_cast<WORD>(value & 0xFFFF));
  PutWord(out, static_cast<WORD>(value >> 16));
}

// Characters a run may hold: line feeds belong between paragraphs and NULs end texts elsewhere.
std::string CleanRunText(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\0') c = ' ';
  return text;
}

}  // namespace

FormattedText::FormattedText() : formats_{RunFormat{}}, paragraphs_{ParagraphFormat{}} {}

WORD FormattedText::Intern(const RunFormat& format) {
  for (std::size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i] == format) return static_cast<WORD>(i);
  // A table this full keeps its first format for anything new rather than wrap its indexes.
  if (formats_.size() >= 0xFFFF) return 0;
  formats_.push_back(format);
  return static_cast<WORD>(formats_.size() - 1);
}

void FormattedText::AppendRun(const RunFormat& format, const std::string& text) {
  const WORD index = Intern(format);
  text_ += text;
  formatOf_.insert(formatOf_.end(), text.size(), index);
  endFormat_ = index;
}

int FormattedText::Load(const std::uint8_t* block, std::size_t length) {
  *this = FormattedText();
  if (!block) return 1;
  if (length < sizeof kMagic || std::memcmp(block, kMagic, sizeof kMagic) != 0) {
    // Plain text: up to the first NUL, carriage returns dropped. Another writer's formatted block
    // begins with a binary header of six bytes (a NUL among them), then its plain text and its NUL,
    // then a table of at least its size and four counts: the text after the header is shown.
    std::size_t from = 0;
    if (length > kForeignHeader && std::memchr(block, 0, kForeignHeader)) {
      const void* end = std::memchr(block + kForeignHeader, 0, length - kForeignHeader);
      const std::size_t after =
          end ? length - static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - block) - 1 : 0;
      if (end && after >= kForeignTableHead) from = kForeignHeader;
    }
    std::string plain;
    for (std::size_t i = from; i < length && block[i] != 0; ++i)
      if (block[i] != '\r') plain += static_cast<char>(block[i]);
    Insert(0, plain);
    return ParagraphCount();
  }
  Reader reader(block + sizeof kMagic, length - sizeof kMagic);
  WORD version = 0;
  WORD count = 0;
  if (!reader.Word(&version) || version != kFormatVersion || !reader.Word(&count)) return 1;
  paragraphs_.clear();
  for (WORD p = 0; p < count; ++p) {
    ParagraphFormat paragraph;
    WORD runs = 0;
    if (!reader.Word(&paragraph.alignment) || !reader.Word(&paragraph.spacing) || !reader.Word(&runs)) break;
    if (paragraph.alignment < 1 || paragraph.alignment > 4) paragraph.alignment = 1;
    if (p > 0) {
      text_ += '\n';
      formatOf_.push_back(endFormat_);
    }
    paragraphs_.push_back(paragraph);
    bool whole = true;
    for (WORD r = 0; r < runs && whole; ++r) {
      RunFormat format;
      DWORD colour = 0;
      std::uint8_t faceLength = 0;
      WORD textLength = 0;
      std::string text;
      whole = reader.Word(&format.style) && reader.Word(&format.tenths) && reader.Long(&colour) &&
              reader.Byte(&faceLength) && faceLength <= kLongestFace &&
              reader.Bytes(faceLength, &format.face) && reader.Word(&textLength) &&
              reader.Bytes(textLength, &text);
      if (!whole) break;
      format.style &= kStyleBits;
      format.colour = colour & 0x00FFFFFF;
      format.tenths = std::clamp<WORD>(format.tenths == 0 ? WORD{100} : format.tenths, 10, kLargestTenths);
      format.face = CleanRunText(format.face);
      if (format.face.empty()) format.face = RunFormat{}.face;
      AppendRun(format, CleanRunText(text));
    }
    if (!whole) break;
  }
  if (paragraphs_.empty()) paragraphs_.push_back(ParagraphFormat{});
  return ParagraphCount();
}

std::vector<std::uint8_t> FormattedText::Save() const {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutWord(out, kFormatVersion);
  PutWord(out, static_cast<WORD>(paragraphs_.size()));
  for (int p = 0; p < ParagraphCount(); ++p) {
    int start = 0;
    int end = 0;
    ParagraphRange(p, &start, &end);
    // Runs of one format; an empty paragraph keeps the format of its line feed (or of the end).
    std::vector<std::pair<int, int>> runs;
    for (int i = start; i < end; ++i) {
      if (runs.empty() || formatOf_[i] != formatOf_[runs.back().first] || runs.back().second >= 0xFFFF)
        runs.emplace_back(i, 0);
      ++runs.back().second;
    }
    PutWord(out, paragraphs_[p].alignment);
    PutWord(out, paragraphs_[p].spacing);
    PutWord(out, static_cast<WORD>(std::max<std::size_t>(runs.size(), 1)));
    const auto putRun = [&](const RunFormat& format, int from, int count) {
      PutWord(out, format.style);
      PutWord(out, format.tenths);
      PutLong(out, format.colour);
      const std::size_t faceLength = std::min(format.face.size(), kLongestFace);
      out.push_back(static_cast<std::uint8_t>(faceLength));
      out.insert(out.end(), format.face.begin(),
                 format.face.begin() + static_cast<std::ptrdiff_t>(faceLength));
      PutWord(out, static_cast<WORD>(count));
      out.insert(out.end(), text_.begin() + from, text_.begin() + from + count);
    };
    if (runs.empty()) putRun(FormatAt(end), start, 0);
    for (const auto& [from, count] : runs) putRun(formats_[formatOf_[from]], from, count);
  }
  return out;
}

int FormattedText::ParagraphOf(int position) const {
  position = std::clamp(position, 0, Length());
  return static_cast<int>(std::count(text_.begin(), text_.begin() + position, '\n'));
}

void FormattedText::ParagraphRange(int index, int* start, int* end) const {
  int at = 0;
  for (int p = 0; p < index; ++p) at = static_cast<int>(text_.find('\n', at)) + 1;
  const std::size_t feed = text_.find('\n', at);
  *start = at;
  *end = feed == std::string::npos ? Length() : static_cast<int>(feed);
}

const RunFormat& FormattedText::FormatAt(int position) const {
  if (position < 0 || position >= Length()) return formats_[endFormat_];
  return formats_[formatOf_[position]];
}

void FormattedText::Erase(int start, int end) {
  start = std::clamp(start, 0, Length());
  end = std::clamp(end, start, Length());
  if (start == end) return;
  const int first = ParagraphOf(start);
  const int joined = static_cast<int>(std::count(text_.begin() + start, text_.begin() + end, '\n'));
  paragraphs_.erase(paragraphs_.begin() + first + 1, paragraphs_.begin() + first + 1 + joined);
  if (end == Length()) endFormat_ = start > 0 ? formatOf_[start - 1] : formatOf_[start];
  text_.erase(start, end - start);
  formatOf_.erase(formatOf_.begin() + start, formatOf_.begin() + end);
}

void FormattedText::Insert(int position, const std::string& text) {
  position = std::clamp(position, 0, Length());
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != '\0') clean += c;
  if (clean.empty()) return;
  const WORD format = position > 0 ? formatOf_[position - 1] : (Length() > 0 ? formatOf_[0] : endFormat_);
  const int paragraph = ParagraphOf(position);
  const auto feeds = std::count(clean.begin(), clean.end(), '\n');
  paragraphs_.insert(paragraphs_.begin() + paragraph + 1, static_cast<std::size_t>(feeds),
                     paragraphs_[paragraph]);
  text_.insert(static_cast<std::size_t>(position), clean);
  formatOf_.insert(formatOf_.begin() + position, clean.size(), format);
  if (position + static_cast<int>(clean.size()) == Length()) endFormat_ = format;
}

}  // namespace velq::textctl
