// Code pages. Each page's tables (Unicode values, classes, case, collation weights) are built once,
// on first use, from the system converter (iconv) and the C.UTF-8 locale's character data, so any
// single-byte page works the same way; the double-byte page 932 adds its lead bytes and converts its
// pairs through iconv.
#include "kernel/codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

constexpr char32_t kNoChar = 0xFFFFFFFF;
constexpr UINT kDefaultAnsiPage = 1252;
constexpr UINT kDefaultOemPage = 437;
constexpr UINT kShiftJisPage = 932;
constexpr UINT kLatin1Page = 28591;

enum : BYTE { kAlpha = 1, kUpper = 2, kLower = 4, kDigit = 8 };

// Collation groups, the high byte of a primary weight.
enum : DWORD {
  kGroupControl = 0,
  kGroupSymbol = 1,
  kGroupDigit = 2,
  kGroupLatin = 3,
  kGroupOtherLetter = 4,
  kGroupDoubleByte = 5,
};

DWORD Weight(DWORD group, DWORD value) {
  return (group << 24) | (value & 0xFFFFFF);
}

struct PageTable {
  UINT codePage = 0;
  bool doubleByte = false;
  std::array<char32_t, 256> unicode{};  // kNoChar for lead bytes
  std::unordered_map<char32_t, BYTE> byteOf;
  std::array<BYTE, 256> upper{};
  std::array<BYTE, 256> lower{};
  std::array<BYTE, 256> classes{};
  std::array<bool, 256> lead{};
  std::array<bool, 256> ascii{};  // the byte stands for the ASCII character of its own number
  bool asciiAsItself = false;     // every byte below 0x80 does
  // Only comparisons weigh characters, and finding a letter's base takes a look-alike search for each
  // character: the weights are made on a page's first comparison, not with its tables, those of the
  // bytes from 0x80 up only when a comparison meets one (names and keys are mostly ASCII).
  struct Weights {
    std::array<DWORD, 256> primary{};
    std::array<DWORD, 256> secondary{};
    std::array<BYTE, 256> tertiary{};
  };
  mutable std::once_flag weighedLow;
  mutable std::once_flag weighedHigh;
  mutable Weights weights;
};

// A converter between two encodings, opened on first use.
class Converter {
 public:
  Converter(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}
  ~Converter() {
    if (cd_ != kClosed) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Usable() {
    if (cd_ == kClosed && !tried_) cd_ = iconv_open(to_.c_str(), from_.c_str());
    tried_ = true;
    return cd_ != kClosed;
  }

  // Converts one piece of input on its own; the number of input bytes consumed, 0 when the
  // converter refused it, or -1 when the input is only the start of a longer sequence.
  int Convert(const char* in, size_t inLength, std::string& out) {
    if (!Usable()) return 0;
    char* ip = const_cast<char*>(in);
    size_t il = inLength;
    char buffer[16];
    char* op = buffer;
    size_t ol = sizeof buffer;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd_, &ip, &il, &op, &ol);
    int consumed = static_cast<int>(inLength - il);
    if (r == static_cast<size_t>(-1)) {
      if (errno == EINVAL) return -1;
      if (consumed == 0) return 0;
    }
    // A converter may hold a character back to see whether a combining mark follows (1255 and 1258
    // do): the piece ends here, so what it holds is written out.
    iconv(cd_, nullptr, nullptr, &op, &ol);
    out.assign(buffer, op);
    return consumed;
  }

  // Converts a run of bytes at once into out (room for four bytes a byte of input): the number of
  // bytes converted before the first one refused (all of them when none is), or -1 when the output is
  // not four bytes a byte or the input ends inside a sequence.
  int ConvertRun(const char* in, size_t inLength, char* out) {
    if (!Usable()) return -1;
    char* ip = const_cast<char*>(in);
    size_t il = inLength;
    char* op = out;
    size_t ol = inLength * 4;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    size_t r = iconv(cd_, &ip, &il, &op, &ol);
    if (r == static_cast<size_t>(-1) && errno != EILSEQ) return -1;
    const size_t consumed = inLength - il;
    if (static_cast<size_t>(op - out) != consumed * 4) return -1;
    return static_cast<int>(consumed);
  }

 private:
  static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
  std::string to_;
  std::string from_;
  iconv_t cd_ = kClosed;
  bool tried_ = false;
};

std::string Utf32(char32_t c) {
  std::string s(4, '\0');
  WriteLE32(s.data(), static_cast<DWORD>(c));
  return s;
}

std::string PageName(UINT codePage) {
  return codePage == kLatin1Page ? "ISO-8859-1" : "CP" + std::to_string(codePage);
}

// The C.UTF-8 locale: character data for any code point, and the transliterations iconv offers
// under it (the plain "C" locale has hardly any).
locale_t Utf8Locale() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

// A one-character look-alike of c in the page, or "" when there is none. Called with the tables' lock
// held, for every character of a page a table is built or mapped for: one converter a target serves
// them all (opening one finds and loads the system's conversion modules).
std::string Transliterate(char32_t c, const char* target) {
  locale_t loc = Utf8Locale();
  if (!loc) return {};
  static auto* converters = new std::map<std::string, std::unique_ptr<Converter>, std::less<>>;
  auto it = converters->find(target);
  if (it == converters->end())
    it = converters
             ->emplace(target, std::make_unique<Converter>(std::string(target) + "//TRANSLIT", "UTF-32LE"))
             .first;
  locale_t previous = uselocale(loc);
  std::string out;
  std::string in = Utf32(c);
  if (it->second->Convert(in.data(), in.size(), out) <= 0) out.clear();
  uselocale(previous);
  return out;
}

void SetWeights(const PageTable& t, PageTable::Weights& w, int b) {
  char32_t u = t.unicode[b];
  locale_t loc = Utf8Locale();
  if (t.lead[b]) {
    w.primary[b] = Weight(kGroupDoubleByte, static_cast<DWORD>(b) << 8);
    return;
  }
  if (u == kNoChar || u < 0x20 || (u >= 0x7F && u < 0xA0) ||
      (loc && iswcntrl_l(static_cast<wint_t>(u), loc))) {
    w.primary[b] = Weight(kGroupControl, static_cast<DWORD>(b));
    return;
  }
  if (t.classes[b] & kAlpha) {
    char32_t folded = loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(u), loc)) : u;
    std::string base =
        folded < 0x80 ? std::string(1, static_cast<char>(folded)) : Transliterate(folded, "ASCII");
    w.tertiary[b] = (t.classes[b] & kUpper) ? 1 : 0;
    if (!base.empty() && base[0] >= 'a' && base[0] <= 'z') {
      w.primary[b] = Weight(kGroupLatin, static_cast<BYTE>(base[0]));
      w.secondary[b] = folded < 0x80 ? 0 : static_cast<DWORD>(folded);
    } else {
      w.primary[b] = Weight(kGroupOtherLetter, static_cast<DWORD>(folded));
    }
    return;
  }
  std::string base = u < 0x80 ? std::string(1, static_cast<char>(u)) : Transliterate(u, "ASCII");
  if (base.size() == 1 && base[0] >= '0' && base[0] <= '9') {
    w.primary[b] = Weight(kGroupDigit, static_cast<BYTE>(base[0]));
    w.secondary[b] = u < 0x80 ? 0 : static_cast<DWORD>(u);
  } else {
    w.primary[b] = Weight(kGroupSymbol, static_cast<DWORD>(u));
  }
}

// Pages whose converter takes every byte as one character on its own, carrying nothing from one
// byte to the next: such a page is decoded in a few calls, not one a byte. Not 1255 and 1258, which
// hold a base letter back for a combining mark, nor the double-byte 932.
constexpr UINT kStatelessSingleBytePages[] = {437,  737,  775,  850,  852,  855,  857,        860,
                                              861,  862,  863,  864,  865,  866,  869,        1250,
                                              1251, 1252, 1253, 1254, 1256, 1257, kLatin1Page};

// Each byte's character, or kNoChar where the converter refuses the byte.
using PageChars = std::array<char32_t, 256>;

// The page's bytes converted a run at a time, a refused byte ending a run; false when the converter
// does not give one character a byte, and the page is then decoded a byte at a time.
bool DecodeInRuns(Converter& decode, PageChars& chars) {
  std::array<char, 256> bytes{};
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  std::array<char, std::size_t{256} * 4> out{};
  size_t at = 0;
  while (at < bytes.size()) {
    const int converted = decode.ConvertRun(&bytes[at], bytes.size() - at, out.data());
    if (converted < 0) return false;
    for (int k = 0; k < converted; ++k) chars[at + k] = ReadLE32(&out[static_cast<size_t>(k) * 4]);
    at += static_cast<size_t>(converted);
    if (at < bytes.size()) chars[at++] = kNoChar;
  }
  return true;
}

std::unique_ptr<PageTable> BuildPage(UINT codePage) {
  Converter decode("UTF-32LE", PageName(codePage));
  if (!decode.Usable()) return nullptr;
  auto t = std::make_unique<PageTable>();
  t->codePage = codePage;
  PageChars chars{};
  const bool stateless = std::find(std::begin(kStatelessSingleBytePages), std::end(kStatelessSingleBytePages),
                                   codePage) != std::end(kStatelessSingleBytePages);
  if (!stateless || !DecodeInRuns(decode, chars)) {
    for (int b = 0; b < 256; ++b) {
      char in = static_cast<char>(b);
      std::string out;
      int r = decode.Convert(&in, 1, out);
      chars[b] = kNoChar;
      if (r == -1) {
        t->lead[b] = true;
        t->doubleByte = true;
      } else if (r == 1 && out.size() == 4) {
        chars[b] = ReadLE32(out.data());
      }
    }
  }
  std::array<bool, 256> undefined{};
  for (int b = 0; b < 256; ++b) {
    t->unicode[b] = chars[b];
    if (chars[b] != kNoChar) {
      t->byteOf.emplace(chars[b], static_cast<BYTE>(b));
      t->ascii[b] = b < 0x80 && chars[b] == static_cast<char32_t>(b);
    } else if (!t->lead[b]) {
      undefined[b] = true;
    }
  }
  t->asciiAsItself = std::all_of(t->ascii.begin(), t->ascii.begin() + 0x80, [](bool same) { return same; });
  // Only 932 is known to be double-byte in the way the stepping routines expect.
  if (t->doubleByte && codePage != kShiftJisPage) return nullptr;
  // An undefined byte from 0x80 to 0x9F stands for the control code of the same number, as Windows
  // has it, so that such bytes (in file names, say) survive a trip through UTF-8.
  for (int b = 0x80; b < 0xA0; ++b) {
    if (undefined[b] && !t->byteOf.count(static_cast<char32_t>(b))) {
      t->unicode[b] = static_cast<char32_t>(b);
      t->byteOf.emplace(static_cast<char32_t>(b), static_cast<BYTE>(b));
    }
  }
  locale_t loc = Utf8Locale();
  for (int b = 0; b < 256; ++b) {
    char32_t u = t->unicode[b];
    t->upper[b] = t->lower[b] = static_cast<BYTE>(b);
    if (u != kNoChar && loc) {
      auto wc = static_cast<wint_t>(u);
      if (iswalpha_l(wc, loc)) t->classes[b] |= kAlpha;
      if (iswupper_l(wc, loc)) t->classes[b] |= kUpper;
      if (iswlower_l(wc, loc)) t->classes[b] |= kLower;
      auto up = t->byteOf.find(static_cast<char32_t>(towupper_l(wc, loc)));
      if (up != t->byteOf.end()) t->upper[b] = up->second;
      auto low = t->byteOf.find(static_cast<char32_t>(towlower_l(wc, loc)));
      if (low != t->byteOf.end()) t->lower[b] = low->second;
    } else if (u != kNoChar && u < 0x80) {
      // Without the locale's data only ASCII is classified.
      if (u >= 'A' && u <= 'Z') {
        t->classes[b] |= kAlpha | kUpper;
        t->lower[b] = static_cast<BYTE>(b + 32);
      } else if (u >= 'a' && u <= 'z') {
        t->classes[b] |= kAlpha | kLower;
        t->upper[b] = static_cast<BYTE>(b - 32);
      }
    }
    if (u >= '0' && u <= '9') t->classes[b] |= kDigit;
  }
  return t;
}

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}

// The page's weights, made on first use under the tables' lock (the look-alike search needs it).
// Each byte's weights depend on that byte alone, so the two halves are made apart; high: the bytes
// from 0x80 up are needed too.
const PageTable::Weights& WeightsOf(const PageTable& t, bool high) {
  auto weigh = [&t](int from, int to) {
    std::lock_guard<std::mutex> lock(TableMutex());
    for (int b = from; b < to; ++b) SetWeights(t, t.weights, b);
  };
  std::call_once(t.weighedLow, weigh, 0, 0x80);
  if (high) std::call_once(t.weighedHigh, weigh, 0x80, 256);
  return t.weights;
}

// Tables live for the whole run: the current-page pointers below point into this cache.
const PageTable* FindPage(UINT codePage) {
  static auto* cache = new std::map<UINT, std::unique_ptr<PageTable>>;
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = cache->find(codePage);
  if (it == cache->end()) it = cache->emplace(codePage, BuildPage(codePage)).first;
  return it->second.get();
}

std::atomic<const PageTable*> gAnsi{nullptr};
std::atomic<const PageTable*> gOem{nullptr};

// The page in a slot, the default one until one is set. Latin-1 (built into the converter) stands
// in should the system lack the default page's converter.
const PageTable& Current(std::atomic<const PageTable*>& slot, UINT defaultPage) {
  const PageTable* t = slot.load(std::memory_order_acquire);
  if (t) return *t;
  t = FindPage(defaultPage);
  if (!t) t = FindPage(kLatin1Page);
  const PageTable* expected = nullptr;
  return slot.compare_exchange_strong(expected, t) ? *t : *expected;
}

const PageTable& Ansi() {
  return Current(gAnsi, kDefaultAnsiPage);
}

const PageTable& Oem() {
  return Current(gOem, kDefaultOemPage);
}

using ByteMap = std::array<BYTE, 256>;

// from -> to for two single-byte pages: the same character, else a one-byte look-alike, else '?'.
const ByteMap& Mapping(const PageTable& from, const PageTable& to) {
  static auto* cache = new std::map<std::pair<UINT, UINT>, ByteMap>;
  std::lock_guard<std::mutex> lock(TableMutex());
  auto key = std::make_pair(from.codePage, to.codePage);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  ByteMap map{};
  std::string target = PageName(to.codePage);
  for (int b = 1; b < 256; ++b) {
    char32_t u = from.unicode[b];
    auto same = to.byteOf.find(u);
    if (same != to.byteOf.end()) {
      map[b] = same->second;
      continue;
    }
    std::string fit = u == kNoChar ? std::string() : Transliterate(u, target.c_str());
    map[b] = fit.size() == 1 && fit[0] != '\0' ? static_cast<BYTE>(fit[0]) : static_cast<BYTE>('?');
  }
  return cache->emplace(key, map).first->second;
}

void MapBytes(const PageTable& from, const PageTable& to, LPCSTR source, LPSTR target, size_t length) {
  // ASCII text between two pages that both hold ASCII as itself is the same bytes: a file name mostly
  // is, and its page pair's look-alike map (one search a character) need not be made for it.
  const auto isAscii = [](char c) { return static_cast<BYTE>(c) < 0x80; };
  if (from.doubleByte || &from == &to ||
      (from.asciiAsItself && to.asciiAsItself && std::all_of(source, source + length, isAscii))) {
    if (source != target) std::memmove(target, source, length);
    return;
  }
  // Records decode one text field after another with the same two pages: the pair last used answers
  // without the lock and the search (pages and their maps live for the whole run).
  thread_local const PageTable* lastFrom = nullptr;
  thread_local const PageTable* lastTo = nullptr;
  thread_local const ByteMap* lastMap = nullptr;
  if (&from != lastFrom || &to != lastTo) {
    lastMap = &Mapping(from, to);
    lastFrom = &from;
    lastTo = &to;
  }
  const ByteMap& map = *lastMap;
  for (size_t i = 0; i < length; ++i) target[i] = static_cast<char>(map[static_cast<BYTE>(source[i])]);
}

// The OEM page in effect: a double-byte ANSI page is its own OEM page.
const PageTable& EffectiveOem() {
  const PageTable& a = Ansi();
  return a.doubleByte ? a : Oem();
}

size_t CharLength(const PageTable& t, const char* p) {
  return (t.lead[static_cast<BYTE>(*p)] && p[1] != '\0') ? 2 : 1;
}

template <typename Map>
void MapCase(LPSTR text, size_t length, const Map& map) {
  const PageTable& t = Ansi();
  for (size_t i = 0; i < length;) {
    auto b = static_cast<BYTE>(text[i]);
    if (t.lead[b] && i + 1 < length) {
      i += 2;
      continue;
    }
    text[i] = static_cast<char>(map[b]);
    ++i;
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i], advancing i; kNoChar for an invalid one (one byte skipped).
char32_t NextUtf8(std::string_view text, size_t& i) {
  auto b = static_cast<BYTE>(text[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0 || b >= 0xF5) return kNoChar;
  char32_t c = b & (0x3F >> extra);
  size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= text.size() || (static_cast<BYTE>(text[j]) & 0xC0) != 0x80) return kNoChar;
    c = (c << 6) | (static_cast<BYTE>(text[j]) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kNoChar;
  i = j;
  return c;
}

std::string ToUtf8(const PageTable& t, std::string_view text) {
  // The ASCII the text starts with is its own UTF-8 (a name is mostly nothing else).
  size_t i = 0;
  while (i < text.size() && t.ascii[static_cast<BYTE>(text[i])]) ++i;
  std::string out(text.substr(0, i));
  if (i == text.size()) return out;
  out.reserve(text.size());
  Converter decode("UTF-32LE", PageName(t.codePage));
  while (i < text.size()) {
    auto b = static_cast<BYTE>(text[i]);
    if (!t.lead[b]) {
      char32_t u = t.unicode[b];
      AppendUtf8(out, u == kNoChar ? U'?' : u);
      ++i;
      continue;
    }
    std::string u32;
    if (i + 1 < text.size() && decode.Convert(&text[i], 2, u32) == 2 && u32.size() == 4) {
      AppendUtf8(out, ReadLE32(u32.data()));
      i += 2;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

std::string FromUtf8(const PageTable& t, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  Converter encode(PageName(t.codePage), "UTF-32LE");
  for (size_t i = 0; i < text.size();) {
    char32_t c = NextUtf8(text, i);
    auto single = t.byteOf.find(c);
    if (single != t.byteOf.end()) {
      out += static_cast<char>(single->second);
      continue;
    }
    if (t.doubleByte && c != kNoChar) {
      std::string in = Utf32(c);
      std::string pair;
      if (encode.Convert(in.data(), in.size(), pair) == 4 && !pair.empty()) {
        out += pair;
        continue;
      }
    }
    out += '?';
  }
  return out;
}

// One character's weights at a collation level, and the step to the next character.
DWORD LevelWeight(const PageTable& t, const PageTable::Weights& weights, const char*& p, int level) {
  auto b = static_cast<BYTE>(*p);
  if (t.lead[b] && p[1] != '\0') {
    DWORD w =
        level == 0 ? Weight(kGroupDoubleByte, (static_cast<DWORD>(b) << 8) | static_cast<BYTE>(p[1])) : 0;
    p += 2;
    return w;
  }
  ++p;
  return level == 0 ? weights.primary[b] : level == 1 ? weights.secondary[b] : weights.tertiary[b];
}

int Collate(LPCSTR a, LPCSTR b, int levels) {
  const PageTable& t = Ansi();
  if (!a) a = "";
  if (!b) b = "";
  // The same bytes weigh the same at every level: equal keys, the common case of a search, are not
  // walked once a level.
  if (std::strcmp(a, b) == 0) return 0;
  const auto high = [](LPCSTR text) {
    for (; *text; ++text)
      if (static_cast<BYTE>(*text) >= 0x80) return true;
    return false;
  };
  const PageTable::Weights& w = WeightsOf(t, high(a) || high(b));
  for (int level = 0; level < levels; ++level) {
    const char* p = a;
    const char* q = b;
    while (*p && *q) {
      DWORD wp = LevelWeight(t, w, p, level);
      DWORD wq = LevelWeight(t, w, q, level);
      if (wp != wq) return wp < wq ? -1 : 1;
    }
    if (*p || *q) return *p ? 1 : -1;
  }
  return 0;
}

}  // namespace

UINT GetACP() {
  return Ansi().codePage;
}

UINT GetOEMCP() {
  return EffectiveOem().codePage;
}

BOOL SetAnsiCodePage(UINT codePage) {
  const PageTable* t = FindPage(codePage);
  if (!t) return FALSE;
  gAnsi.store(t, std::memory_order_release);
  return TRUE;
}

BOOL SetOemCodePage(UINT codePage) {
  const PageTable* t = FindPage(codePage);
  if (!t || t->doubleByte) return FALSE;
  gOem.store(t, std::memory_order_release);
  return TRUE;
}

BOOL AnsiToOem(LPCSTR ansi, LPSTR oem) {
  if (!ansi || !oem) return FALSE;
  MapBytes(Ansi(), EffectiveOem(), ansi, oem, std::strlen(ansi) + 1);
  return TRUE;
}

BOOL OemToAnsi(LPCSTR oem, LPSTR ansi) {
  if (!oem || !ansi) return FALSE;
  MapBytes(EffectiveOem(), Ansi(), oem, ansi, std::strlen(oem) + 1);
  return TRUE;
}

void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT length) {
  if (ansi && oem) MapBytes(Ansi(), EffectiveOem(), ansi, oem, length);
}

void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT length) {
  if (oem && ansi) MapBytes(EffectiveOem(), Ansi(), oem, ansi, length);
}

LPSTR AnsiUpper(LPSTR text) {
  if (text) MapCase(text, std::strlen(text), Ansi().upper);
  return text;
}

LPSTR AnsiLower(LPSTR text) {
  if (text) MapCase(text, std::strlen(text), Ansi().lower);
  return text;
}

UINT AnsiUpperBuff(LPSTR text, UINT length) {
  if (text) MapCase(text, length, Ansi().upper);
  return length;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
  if (text) MapCase(text, length, Ansi().lower);
  return length;
}

char AnsiUpperChar(char c) {
  return static_cast<char>(Ansi().upper[static_cast<BYTE>(c)]);
}

char AnsiLowerChar(char c) {
  return static_cast<char>(Ansi().lower[static_cast<BYTE>(c)]);
}

LPCSTR AnsiNext(LPCSTR current) {
  if (!current || *current == '\0') return current;
  return current + CharLength(Ansi(), current);
}

LPSTR AnsiNext(LPSTR current) {
  return const_cast<LPSTR>(AnsiNext(static_cast<LPCSTR>(current)));
}

LPCSTR AnsiPrev(LPCSTR start, LPCSTR current) {
  if (!start || !current || current <= start) return start;
  const PageTable& t = Ansi();
  if (!t.doubleByte) return current - 1;
  // Only a walk from the start tells a trail byte from a character of its own.
  const char* p = start;
  for (;;) {
    const char* next = p + CharLength(t, p);
    if (next >= current || *p == '\0') return p;
    p = next;
  }
}

LPSTR AnsiPrev(LPSTR start, LPSTR current) {
  return const_cast<LPSTR>(AnsiPrev(static_cast<LPCSTR>(start), static_cast<LPCSTR>(current)));
}

BOOL IsDBCSLeadByte(BYTE testChar) {
  return Ansi().lead[testChar] ? TRUE : FALSE;
}

BOOL IsCharAlpha(char c) {
  const PageTable& t = Ansi();
  auto b = static_cast<BYTE>(c);
  return (!t.lead[b] && (t.classes[b] & kAlpha)) ? TRUE : FALSE;
}

BOOL IsCharAlphaNumeric(char c) {
  const PageTable& t = Ansi();
  auto b = static_cast<BYTE>(c);
  return (!t.lead[b] && (t.classes[b] & (kAlpha | kDigit))) ? TRUE : FALSE;
}

BOOL IsCharUpper(char c) {
  return (Ansi().classes[static_cast<BYTE>(c)] & kUpper) ? TRUE : FALSE;
}

BOOL IsCharLower(char c) {
  return (Ansi().classes[static_cast<BYTE>(c)] & kLower) ? TRUE : FALSE;
}

int lstrcmp(LPCSTR a, LPCSTR b) {
  return Collate(a, b, 3);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  return Collate(a, b, 2);
}

int lstrlen(LPCSTR text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

LPSTR lstrcpy(LPSTR target, LPCSTR source) {
  if (!target) return nullptr;
  if (!source) source = "";
  std::memmove(target, source, std::strlen(source) + 1);
  return target;
}

LPSTR lstrcpyn(LPSTR target, LPCSTR source, int size) {
  if (!target || size <= 0) return target;
  if (!source) source = "";
  const PageTable& t = Ansi();
  size_t limit = static_cast<size_t>(size) - 1;
  size_t n = 0;
  while (source[n] != '\0') {
    size_t step = CharLength(t, source + n);
    if (n + step > limit) break;
    n += step;
  }
  std::memmove(target, source, n);
  target[n] = '\0';
  return target;
}

LPSTR lstrcat(LPSTR target, LPCSTR source) {
  if (!target) return nullptr;
  if (source) std::memmove(target + std::strlen(target), source, std::strlen(source) + 1);
  return target;
}

std::string AnsiToUtf8(std::string_view ansi) {
  return ToUtf8(Ansi(), ansi);
}

std::string Utf8ToAnsi(std::string_view utf8) {
  return FromUtf8(Ansi(), utf8);
}

std::string OemToUtf8(std::string_view oem) {
  return ToUtf8(EffectiveOem(), oem);
}

std::string Utf8ToOem(std::string_view utf8) {
  return FromUtf8(EffectiveOem(), utf8);
}

std::string CodePageToUtf8(UINT codePage, std::string_view text) {
  const PageTable* t = FindPage(codePage);
  return ToUtf8(t ? *t : Ansi(), text);
}

std::string Utf8ToCodePage(UINT codePage, std::string_view utf8) {
  const PageTable* t = FindPage(codePage);
  return FromUtf8(t ? *t : Ansi(), utf8);
}
