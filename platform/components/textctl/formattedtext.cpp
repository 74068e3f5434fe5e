#include "platform/components/textctl/formattedtext.h"

#include "platform/components/textctl/velqsttx.h"

#include <algorithm>
#include <cstring>

namespace velq::textctl {

namespace {

// The first format's mark; the present one's header.
constexpr std::uint8_t kMagic[4] = {'V', 'Q', 'T', 'X'};
constexpr WORD kFormatVersion = 1;
constexpr std::uint8_t kMark[2] = {'V', 'Q'};
constexpr WORD kTableFormat = 2;
constexpr std::size_t kHeader = kTcBlockHeader;
constexpr std::size_t kTableHead = kTcTableHead;
constexpr std::size_t kRunRecord = kTcRunRecord;
constexpr std::size_t kFontRecord = kTcFontRecord;
constexpr std::size_t kOtherRecord = kTcOtherRecord;
constexpr std::size_t kParagraphRecord = kTcParagraphRecord;
constexpr std::size_t kFaceField = 32;
constexpr std::uint8_t kLeftStop = kTcLeftStop;
constexpr WORD kLargestSpacing = 1000;
// The header before the plain text of the formatted blocks other writers made.
constexpr std::size_t kForeignHeader = 6;
constexpr std::size_t kForeignTableHead = 12;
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
  bool Skip(std::size_t count) {
    if (!Have(count)) return false;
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

TabStops::TabStops() : count(kMostTabStops) {
  for (int i = 0; i < kMostTabStops; ++i) twips[i] = static_cast<WORD>(kDefaultTabSpacing * (i + 1));
}

void FormattedText::LoadPlain(const std::uint8_t* block, std::size_t from, std::size_t length) {
  std::string plain;
  for (std::size_t i = from; i < length && block[i] != 0; ++i)
    if (block[i] != '\r') plain += static_cast<char>(block[i]);
  Insert(0, plain);
}

int FormattedText::Load(const std::uint8_t* block, std::size_t length) {
  *this = FormattedText();
  if (!block) return 1;
  if (length >= sizeof kMagic && std::memcmp(block, kMagic, sizeof kMagic) == 0)
    return LoadFirstFormat(block + sizeof kMagic, length - sizeof kMagic);
  if (length >= kHeader && std::memcmp(block, kMark, sizeof kMark) == 0 && block[2] == kTableFormat &&
      block[3] == 0)
    return LoadTable(block, length);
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
  LoadPlain(block, from, length);
  return ParagraphCount();
}

// The present format. The plain text is taken first, so that a table that does not hold together
// (counts past its size, a size past the block) leaves the text in its default format; runs outside
// the text and fonts that are not there are passed over.
int FormattedText::LoadTable(const std::uint8_t* block, std::size_t length) {
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(block + kHeader, 0, length - kHeader));
  LoadPlain(block, kHeader, nul ? static_cast<std::size_t>(nul - block) : length);
  if (!nul) return ParagraphCount();
  const std::size_t tableStart = static_cast<std::size_t>(nul - block) + 1;
  Reader head(block + tableStart, length - tableStart);
  DWORD size = 0;
  WORD runs = 0;
  WORD fonts = 0;
  WORD others = 0;
  WORD paragraphs = 0;
  if (!head.Long(&size) || size > length - tableStart || size < kTableHead || !head.Word(&runs) ||
      !head.Word(&fonts) || !head.Word(&others) || !head.Word(&paragraphs))
    return ParagraphCount();
  const std::uint64_t needed = kTableHead + std::uint64_t{kRunRecord} * runs +
                               std::uint64_t{kFontRecord} * fonts + std::uint64_t{kOtherRecord} * others +
                               std::uint64_t{kParagraphRecord} * paragraphs;
  if (needed > size) return ParagraphCount();
  const std::uint8_t* table = block + tableStart;
  // The fonts first: the runs name them.
  std::vector<RunFormat> faces(fonts);
  Reader fontReader(table + kTableHead + kRunRecord * runs, kFontRecord * fonts);
  for (RunFormat& face : faces) {
    std::string name;
    WORD tenths = 0;
    fontReader.Bytes(kFaceField, &name);
    fontReader.Word(&tenths);
    fontReader.Skip(kFontRecord - kFaceField - 2);
    name = CleanRunText(name.substr(0, std::min(name.find('\0'), kLongestFace)));
    if (!name.empty()) face.face = name;
    face.tenths = std::clamp<WORD>(tenths == 0 ? WORD{100} : tenths, 10, kLargestTenths);
  }
  Reader runReader(table + kTableHead, kRunRecord * runs);
  for (WORD r = 0; r < runs; ++r) {
    DWORD from = 0;
    DWORD count = 0;
    WORD font = 0;
    WORD style = 0;
    DWORD colour = 0;
    runReader.Long(&from);
    runReader.Long(&count);
    runReader.Word(&font);
    runReader.Word(&style);
    runReader.Long(&colour);
    if (from > static_cast<DWORD>(Length()) || count > static_cast<DWORD>(Length()) - from) continue;
    RunFormat format = font < fonts ? faces[font] : RunFormat{};
    format.style = static_cast<WORD>(style & kStyleBits);
    format.colour = colour & 0x00FFFFFF;
    const WORD index = Intern(format);
    std::fill_n(formatOf_.begin() + from, count, index);
    if (from + count == static_cast<DWORD>(Length())) endFormat_ = index;
  }
  Reader paragraphReader(table + kTableHead + kRunRecord * runs + kFontRecord * fonts + kOtherRecord * others,
                         kParagraphRecord * paragraphs);
  for (int p = 0; p < std::min<int>(paragraphs, ParagraphCount()); ++p) {
    WORD words[6] = {};
    for (WORD& word : words) paragraphReader.Word(&word);
    ParagraphFormat& paragraph = paragraphs_[p];
    paragraph.leftIndent = std::min(words[1], kLargestIndent);
    paragraph.rightIndent = std::min(words[2], kLargestIndent);
    paragraph.firstLine = static_cast<SHORT>(
        std::clamp<int>(static_cast<SHORT>(words[3]), -static_cast<int>(kLargestIndent), kLargestIndent));
    paragraph.spacing = std::min(words[4], kLargestSpacing);
    paragraph.alignment = words[5] <= kTcAlignmentsKept - 1 ? static_cast<WORD>(words[5] + 1) : WORD{1};
    std::vector<WORD> stops;
    for (int t = 0; t < kMostTabStops; ++t) {
      std::uint8_t kind = 0;
      WORD at = 0;
      paragraphReader.Byte(&kind);
      paragraphReader.Word(&at);
      if (kind != 0 && at > 0 && at <= kLargestIndent) stops.push_back(at);
    }
    paragraphReader.Skip(kParagraphRecord - 12 - std::size_t{3} * kMostTabStops);
    SetTabStops(&paragraph.tabs, stops);
  }
  return ParagraphCount();
}

int FormattedText::LoadFirstFormat(const std::uint8_t* block, std::size_t length) {
  Reader reader(block, length);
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
  std::vector<std::uint8_t> out(std::begin(kMark), std::end(kMark));
  PutWord(out, kTableFormat);
  PutWord(out, 0);
  out.insert(out.end(), text_.begin(), text_.end());
  out.push_back(0);
  // Runs of one format over the whole text, line feeds included; the end's own format as an empty
  // run when it is not the last character's.
  struct Run {
    int from;
    int count;
    WORD format;
  };
  std::vector<Run> runs;
  for (int i = 0; i < Length(); ++i) {
    if (runs.empty() || formatOf_[i] != runs.back().format) runs.push_back(Run{i, 0, formatOf_[i]});
    ++runs.back().count;
  }
  if (runs.empty() || runs.back().format != endFormat_) runs.push_back(Run{Length(), 0, endFormat_});
  std::vector<std::pair<std::string, WORD>> fonts;
  std::vector<WORD> fontOf(formats_.size(), 0);
  for (const Run& run : runs) {
    const RunFormat& format = formats_[run.format];
    const std::pair<std::string, WORD> font{format.face.substr(0, kLongestFace), format.tenths};
    auto found = std::find(fonts.begin(), fonts.end(), font);
    if (found == fonts.end()) found = fonts.insert(fonts.end(), font);
    fontOf[run.format] = static_cast<WORD>(found - fonts.begin());
  }
  const std::size_t size = kTableHead + kRunRecord * runs.size() + kFontRecord * fonts.size() +
                           kParagraphRecord * paragraphs_.size();
  PutLong(out, static_cast<DWORD>(size));
  PutWord(out, static_cast<WORD>(runs.size()));
  PutWord(out, static_cast<WORD>(fonts.size()));
  PutWord(out, 0);
  PutWord(out, static_cast<WORD>(paragraphs_.size()));
  out.insert(out.end(), kTableHead - 12, 0);
  for (const Run& run : runs) {
    PutLong(out, static_cast<DWORD>(run.from));
    PutLong(out, static_cast<DWORD>(run.count));
    PutWord(out, fontOf[run.format]);
    PutWord(out, formats_[run.format].style);
    PutLong(out, formats_[run.format].colour);
  }
  for (const auto& [face, tenths] : fonts) {
    const std::size_t at = out.size();
    out.insert(out.end(), kFontRecord, 0);
    std::copy(face.begin(), face.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    out[at + kFaceField] = static_cast<std::uint8_t>(tenths & 0xFF);
    out[at + kFaceField + 1] = static_cast<std::uint8_t>(tenths >> 8);
  }
  for (const ParagraphFormat& paragraph : paragraphs_) {
    PutWord(out, 0);
    PutWord(out, paragraph.leftIndent);
    PutWord(out, paragraph.rightIndent);
    PutWord(out, static_cast<WORD>(paragraph.firstLine));
    PutWord(out, paragraph.spacing);
    PutWord(out, static_cast<WORD>(paragraph.alignment - 1));
    for (int t = 0; t < kMostTabStops; ++t) {
      out.push_back(t < paragraph.tabs.count ? kLeftStop : 0);
      PutWord(out, t < paragraph.tabs.count ? paragraph.tabs.twips[t] : WORD{0});
    }
    out.insert(out.end(), kParagraphRecord - 12 - std::size_t{3} * kMostTabStops, 0);
  }
  return out;
}

void SetTabStops(TabStops* tabs, std::vector<WORD> twips) {
  std::sort(twips.begin(), twips.end());
  twips.erase(std::unique(twips.begin(), twips.end()), twips.end());
  tabs->count = static_cast<int>(std::min<std::size_t>(twips.size(), kMostTabStops));
  std::fill(std::begin(tabs->twips), std::end(tabs->twips), WORD{0});
  std::copy_n(twips.begin(), tabs->count, tabs->twips);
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
