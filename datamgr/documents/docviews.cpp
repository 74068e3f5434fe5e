#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "heap.h"
#include "kernel.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/settings.h"

namespace {

inline constexpr DWORD kOldViewHeaderLong = 0x300;
inline constexpr WORD kObjectPageHeaderLength = 4;
inline constexpr WORD kObjectFixedSize = 56;

inline constexpr DWORD kBandLayoutFixed = 48;
inline constexpr UINT kPrinterSetupMemory = GMEM_MOVEABLE;

// count (below 16) bytes in at most two overlapping moves of one fixed size: a view's names are
// mostly this short, and the library's copy of any length costs a call more than they take.
inline void CopyShortText(char* to, const BYTE* from, WORD count) {
  if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + count - 2, from + count - 2, 2);
  } else if (count) {
    to[0] = static_cast<char>(from[0]);
  }
}

// A counted text of length characters at from into buffer (size bytes), cut to size - 1 characters
// as the general reader cuts it, and terminated.
inline void CopyCountedText(char* buffer, WORD size, const BYTE* from, WORD length) {
  const WORD kept = length < size ? length : static_cast<WORD>(size - 1);
  if (kept < 16)
    CopyShortText(buffer, from, kept);
  else
    std::memcpy(buffer, from, kept);
  buffer[kept] = '\0';
}

// Sticky readers: the first failing status is kept and every later read does nothing. A view is
// hundreds of small values, so while the memory input's window over the current block holds a
// whole value it is taken from there in place; a value the window does not hold whole, and every
// read made elsewhere (an object's own, a global block), first takes the bytes used so far from the
// input and then goes through the general reader, which reports a short block exactly as always.
class ViewInput {
 public:
  int status = 0;

  ViewInput() { Open(); }
  ViewInput(const ViewInput&) = delete;
  ViewInput& operator=(const ViewInput&) = delete;
  ~ViewInput() { Settle(); }

  // The bytes used so far are taken from the input: before anything else reads it.
  void Settle() {
    if (m_at != m_start) TakeStreamBytes(static_cast<DWORD>(m_at - m_start));
    m_start = nullptr;
    m_at = nullptr;
    m_end = nullptr;
  }
  // The window again, once a read elsewhere is done.
  void Open() {
    Settle();
    DWORD held = 0;
    m_start = PeekStreamBytes(&held);
    m_at = m_start;
    m_end = m_start + held;
  }

  void Word(WORD* value) {
    if (status != 0) return;
    if (const BYTE* at = Take(2)) {
      *value = ReadLE16(at);
      return;
    }
    status = ReadStreamShort(value);
  }
  void Long(DWORD* value) {
    if (status != 0) return;
    if (const BYTE* at = Take(4)) {
      *value = ReadLE32(at);
      return;
    }
    status = ReadStreamLong(value);
  }
  void Signed(LONG* value) {
    DWORD v = 0;
    Long(&v);
    if (status == 0) *value = static_cast<LONG>(v);
  }
  void Bytes(void* destination, DWORD count) {
    if (status != 0) return;
    if (const BYTE* at = Take(count)) {
      std::memcpy(destination, at, count);
      return;
    }
    DWORD got = count;
    status = ReadStreamBytes(destination, &got);
  }
  // A counted text into buffer (size bytes), cut to size - 1 characters as the general reader cuts it.
  // Inline: a view reads two, and the call costs what the copy does.
  [[gnu::always_inline]] void Text(char* buffer, WORD size) {
    if (status != 0) return;
    if (Left() >= 2) {
      const WORD length = ReadLE16(m_at);
      if (Left() - 2 >= length) {
        // Found held: taken without Take's test again.
        const BYTE* at = m_at + 2;
        m_at = at + length;
        CopyCountedText(buffer, size, at, length);
        return;
      }
    }
    Settle();
    status = ReadStreamString(buffer, size);
  }
  // count bytes of the window in place for a run of values decoded together; null, with nothing
  // taken and the window kept, when a read failed before or the window holds fewer.
  const BYTE* TakeRun(DWORD count) {
    if (status != 0 || Left() < count) return nullptr;
    return Take(count);
  }
  // A global block: a zero length is taken here, anything else by the general reader.
  void GlobalBlock(UINT flags, HGLOBAL* handle, DWORD* length) {
    if (status != 0) return;
    if (Left() >= 4 && ReadLE32(m_at) == 0) {
      Take(4);
      *handle = nullptr;
      *length = 0;
      return;
    }
    Settle();
    status = ReadStreamGlobalBlock(flags, handle, length);
  }

 private:
  // count bytes of the window, or null (the window given up) when it does not hold them.
  const BYTE* Take(DWORD count) {
    if (Left() >= count) {
      const BYTE* at = m_at;
      m_at += count;
      return at;
    }
    Settle();
    return nullptr;
  }

  // The bytes the window holds from where it was opened: those from m_at on are not yet read; those
  // before it are the bytes used so far.
  size_t Left() const { return static_cast<size_t>(m_end - m_at); }

  const BYTE* m_start = nullptr;
  const BYTE* m_at = nullptr;
  const BYTE* m_end = nullptr;
};

// Values in turn from bytes a caller has checked to hold the whole run: no check of its own.
class ViewRun {
 public:
  explicit ViewRun(const BYTE* at) : m_at(at) {}
  void Word(WORD* value) {
    *value = ReadLE16(m_at);
    m_at += 2;
  }
  void Long(DWORD* value) {
    *value = ReadLE32(m_at);
    m_at += 4;
  }
  void Signed(LONG* value) {
    *value = static_cast<LONG>(ReadLE32(m_at));
    m_at += 4;
  }
  void Bytes(void* destination, DWORD count) {
    std::memcpy(destination, m_at, count);
    m_at += count;
  }

 private:
  const BYTE* m_at;
};

// The stored size of a run of values: the readers' steps counted, nothing read and nothing written
// where the values would go.
struct ViewRunSize {
  DWORD bytes = 0;
  void Word(WORD*) { bytes += 2; }
  void Long(DWORD*) { bytes += 4; }
  void Signed(LONG*) { bytes += 4; }
  void Bytes(void*, DWORD count) { bytes += count; }
};

template <class In>
void ReadLongRect(In& in, LongRect* r) {
  in.Signed(&r->left);
  in.Signed(&r->top);
  in.Signed(&r->right);
  in.Signed(&r->bottom);
}

template <class In>
void ReadFont(In& in, FontSpec* f) {
  in.Long(&f->size);
  in.Word(&f->face);
  in.Word(&f->flags);
}

// The colours, line width and line style that lead drawing attributes (a panel's are just these).
template <class In, class Attributes>
void ReadPanelAttributes(In& in, Attributes* a) {
  in.Long(&a->lineColour);
  in.Long(&a->fillColour);
  in.Long(&a->textColour);
  in.Long(&a->shadowColour);
  in.Word(&a->lineWidth);
  in.Word(&a->lineStyle);
}

// The 28 bytes of drawing attributes, value by value as StreamReadDrawAttributes reads them.
template <class In>
void ReadAttributes(In& in, DrawAttributes* a) {
  ReadPanelAttributes(in, a);
  ReadFont(in, &a->font);
}

// The stored size of a run the version fixes, from the same steps that read it (flattened, it
// folds to a few additions).
template <class Run>
[[gnu::flatten]] DWORD RunSize(Run run, DWORD version) {
  ViewRunSize size;
  run(size, version);
  return size.bytes;
}

// The run's values from bytes that hold it whole, flattened to plain loads and stores.
template <class Run>
[[gnu::flatten]] void DecodeRun(const BYTE* at, Run run, DWORD version) {
  ViewRun bytes(at);
  run(bytes, version);
}

// A run read in one checked step when the window holds it whole, else value by value (which
// reports a short block as always).
template <class Run>
void ReadRun(ViewInput& in, Run run, DWORD version) {
  if (const BYTE* at = in.TakeRun(RunSize(run, version)))
    DecodeRun(at, run, version);
  else
    run(in, version);
}

void WriteRect(ArchiveStream* a, const LongRect& r) {
  StreamWriteLong(a, static_cast<DWORD>(r.left));
  StreamWriteLong(a, static_cast<DWORD>(r.top));
  StreamWriteLong(a, static_cast<DWORD>(r.right));
  StreamWriteLong(a, static_cast<DWORD>(r.bottom));
}

void WriteFont(ArchiveStream* a, const FontSpec& f) {
  StreamWriteLong(a, f.size);
  StreamWriteWord(a, f.face);
  StreamWriteWord(a, f.flags);
}

// The stored size of a global block: its length and its bytes.
DWORD GlobalBlockStoredSize(HGLOBAL block, DWORD length) {
  if (!block) return 4;
  const DWORD size = GlobalSize(block);
  return 4 + ((length == 0 || length > size) ? size : length);
}

// Whether index a is b, by a branch the compiler cannot see through: where it knows them equal it
// would take the link for the counted index, and the walk would wait on each link's load again.
inline bool SameIndex(std::uintptr_t a, std::uintptr_t b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm goto("cmp %1, %0\n\tjne %l[differ]" : : "r"(a), "r"(b) : "cc" : differ);
  return true;
differ:
  return false;
#else
  return a == b;
#endif
}

// Sends the message to every object of the view, page by page in drawing order, with the parameter
// parameterOf gives the object. Each link is read after its object's call (a handler may change the
// chain).
template <class ParameterOf>
void SendToObjects(ViewRecord* v, WORD message, DWORD flags, ParameterOf parameterOf) {
  if (!v->pages) return;
  // The size is hidden from the compiler, which would find the first entry of each run by shifts
  // and adds.
  std::uintptr_t size = sizeof(ViewObjectEntry);
  asm("" : "+r"(size));
  const ViewObjectTable* const end = v->pages + v->pageCount;
  for (const ViewObjectTable* page = v->pages; page != end; ++page) {
    // The link of the object whose index times the entry's size is at, read after its call. The
    // array is found again after the call: a handler may move it.
    auto send = [page, message, flags, &parameterOf](std::uintptr_t at) -> std::uintptr_t {
      auto entry = [page, at] {
        return reinterpret_cast<ViewObjectEntry*>(reinterpret_cast<std::uintptr_t>(page->entries) + at) - 1;
      };
      ViewObjectEntry* object = entry();
      if (!object->handler) return object->previous;
      object->handler(object, message, flags, parameterOf(object));
      return entry()->previous;
    };
    // A run of the chain in index order (a page just read is one run) is walked by counting, two
    // objects a step: the next entry is found without waiting on the link, which only confirms it,
    // and the branch back is taken half as often. Both measured faster.
    for (std::uintptr_t i = page->drawTail; i;) {
      for (std::uintptr_t at = i * size;; at += 2 * size) {
        const std::uintptr_t next = send(at);
        if (!SameIndex(next, i + 1)) {
          i = next;
          break;
        }
        const std::uintptr_t after = send(at + size);
        i += 2;
        if (!SameIndex(after, i)) {
          i = after;
          break;
        }
      }
    }
  }
}

void ForEachObject(ViewRecord* v, WORD message, DWORD flags, LPARAM parameter) {
  SendToObjects(v, message, flags, [parameter](ViewObjectEntry*) { return parameter; });
}

// The layout tree in preorder, numbered from 1: the layout at an index, or the index of a layout.
struct LayoutWalk {
  WORD wanted = 0;
  const BandLayout* sought = nullptr;
  WORD at = 0;
  BandLayout* found = nullptr;
  WORD index = 0;
  void Visit(BandLayout* layout) {
    if (!layout || found || index) return;
    ++at;
    if (at == wanted) found = layout;
    if (layout == sought) index = at;
    for (WORD i = 0; i < layout->childCount; ++i) Visit(layout->children[i]);
  }
};

}  // namespace

BandLayout* LayoutAt(ViewRecord* v, WORD index) {
  if (index == 0 || !v) return nullptr;
  LayoutWalk walk;
  walk.wanted = index;
  walk.Visit(v->mainLayout);
  return walk.found;
}

namespace {

// The tree's layouts by their preorder number, gathered once for the placements of a view's
// objects (many objects, few layouts); a number past what the table holds is found by a walk.
class LayoutNumbers {
 public:
  explicit LayoutNumbers(BandLayout* main) {
    m_layouts[0] = nullptr;
    Gather(main);
  }
  BandLayout* At(ViewRecord* v, size_t index) const {
    if (index < m_count) [[likely]]
      return m_layouts[index];
    return m_whole ? nullptr : LayoutAt(v, static_cast<WORD>(index));
  }

 private:
  void Gather(BandLayout* layout) {
    if (!layout || !m_whole) return;
    if (m_count == kHeld) {
      m_whole = false;
      return;
    }
    m_layouts[m_count++] = layout;
    for (WORD i = 0; i < layout->childCount; ++i) Gather(layout->children[i]);
  }

  static constexpr WORD kHeld = 32;
  // Index 0, a page area, has no layout.
  BandLayout* m_layouts[kHeld];
  WORD m_count = 1;
  bool m_whole = true;
};

WORD LayoutIndex(ViewRecord* v, const BandLayout* layout) {
  if (!layout) return 0;
  LayoutWalk walk;
  walk.sought = layout;
  walk.Visit(v->mainLayout);
  return walk.index;
}

// Makes a view current for the writer's or the reader's time and puts the previous one back.
class ViewCurrentForIo {
 public:
  ViewCurrentForIo(HANDLE view, ViewRecord* record) : ViewCurrentForIo(GetDocumentParts(), view, record) {}
  // The same with the parts found once for many views.
  ViewCurrentForIo(DocumentParts& parts, HANDLE view, ViewRecord* record)
      : m_parts(parts), m_previous(m_parts.CurrentView()), m_scope(record) {
    m_parts.MakeViewCurrent(view);
  }
  ~ViewCurrentForIo() { m_parts.MakeViewCurrent(m_previous); }
  ViewCurrentForIo(const ViewCurrentForIo&) = delete;
  ViewCurrentForIo& operator=(const ViewCurrentForIo&) = delete;

 private:
  DocumentParts& m_parts;
  HANDLE m_previous;
  CurrentViewScope m_scope;
};

int WriteViewFields(const ViewRecord& v) {
  // The name and its length, 258, the menu-bar name, the printer setup as stored, and 90.
  const DWORD payload = CountedTextSize(v.name) + 258 + CountedTextSize(v.menuBarName) - 2 +
                        GlobalBlockStoredSize(v.printerSetup, v.printerSetupSize) + 90;
  ArchiveStream a;
  InitArchiveStream(FALSE, &a);
  StreamBeginBlock(&a, payload, kBlockView);
  StreamWriteLong(&a, v.headerLong);
  StreamWriteCountedText(&a, v.name);
  StreamWriteBytes(&a, v.options, sizeof v.options);
  for (WORD w : v.printerResolution) StreamWriteWord(&a, w);
  for (const LongRect* r : {&v.pageRect, &v.bodyRect, &v.printableRect}) WriteRect(&a, *r);
  for (const LongSize& s : {v.pagePitch, v.labelCell}) {
    StreamWriteLong(&a, static_cast<DWORD>(s.cx));
    StreamWriteLong(&a, static_cast<DWORD>(s.cy));
  }
  for (const LongRect& r : v.pageAreas) WriteRect(&a, r);
  StreamWriteWord(&a, v.columnCount);
  for (LONG g : v.labelGaps) StreamWriteLong(&a, static_cast<DWORD>(g));
  for (LONG l : v.columnStarts) StreamWriteLong(&a, static_cast<DWORD>(l));
  // The prepared flag is a state of the objects in memory, not of the file.
  StreamWriteWord(&a, static_cast<WORD>(v.kindFlags & ~kViewObjectsPrepared));
  StreamWriteWord(&a, v.secondFlags);
  StreamWriteWord(&a, v.reservedFlags);
  StreamWriteWord(&a, v.pageCount);
  StreamWriteWord(&a, v.switchToMacro);
  StreamWriteWord(&a, v.switchAwayMacro);
  StreamWriteDrawAttributes(&a, v.defaults);
  WriteFont(&a, v.labelFont);
  for (WORD w : v.defaultWords) StreamWriteWord(&a, w);
  StreamWriteWord(&a, v.designGridWord);
  for (const BandHeader& h : v.bandHeaders) {
    StreamWritePanelAttributes(&a, h.attributes);
    StreamWriteWord(&a, h.borderSides);
  }
  if (a.status != 0) return a.status;
  if (int status = WriteGlobalBlock(v.printerSetup, v.printerSetupSize)) return status;
  return WriteStreamString(v.menuBarName);
}

// A view's values from its options to its band headers: which of them are stored is the version's.
template <class In>
void ReadViewSettings(In& in, ViewRecord* v, DWORD version) {
  in.Bytes(v->options, sizeof v->options);
  if (version < DocumentVersion(28)) {
    for (WORD& w : v->oldWords) in.Word(&w);
  }
  for (WORD& w : v->printerResolution) in.Word(&w);
  for (LongRect* r : {&v->pageRect, &v->bodyRect, &v->printableRect}) ReadLongRect(in, r);
  for (LongSize* size : {&v->pagePitch, &v->labelCell}) {
    LongSize& s = *size;
    in.Signed(&s.cx);
    in.Signed(&s.cy);
  }
  for (LongRect& r : v->pageAreas) ReadLongRect(in, &r);
  in.Word(&v->columnCount);
  if (version >= DocumentVersion(36)) {
    for (LONG& g : v->labelGaps) in.Signed(&g);
  }
  for (LONG& l : v->columnStarts) in.Signed(&l);
  in.Word(&v->kindFlags);
  if (version >= DocumentVersion(40)) {
    in.Word(&v->secondFlags);
    in.Word(&v->reservedFlags);
  }
  in.Word(&v->pageCount);
  if (version >= DocumentVersion(41)) {
    in.Word(&v->switchToMacro);
    in.Word(&v->switchAwayMacro);
  }
  ReadAttributes(in, &v->defaults);
  if (version >= DocumentVersion(9)) {
    ReadFont(in, &v->labelFont);
    for (WORD& w : v->defaultWords) in.Word(&w);
    in.Word(&v->designGridWord);
  }
  if (version >= DocumentVersion(49)) {
    for (BandHeader& h : v->bandHeaders) {
      ReadPanelAttributes(in, &h.attributes);
      in.Word(&h.borderSides);
    }
  }
}

// From revision 49 a view stores every one of its settings, 342 bytes; on a little-endian machine
// the record holds each run of them as the file does (same order and widths, nothing between), so
// the settings are moved run by run instead of value by value. Only the band headers have room
// between them in the record.
inline constexpr DWORD kViewSettingsWhole = 342;

// Moves count bytes to the record's values from first on, for a run the record holds unbroken.
template <class T>
inline void CopyRun(const BYTE*& at, T* first, size_t count) {
  std::memcpy(first, at, count);
  at += count;
}

inline void CopyViewSettings(const BYTE* at, ViewRecord* v) {
  using R = ViewRecord;
  static_assert(offsetof(R, bodyRect) == offsetof(R, pageRect) + sizeof(LongRect) &&
                offsetof(R, printableRect) == offsetof(R, bodyRect) + sizeof(LongRect) &&
                offsetof(R, pagePitch) == offsetof(R, printableRect) + sizeof(LongRect) &&
                offsetof(R, labelCell) == offsetof(R, pagePitch) + sizeof(LongSize) &&
                offsetof(R, pageAreas) == offsetof(R, labelCell) + sizeof(LongSize));
  static_assert(offsetof(R, columnStarts) == offsetof(R, labelGaps) + sizeof(R::labelGaps));
  static_assert(offsetof(R, reservedFlags) == offsetof(R, secondFlags) + sizeof(WORD) &&
                offsetof(R, pageCount) == offsetof(R, reservedFlags) + sizeof(WORD) &&
                offsetof(R, switchToMacro) == offsetof(R, pageCount) + sizeof(WORD) &&
                offsetof(R, switchAwayMacro) == offsetof(R, switchToMacro) + sizeof(WORD));
  static_assert(sizeof(DrawAttributes) == kDrawAttributesSize && sizeof(FontSpec) == 8 &&
                offsetof(R, labelFont) == offsetof(R, defaults) + sizeof(R::defaults) &&
                offsetof(R, defaultWords) == offsetof(R, labelFont) + sizeof(R::labelFont) &&
                offsetof(R, designGridWord) == offsetof(R, defaultWords) + sizeof(R::defaultWords));
  CopyRun(at, v->options, sizeof v->options);
  CopyRun(at, v->printerResolution, sizeof v->printerResolution);
  CopyRun(at, &v->pageRect, 3 * sizeof(LongRect) + 2 * sizeof(LongSize) + sizeof v->pageAreas);
  CopyRun(at, &v->columnCount, sizeof v->columnCount);
  CopyRun(at, v->labelGaps, sizeof v->labelGaps + sizeof v->columnStarts);
  CopyRun(at, &v->kindFlags, sizeof v->kindFlags);
  CopyRun(at, &v->secondFlags, 5 * sizeof(WORD));
  CopyRun(at, &v->defaults,
          sizeof v->defaults + sizeof v->labelFont + sizeof v->defaultWords + sizeof v->designGridWord);
  // A band header holds its attributes and border sides unbroken, as stored.
  static_assert(offsetof(BandHeader, borderSides) == kPanelAttributesSize);
#pragma GCC unroll 4
  for (BandHeader& h : v->bandHeaders) CopyRun(at, &h, kPanelAttributesSize + sizeof h.borderSides);
}

// From revision 52 a view's fields are its header long, its name, its settings, its printer setup
// and its menu bar's name. On a little-endian machine, a view whose printer setup is empty and whose
// fields the window holds whole is read with one test of where they end (and of where each
// length lies): true. False, with nothing read or written, otherwise.
[[gnu::always_inline]] inline bool ReadWholeViewFields(ViewRecord* v) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (GetStreamVersion() < DocumentVersion(52)) return false;
  DWORD held = 0;
  const BYTE* at = PeekStreamBytes(&held);
  const size_t left = held;
  if (left < 6) return false;
  const WORD nameLength = ReadLE16(at + 4);
  // Where the printer setup's length lies, and then the menu bar name's.
  const size_t printer = 6 + size_t{nameLength} + kViewSettingsWhole;
  if (left < printer + 6 || ReadLE32(at + printer) != 0) return false;
  const WORD menuLength = ReadLE16(at + printer + 4);
  const size_t whole = printer + 6 + size_t{menuLength};
  if (left < whole) return false;
  v->headerLong = ReadLE32(at);
  CopyCountedText(v->name, sizeof v->name, at + 6, nameLength);
  CopyViewSettings(at + 6 + nameLength, v);
  v->printerSetup = nullptr;
  v->printerSetupSize = 0;
  CopyCountedText(v->menuBarName, sizeof v->menuBarName, at + printer + 6, menuLength);
  TakeStreamBytes(static_cast<DWORD>(whole));
  return true;
}

// Value by value, for every view ReadWholeViewFields does not take. Inline in the view reader, where
// the compiler would otherwise leave it out of line.
[[gnu::always_inline]] inline void ReadViewFields(ViewInput& in, ViewRecord* v) {
  const DWORD version = GetStreamVersion();
  in.Long(&v->headerLong);
  in.Text(v->name, sizeof v->name);
  const BYTE* whole = nullptr;
  if (std::endian::native == std::endian::little && version >= DocumentVersion(49))
    whole = in.TakeRun(kViewSettingsWhole);
  if (whole)
    CopyViewSettings(whole, v);
  else
    ReadRun(
        in, [v](auto& reader, DWORD at) { ReadViewSettings(reader, v, at); }, version);
  if (version < DocumentVersion(28)) v->headerLong = kOldViewHeaderLong;
  // Older files take the program's object defaults: the view's own font serves for both.
  if (version < DocumentVersion(9)) v->labelFont = v->defaults.font;
  in.GlobalBlock(kPrinterSetupMemory, &v->printerSetup, &v->printerSetupSize);
  if (version >= DocumentVersion(52)) in.Text(v->menuBarName, sizeof v->menuBarName);
}

// The built-in bars' names as the program's strings hold them. A string once found stays the same
// for the program's run (a string table registered later never answers an id an earlier one holds),
// so both are asked for once. When either is missing nothing is kept, and each reader loads them
// itself, saying which is missing, as before.
struct BuiltInMenuBarNames {
  char names[2][kMenuBarNameSize] = {};
  bool found = false;
};
const BuiltInMenuBarNames& LoadedMenuBarNames() {
  static const BuiltInMenuBarNames loaded = [] {
    BuiltInMenuBarNames asked;
    HINSTANCE program = GetModuleHandle(nullptr);
    asked.found = LoadString(program, IDS_DEFAULT_MENU_NAME, asked.names[0], sizeof asked.names[0]) != 0 &&
                  LoadString(program, IDS_SHORT_MENU_NAME, asked.names[1], sizeof asked.names[1]) != 0;
    return asked;
  }();
  return loaded;
}

void LoadBuiltInMenuBars(ViewReadContext* context) {
  if (context->menuBarsLoaded) return;
  static_assert(sizeof context->builtInMenuBars == sizeof BuiltInMenuBarNames::names);
  if (const BuiltInMenuBarNames& loaded = LoadedMenuBarNames(); loaded.found) {
    std::memcpy(context->builtInMenuBars, loaded.names, sizeof context->builtInMenuBars);
  } else {
    LoadStringChecked(IDS_DEFAULT_MENU_NAME, context->builtInMenuBars[0], sizeof context->builtInMenuBars[0]);
    LoadStringChecked(IDS_SHORT_MENU_NAME, context->builtInMenuBars[1], sizeof context->builtInMenuBars[1]);
  }
  context->menuBarsLoaded = true;
}

bool IsBuiltInMenuBar(const ViewReadContext& context, const char* name) {
  return std::strcmp(name, context.builtInMenuBars[0]) == 0 ||
         std::strcmp(name, context.builtInMenuBars[1]) == 0;
}

// A view read without a menu bar's name takes the default bar; whether it names a bar that is not
// built in, which only the document's own bars can settle once every block is read.
bool TakeViewMenuBar(ViewReadContext* context, ViewRecord* v) {
  LoadBuiltInMenuBars(context);
  if (!v->menuBarName[0]) std::memcpy(v->menuBarName, context->builtInMenuBars[0], sizeof v->menuBarName);
  // Mostly the default bar, whose buffer it then is byte for byte: one compare of fixed size.
  static_assert(sizeof v->menuBarName == sizeof context->builtInMenuBars[0]);
  if (std::memcmp(v->menuBarName, context->builtInMenuBars[0], sizeof v->menuBarName) == 0) return false;
  return !IsBuiltInMenuBar(*context, v->menuBarName);
}

// The screen's logical pixels per inch, which stay as they are for the program's run: asked of a
// screen context by the first reader only.
struct ScreenPixels {
  int x;
  int y;
};
ScreenPixels ScreenPixelsPerInch() {
  static const ScreenPixels pixels = [] {
    ScreenPixels asked{96, 96};
    if (HDC screen = GetDC(nullptr)) {
      asked = {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
      ReleaseDC(nullptr, screen);
    }
    return asked;
  }();
  return pixels;
}

inline constexpr size_t RoundedToViewData(size_t bytes) {
  return (bytes + kViewDataAlignment - 1) / kViewDataAlignment * kViewDataAlignment;
}
// A read view's first piece: its panel table, its pages after it and then its main layout.
inline constexpr size_t kPanelRoom = RoundedToViewData(kPanelTableFirstBytes);
inline size_t MainLayoutOffset(WORD pageCount) {
  return RoundedToViewData(kPanelRoom + sizeof(ViewObjectTable) * size_t{pageCount});
}
// The view's record comes with room for the first piece of a view of one page already zeroed.
inline constexpr size_t kReadViewZeroedRoom =
    RoundedToViewData(kPanelRoom + sizeof(ViewObjectTable)) + sizeof(BandLayout);
static_assert(kReadViewZeroedRoom <= kViewFirstRoomZeroable);

// The working state a view gets once its fields are read, and the zeroed room its main layout is
// to be read into (*layoutRoom); zeroed is where the room NewViewRecord zeroed starts. Inline in
// the one reader that calls it.
[[gnu::always_inline]] inline int SetUpReadView(DocumentData* d, ViewRecord* v, ViewReadContext* context,
                                                const BYTE* zeroed, BandLayout** layoutRoom) {
  if (!VersionAtLeast(36)) ComputeLabelGaps(v);
  // A damaged file's column count past the starts the record has room for is taken down to the
  // most it holds, and the view is told it was repaired.
  if (v->columnCount > kMaxViewColumns) {
    v->columnCount = kMaxViewColumns;
    v->repairs |= kViewRepairedColumns;
  }
  if (!VersionAtLeast(31)) {
    const WORD setting = ReadIniInt(IDS_KEY_DEFAULT_PANEL_LABELS, 2);
    if (setting == 1 || (setting == 2 && ViewKindOf(v->kindFlags) == kViewReport))
      v->kindFlags |= kViewPanelLabels;
  }
  v->currentPage = 1;
  v->kindFlags |= kViewObjectsPrepared;
  // The record came zero-filled: the page slots, the working words and the panel count are 0.
  // The panel table, the pages, the main layout and room for the first page's entries and
  // objects share one block of the view.
  const size_t pagesBytes = sizeof(ViewObjectTable) * size_t{v->pageCount};
  if (!ReserveViewRoom(v, kPanelTableFirstBytes + pagesBytes + sizeof(BandLayout) + kViewReadObjectRoom))
    return kStreamNoMemory;
  // The panel table, the pages after it and the main layout are one zeroed piece: the room the
  // record came with while the block's room still starts there and the piece fits it.
  const size_t layoutAt = MainLayoutOffset(v->pageCount);
  const size_t piece = layoutAt + sizeof(BandLayout);
  auto* room =
      static_cast<BYTE*>(v->roomFree == zeroed && piece <= kReadViewZeroedRoom ? TakeViewRoom(v, piece)
                                                                               : NewViewPiece(v, piece));
  if (!room) return kStreamNoMemory;
  *layoutRoom = reinterpret_cast<BandLayout*>(room + layoutAt);
  v->panelTable = reinterpret_cast<PanelEntry*>(room);
  v->inViewBlock |= kViewPanelTableInBlock;
  v->panelCapacity = kPanelTableFirstRoom;
  v->openFlag = 1;
  v->documentPath = d->path;
  v->document = d;
  if (context->pixelsX == 0) {
    const ScreenPixels screen = ScreenPixelsPerInch();
    context->pixelsX = screen.x;
    context->pixelsY = screen.y;
  }
  v->pixelsX = context->pixelsX;
  v->pixelsY = context->pixelsY;
  v->working = v->defaults;
  if (v->pageCount) {
    v->pages = reinterpret_cast<ViewObjectTable*>(room + kPanelRoom);
    v->inViewBlock |= kViewPagesInBlock;
  }
  return 0;
}

// A damaged file's page count past the view's five pages: the pages past the fifth were read with
// the others (the file's blocks follow them) and are let go, and the view is told it was repaired.
// Out of line: a document never has it.
[[gnu::noinline]] void FitPageCount(ViewRecord* v) {
  for (WORD p = kViewPageSlots; p < v->pageCount; ++p) FreeObjectTable(&v->pages[p]);
  v->pageCount = kViewPageSlots;
  v->repairs |= kViewRepairedPages;
}

// A read failure of the file itself ends the document; anything else only loses the view.
bool EndsDocument(int status) {
  return status == kStreamReadFailed || status == kStreamShortRead;
}

}  // namespace

void ComputeLabelGaps(ViewRecord* v) {
  const LongRect& area = v->bodyRect;
  const LongSize& label = v->labelCell;
  v->labelGaps[0] = 0;
  v->labelGaps[1] = 0;
  // In 64 bits: a damaged file's rectangle and sizes may lie anywhere in their range.
  const std::int64_t height = std::int64_t{area.bottom} - area.top;
  if (label.cy > 0) {
    const std::int64_t rows = height / label.cy;
    if (rows >= 2) v->labelGaps[1] = static_cast<LONG>((height % label.cy) / (rows - 1));
  }
  if (v->columnCount >= 2) {
    const std::int64_t columns = v->columnCount;
    const std::int64_t gap = (std::int64_t{area.right} - (columns + 1) * label.cx - area.left) / columns;
    v->labelGaps[0] = static_cast<LONG>(std::clamp<std::int64_t>(gap, INT32_MIN, INT32_MAX));
  }
}

namespace {

// The tab positions the page's objects are written with, by index (0 unused): the tab chain is what
// the page's order is, whatever positions the objects were read with, so along the chain each
// object keeps its own position when it is past the one before it and otherwise takes the next one;
// an object outside the chain has none. A chain that loops or leaves the page stops where it does.
std::vector<WORD> TabPositionsToWrite(const ViewObjectTable& table) {
  std::vector<WORD> positions(std::size_t{table.count} + 1, 0);
  WORD last = 0;
  WORD seen = 0;
  for (WORD i = table.tabHead; i >= 1 && i <= table.count && seen < table.count && positions[i] == 0;
       i = table.entries[i - 1].nextTab, ++seen) {
    if (last == 0xFFFF) break;
    last = std::max<WORD>(table.entries[i - 1].tabPosition, static_cast<WORD>(last + 1));
    positions[i] = last;
  }
  return positions;
}

}  // namespace

int WriteObjectPage(ViewRecord* v, WORD page) {
  ViewObjectTable& table = v->pages[page - 1];
  v->currentPage = page;
  const std::vector<WORD> tabPositions = TabPositionsToWrite(table);
  DWORD payload = 6;
  // The objects written are those of the chain: a freed entry, or a group's member taken out of
  // the chain, is not among them.
  WORD objects = 0;
  for (WORD i = table.drawTail; i; i = table.entries[i - 1].previous) {
    payload += static_cast<DWORD>(SendObjectMessage(&table.entries[i - 1], kObjectDataSize, 0, 0)) + 8;
    ++objects;
  }
  ArchiveStream a;
  InitArchiveStream(FALSE, &a);
  StreamBeginBlock(&a, payload, kBlockObjectPage);
  StreamWriteWord(&a, kObjectPageHeaderLength);
  StreamWriteWord(&a, objects);
  StreamWriteWord(&a, kObjectFixedSize);
  for (WORD i = table.drawTail; a.status == 0 && i; i = table.entries[i - 1].previous) {
    ViewObjectEntry& object = table.entries[i - 1];
    StreamWriteWord(&a, static_cast<WORD>(SendObjectMessage(&object, kObjectGetKind, 0, 0)));
    StreamWriteWord(&a, tabPositions[i]);
    StreamWriteWord(&a, LayoutIndex(v, object.placement.layout));
    StreamWriteWord(&a, object.placement.kind);
    if (a.status == 0)
      a.status = static_cast<int>(SendObjectMessage(&object, kObjectWrite, 0, reinterpret_cast<LPARAM>(&a)));
  }
  return a.status;
}

namespace {

// An object's head: its kind and tab position, and from revision 7 its layout and placement.
struct ObjectHead {
  WORD kind;
  WORD tabPosition;
  WORD layoutIndex;
  WORD placement;
};

// The head value by value, for a block that does not hold it whole: *status gets the read's.
[[gnu::noinline]] ObjectHead ReadObjectHeadByValues(bool twoWords, int* status) {
  ObjectHead head{};
  ViewInput in;
  in.Word(&head.kind);
  in.Word(&head.tabPosition);
  if (!twoWords) {
    in.Word(&head.layoutIndex);
    in.Word(&head.placement);
  }
  *status = in.status;
  return head;
}

// The page's header value by value, for a block that does not hold it whole: the object count into
// *count; 0 or the read's status. Apart from the page's reader, whose loop it would crowd.
[[gnu::noinline]] int ReadPageHeaderByValues(WORD* count) {
  ViewInput in;
  WORD headerLength = 0;
  WORD fixedSize = 0;
  in.Word(&headerLength);
  in.Word(count);
  in.Word(&fixedSize);
  return in.status;
}

// A new entry of the page: its handler, its head's values (kind and tab position, layout index and
// placement, each pair as stored) and no links. Where the entry's words lie in memory as they do in
// the file, it takes them whole.
inline void WriteReadEntry(ViewObjectEntry* object, ObjectHandler handler, DWORD kindAndTab,
                           DWORD layoutAndPlacement) {
  if constexpr (std::endian::native == std::endian::little) {
    static_assert(offsetof(ViewObjectEntry, selected) == offsetof(ViewObjectEntry, previous) + 2 &&
                  offsetof(ViewObjectEntry, unused) == offsetof(ViewObjectEntry, previous) + 3);
    static_assert(offsetof(ObjectPlacement, layoutIndex) == offsetof(ObjectPlacement, kind) + 2);
    static_assert(offsetof(ViewObjectEntry, tabPosition) == offsetof(ViewObjectEntry, kind) + 2 &&
                  offsetof(ViewObjectEntry, previousTab) == offsetof(ViewObjectEntry, kind) + 4 &&
                  offsetof(ViewObjectEntry, nextTab) == offsetof(ViewObjectEntry, kind) + 6);
    // Unchained: previous tab -1, next tab 0.
    const DWORD unchained = 0xFFFF;
    const DWORD placement = std::rotr(layoutAndPlacement, 16);
    const DWORD unlinked = 0;
    object->handler = handler;
    std::memcpy(&object->previous, &unlinked, sizeof unlinked);
    std::memcpy(&object->placement.kind, &placement, sizeof placement);
    object->placement.layout = nullptr;
    std::memcpy(&object->kind, &kindAndTab, sizeof kindAndTab);
    std::memcpy(&object->previousTab, &unchained, sizeof unchained);
    object->data = nullptr;
    // The values every object holds come with its data; until its handler reads them they are none.
    std::memset(&object->rect, 0, sizeof(ViewObjectEntry) - offsetof(ViewObjectEntry, rect));
  } else {
    *object = ViewObjectEntry{
        handler,
        0,
        0,
        0,
        0,
        {static_cast<WORD>(layoutAndPlacement >> 16), static_cast<WORD>(layoutAndPlacement), nullptr},
        static_cast<WORD>(kindAndTab),
        static_cast<WORD>(kindAndTab >> 16),
        -1,
        0,
        nullptr,
        {},
        {},
        0,
        0,
        {},
        0,
        0};
  }
}

// The page's objects with heads of kHeadSize bytes (4 up to revision 6, which stores no placement),
// into room reserved for them: each entry is written whole at the head of the drawing chain, in front
// of those read before it (the page's count and head kept up to date), before its handler reads its
// data. A group's handler takes
// the entries after its own for its members (the array may grow and move, which it does only to take
// entries): the next object then goes in front of them, linked to the page's head. The first failure ends
// the page. *numbered gets nonzero low bits when an entry may name a layout: a head's number, or
// entries a group took. Each object's tab position is held in tabs as its read left it.
template <DWORD kHeadSize>
int ReadPageObjects(ViewObjectTable& table, WORD count, DWORD* numbered, TabPositionHolders& tabs) {
  if (table.capacity - table.count < count) return kStreamNoMemory;
  // Objects of a page are mostly of one kind: the handler is looked up again only when it changes
  // (the first kind, as no kind is above 0xFFFF).
  ObjectHandler handler = nullptr;
  DWORD handlerKind = 0x10000;
  DocumentInput input;
  ViewObjectEntry* object = table.entries + table.count;
  WORD* link = table.drawHead ? &table.entries[table.drawHead - 1].previous : &table.drawTail;
  WORD index = table.count;
  // The index the page's last object gets (room for it was checked), moved on past members taken.
  WORD last = static_cast<WORD>(index + count);
  DWORD numbers = 0;
  while (index != last) {
    DWORD kindAndTab = 0;
    DWORD layoutAndPlacement = 0;
    if (ReadWindowHolds(kHeadSize)) {
      const BYTE* at = TakeHeldBytes(kHeadSize);
      kindAndTab = ReadLE32(at);
      if constexpr (kHeadSize == 8) layoutAndPlacement = ReadLE32(at + 4);
    } else {
      // A page whose count is above its objects ends before the next head: damage of the view.
      if (GetStreamBlockLeft() < kHeadSize) return kStreamDamaged;
      int status = 0;
      const ObjectHead head = ReadObjectHeadByValues(kHeadSize == 4, &status);
      if (status != 0) return status;
      kindAndTab = MAKELONG(head.kind, head.tabPosition);
      layoutAndPlacement = MAKELONG(head.layoutIndex, head.placement);
    }
    numbers |= layoutAndPlacement;
    const WORD kind = LOWORD(kindAndTab);
    if (kind != handlerKind) {
      handler = GetObjectHandler(kind);
      handlerKind = kind;
      if (!handler) return kStreamDamaged;
    }
    WriteReadEntry(object, handler, kindAndTab, layoutAndPlacement);
    // In front of the objects read before it: the one behind it is the head so far.
    object->next = table.drawHead;
    *link = ++index;
    table.count = index;
    table.drawHead = index;
    const int status = static_cast<int>(handler(object, kObjectRead, 0, reinterpret_cast<LPARAM>(&input)));
    // One test for both: the handler's answer first, then what its reads left in the input.
    if ((status | input.status) != 0) [[unlikely]]
      return status != 0 ? status : input.status;
    if (table.count == index) [[likely]] {
      // As its read left it.
      tabs.Hold(index, object->tabPosition);
      link = &object->previous;
      ++object;
      continue;
    }
    // Entries were taken for members: room for the objects left, after them.
    numbers = 0xFFFF;
    const WORD left = static_cast<WORD>(last - index);
    if (left != 0 && (!ReserveViewObjects(&table, left) || DWORD{table.capacity} - table.count < left))
      return kStreamNoMemory;
    index = table.count;
    last = static_cast<WORD>(index + left);
    object = table.entries + index;
    link = table.drawHead ? &table.entries[table.drawHead - 1].previous : &table.drawTail;
  }
  *numbered |= numbers;
  return 0;
}

// ReadObjectPage; *numbered as ReadPageObjects sets it. With tabChain, the page's tab chain is built
// as well, from the positions held as its objects were read (while its entries are in the cache).
int ReadObjectPageNumbered(ViewRecord* v, WORD page, DWORD* numbered, bool tabChain) {
  DWORD payload = 0;
  WORD tag = 0;
  if (int status = ReadBlockHeader(&payload, &tag)) return status;
  if (payload == 0 && tag == 0) return kStreamDamaged;
  v->currentPage = page;
  ViewObjectTable& table = v->pages[page - 1];
  // The header's length, the object count and the fixed size: only the count is kept.
  WORD count = 0;
  if (ReadWindowHolds(6)) {
    count = ReadLE16(TakeHeldBytes(6) + 2);
  } else if (int status = ReadPageHeaderByValues(&count)) {
    return status;
  }
  const bool twoWords = VersionAtMost(6);
  // The window lies within the block: heads it holds fit.
  const DWORD heads = DWORD{count} * (twoWords ? 4 : 8);
  if (!ReadWindowHolds(heads) && !FitsBlock(heads, 1)) return kStreamDamaged;
  if (!ReserveViewObjects(v, &table, count)) return kStreamNoMemory;
  // Held for the objects a page read into an empty table takes from index 1; any other page has its
  // chain built the general way.
  TabPositionHolders tabs(table.count == 0 ? count : kTabChainBuffer + 1);
  int status = twoWords ? ReadPageObjects<4>(table, count, numbered, tabs)
                        : ReadPageObjects<8>(table, count, numbered, tabs);
  // Every object reads what it wrote: bytes left after the last one mean a count below the page's
  // objects, and the page is not what the view holds.
  if (status == 0 && GetStreamBlockLeft() != 0) status = kStreamDamaged;
  if (status == 0 && tabChain) {
    tabs.BuildTabChain(&table);
    table.tabChainBuilt = 1;
  }
  return status;
}

}  // namespace

int ReadObjectPage(ViewRecord* v, WORD page) {
  DWORD numbered = 0;
  return ReadObjectPageNumbered(v, page, &numbered, false);
}

int WriteBandLayout(const BandLayout* layout) {
  // The layout holds no more bands than it has room for, and writes what it holds.
  const WORD bands = std::min(layout->bandCount, kMaxBands);
  const DWORD payload =
      kBandLayoutFixed + kBandEntrySize * bands + GlobalBlockStoredSize(layout->extra, layout->extraLength);
  ArchiveStream a;
  InitArchiveStream(FALSE, &a);
  StreamBeginBlock(&a, payload, kBlockBandLayout);
  StreamWriteWord(&a, layout->tableId);
  StreamWriteWord(&a, static_cast<WORD>(layout->lineCount | (layout->layoutFlags << 8)));
  WriteRect(&a, layout->rect);
  StreamWritePanelAttributes(&a, layout->attributes);
  StreamWriteWord(&a, layout->childCount);
  StreamWriteWord(&a, bands);
  StreamWriteWord(&a, layout->lastBandId);
  StreamWriteWord(&a, layout->borderSides);
  for (WORD i = 0; i < bands; ++i) {
    const BandEntry& b = layout->bands[i];
    StreamWriteWord(&a, b.bandId);
    StreamWriteLong(&a, b.size);
    StreamWriteWord(&a, b.summaryFlags);
    StreamWriteLong(&a, b.groupValue);
    StreamWritePanelAttributes(&a, b.attributes);
    StreamWriteWord(&a, b.borderSides);
  }
  if (a.status != 0) return a.status;
  if (int status = WriteGlobalBlock(layout->extra, layout->extraLength)) return status;
  for (WORD i = 0; i < layout->childCount; ++i)
    if (int status = WriteBandLayout(layout->children[i])) return status;
  return 0;
}

namespace {

// A band layout's values up to its bands: which of them are stored is the version's.
template <class In>
void ReadLayoutHead(In& in, BandLayout* layout, WORD* childCount, DWORD version) {
  in.Word(&layout->tableId);
  // The line count in the low byte, the layout flags in the high one.
  WORD lineCountAndFlags = 0;
  in.Word(&lineCountAndFlags);
  layout->lineCount = static_cast<BYTE>(lineCountAndFlags);
  layout->layoutFlags = static_cast<BYTE>(lineCountAndFlags >> 8);
  ReadLongRect(in, &layout->rect);
  ReadPanelAttributes(in, &layout->attributes);
  in.Word(childCount);
  in.Word(&layout->bandCount);
  in.Word(&layout->lastBandId);
  if (version >= DocumentVersion(66)) in.Word(&layout->borderSides);
}

// From revision 66 the head is the 48 stored bytes; on a little-endian machine the layout holds
// its values before the child count, and those after it, as the file does.
inline void CopyLayoutHead(const BYTE* at, BandLayout* layout, WORD* childCount) {
  static_assert(offsetof(BandLayout, lineCount) == 2 && offsetof(BandLayout, layoutFlags) == 3 &&
                offsetof(BandLayout, rect) == 4 && offsetof(BandLayout, attributes) == 20 &&
                offsetof(BandLayout, bandCount) == 40 && offsetof(BandLayout, lastBandId) == 42 &&
                offsetof(BandLayout, borderSides) == 44);
  std::memcpy(layout, at, 40);
  *childCount = ReadLE16(at + 40);
  std::memcpy(&layout->bandCount, at + 42, 6);
}

template <class In>
void ReadBandEntry(In& in, BandEntry* b, DWORD version) {
  in.Word(&b->bandId);
  in.Long(&b->size);
  in.Word(&b->summaryFlags);
  in.Long(&b->groupValue);
  ReadPanelAttributes(in, &b->attributes);
  if (version >= DocumentVersion(67)) in.Word(&b->borderSides);
}

int ReadBandLayoutInto(ViewRecord* view, BandLayout* parent, WORD depth, BandLayout** out, BandLayout* room);

// ReadBandLayoutInto's part after the layout's block header (payload and tag) was read.
int ReadBandLayoutBlock(ViewRecord* view, BandLayout* parent, WORD depth, BandLayout** out, BandLayout* room,
                        DWORD payload, WORD tag) {
  if (payload == 0 && tag == 0) return kStreamDamaged;
  auto* layout = room ? room : static_cast<BandLayout*>(NewViewPiece(view, sizeof(BandLayout)));
  if (!layout) return kStreamNoMemory;
  layout->inViewBlock = 1;
  // Owned by the caller from here, whatever follows.
  *out = layout;
  layout->parent = parent;
  const DWORD version = GetStreamVersion();
  ViewInput in;
  WORD childCount = 0;
  const BYTE* head = nullptr;
  if (std::endian::native == std::endian::little && version >= DocumentVersion(66))
    head = in.TakeRun(kBandLayoutFixed);
  if (head)
    CopyLayoutHead(head, layout, &childCount);
  else
    ReadRun(
        in,
        [layout, &childCount](auto& reader, DWORD at) { ReadLayoutHead(reader, layout, &childCount, at); },
        version);
  if (in.status != 0) return in.status;
  // Named styles are the panels' own while the document is open: a layout read follows none.
  layout->namedStyle = kNoNamedStyle;
  // A damaged file's bands past the layout's room are read past, and the view is told it was
  // repaired; bands its block does not hold are no miscount: the layout is damaged.
  const WORD storedBands = layout->bandCount;
  if (storedBands > kMaxBands) {
    const DWORD bandBytes = RunSize(
        [](auto& reader, DWORD at) {
          BandEntry band{};
          ReadBandEntry(reader, &band, at);
        },
        version);
    // The attached data's length follows the bands.
    const DWORD after = version >= DocumentVersion(57) ? 4 : 0;
    in.Settle();
    if (GetStreamBlockLeft() < bandBytes * storedBands + after) return kStreamDamaged;
    in.Open();
    layout->bandCount = kMaxBands;
    if (view) view->repairs |= kViewRepairedBands;
  }
  ReadRun(
      in,
      [layout](auto& reader, DWORD at) {
        for (WORD i = 0; i < layout->bandCount; ++i) ReadBandEntry(reader, &layout->bands[i], at);
      },
      version);
  for (WORD i = 0; i < layout->bandCount; ++i) layout->bands[i].namedStyle = kNoNamedStyle;
  for (WORD i = kMaxBands; i < storedBands && in.status == 0; ++i) {
    BandEntry passed{};
    ReadRun(
        in, [&passed](auto& reader, DWORD at) { ReadBandEntry(reader, &passed, at); }, version);
  }
  if (version >= DocumentVersion(57)) in.GlobalBlock(GMEM_MOVEABLE, &layout->extra, &layout->extraLength);
  if (in.status != 0) return in.status;
  in.Settle();
  if (childCount) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of links
    const size_t bytes = sizeof(BandLayout*) * size_t{childCount};
    layout->children = static_cast<BandLayout**>(MemAllocPtr(MemDefaultPool(), bytes, MEM_ZEROINIT));
    if (!layout->children) return kStreamNoMemory;
  }
  // Each child read is kept, so a failure part way frees what came.
  for (WORD i = 0; i < childCount; ++i) {
    BandLayout* child = nullptr;
    const int status = ReadBandLayoutInto(view, layout, static_cast<WORD>(depth + 1), &child, nullptr);
    if (child) layout->children[layout->childCount++] = child;
    if (status != 0) return status;
  }
  return 0;
}

// ReadBandLayout into room, zeroed room of the view's blocks taken for the layout (null: the layout
// takes its own).
int ReadBandLayoutInto(ViewRecord* view, BandLayout* parent, WORD depth, BandLayout** out, BandLayout* room) {
  *out = nullptr;
  if (depth >= kMaxBandLayoutDepth) return kStreamDamaged;
  DWORD payload = 0;
  WORD tag = 0;
  if (int status = ReadBlockHeader(&payload, &tag)) return status;
  return ReadBandLayoutBlock(view, parent, depth, out, room, payload, tag);
}

// From revision 66 a layout with no bands, no children and no attached data is stored as its
// 48-byte head and a zero attached-data length. On a little-endian machine, such a layout whose
// block the window holds is read into zeroed room with one test of where those bytes end and one
// each of the counts and the length: true. False, with nothing read or written, otherwise.
[[gnu::always_inline]] inline bool ReadPlainBandLayout(BandLayout* room) {
  if constexpr (std::endian::native != std::endian::little) return false;
  if (GetStreamVersion() < DocumentVersion(66)) return false;
  static constexpr DWORD kPlainLayout = kBandLayoutFixed + 4;
  DWORD held = 0;
  const BYTE* at = PeekStreamBytes(&held);
  // The child count and the band count, side by side; then the attached data's length.
  if (held < kPlainLayout || ReadLE32(at + 40) != 0 || ReadLE32(at + kBandLayoutFixed) != 0) return false;
  WORD childCount = 0;
  CopyLayoutHead(at, room, &childCount);
  room->namedStyle = kNoNamedStyle;
  room->inViewBlock = 1;
  TakeStreamBytes(kPlainLayout);
  return true;
}

// A view's main layout into room, zeroed room of the view's blocks (ReadBandLayoutInto's answer).
[[gnu::always_inline]] inline int ReadMainLayout(ViewRecord* v, BandLayout* room) {
  DWORD payload = 0;
  WORD tag = 0;
  if (int status = ReadBlockHeader(&payload, &tag)) return status;
  if (ReadPlainBandLayout(room)) {
    v->mainLayout = room;
    return 0;
  }
  return ReadBandLayoutBlock(v, nullptr, 0, &v->mainLayout, room, payload, tag);
}

}  // namespace

int ReadBandLayout(ViewRecord* view, BandLayout* parent, WORD depth, BandLayout** out) {
  return ReadBandLayoutInto(view, parent, depth, out, nullptr);
}

int WriteViewBlock(DocumentData* d, HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  if (!v) return kStreamInternal;
  int status = 0;
  {
    ViewCurrentForIo current(view, v);
    (void)d;
    ForEachObject(v, kObjectUngroup, kObjectRegroupFlag, 0);
    status = WriteViewFields(*v);
    const WORD page = v->currentPage;
    for (WORD p = 1; status == 0 && p <= v->pageCount; ++p) status = WriteObjectPage(v, p);
    v->currentPage = page;
    // Every view has a layout tree; one made without it stores an empty one.
    const BandLayout empty{};
    if (status == 0) status = WriteBandLayout(v->mainLayout ? v->mainLayout : &empty);
  }
  UnlockViewRecord(view);
  return status;
}

int ReadViewBlock(DocumentData* d, HANDLE* out, char (&name)[kViewNameSize], ViewReadContext* context) {
  // A context of its own (a hundred bytes to clear) only for a caller that passes none.
  if (!context) {
    ViewReadContext own;
    return ReadViewBlock(d, out, name, &own);
  }
  *out = nullptr;
  name[0] = '\0';
  ViewRecord* v = nullptr;
  HANDLE view = NewViewRecord(&v, kReadViewZeroedRoom);
  if (!v) return kStreamNoMemory;
  const BYTE* const zeroed = v->roomFree;
  BandLayout* layoutRoom = nullptr;
  int status = 0;
  if (!ReadWholeViewFields(v)) {
    ViewInput in;
    ReadViewFields(in, v);
    status = in.status;
  }
  v->extraPagesAcross = ExtraPagesAcrossOf(*v);
  if (status == 0) status = SetUpReadView(d, v, context, zeroed, &layoutRoom);
  {
    ViewCurrentForIo current(view, v);
    DWORD numbered = 0;
    // Each page's tab chain is built as it is read, while its entries are in the cache: the finish
    // after reading would find them cold, and nothing read after the page moves its objects.
    for (WORD p = 1; status == 0 && p <= v->pageCount; ++p)
      status = ReadObjectPageNumbered(v, p, &numbered, true);
    if (status == 0) status = ReadMainLayout(v, layoutRoom);
    if (status == 0 && !VersionAtLeast(49) && v->mainLayout) {
      for (BandHeader& h : v->bandHeaders)
        h = BandHeader{v->mainLayout->attributes, v->mainLayout->borderSides};
    }
    // Entries come with no layout, as number 0 names: only views whose entries may name one look
    // them up.
    if (status == 0 && (numbered & 0xFFFF) != 0) {
      // Every entry of a page just read is in its drawing chain, so the array serves in index
      // order (no walk that waits on each link).
      const LayoutNumbers layouts(v->mainLayout);
      for (WORD p = 0; p < v->pageCount; ++p) {
        ViewObjectEntry* const end = v->pages[p].entries + v->pages[p].count;
        for (ViewObjectEntry* e = v->pages[p].entries; e != end; ++e)
          e->placement.layout = layouts.At(v, e->placement.layoutIndex);
      }
    }
    if (status == 0 && v->pageCount > kViewPageSlots) [[unlikely]]
      FitPageCount(v);
    if (status == 0) v->currentPage = 1;
  }
  const bool customMenuBar = status == 0 && TakeViewMenuBar(context, v);
  // The name is handed out last: by then the stores that wrote it in pieces are done, and its
  // whole-width loads need not wait on them.
  std::memcpy(name, v->name, sizeof name);
  UnlockViewRecord(view);
  if (status == 0 && AddDocumentWindow(d, view) < 0) status = kStreamNoMemory;
  if (status != 0) {
    FreeViewRecordData(view);
    return status;
  }
  ++context->viewsRead;
  if (customMenuBar) ++context->customMenuBarViews;
  *out = view;
  return 0;
}

void MapViewFaces(ViewRecord* v, const FaceMapping& faces) {
  v->defaults.font.face = faces.Map(v->defaults.font.face);
  v->labelFont.face = faces.Map(v->labelFont.face);
  v->working.font.face = faces.Map(v->working.font.face);
  ForEachObject(v, kObjectMapFaces, 0, reinterpret_cast<LPARAM>(&faces));
}

void FinishViewsAfterReading(DocumentData* d, const FaceMapping* faces) {
  if (!d->views) return;
  const bool convert = !VersionAtLeast(26);
  const LPARAM version = static_cast<LPARAM>(GetStreamVersion());
  const WORD attach = VersionAtMost(6) ? kObjectPlaceInPanel : kObjectResolvePlacement;
  DocumentParts& parts = GetDocumentParts();
  // Each view is locked and made current once for all its passes, and its entries are walked while
  // the first pass has them in the cache.
  for (HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (!v) continue;
    {
      ViewCurrentForIo current(parts, view, v);
      if (faces) MapViewFaces(v, *faces);
      for (WORD p = 0; p < v->pageCount; ++p) {
        ViewObjectTable& page = v->pages[p];
        if (!page.tabChainBuilt) RebuildTabChain(&page);
        page.tabChainBuilt = 0;
      }
      if (convert) ForEachObject(v, kObjectDoubleFontSize, 0, version);
      // The passes every view takes are made here, each its own loop without a call.
      SendToObjects(v, kObjectUngroup, kObjectRegroupFlag, [](ViewObjectEntry*) { return LPARAM{0}; });
      SendToObjects(v, attach, 0,
                    [](ViewObjectEntry* object) { return reinterpret_cast<LPARAM>(&object->placement); });
    }
    UnlockViewRecord(view);
    parts.FinishReadView(view);
  }
}

bool ViewReadEndsDocument(int status) {
  return EndsDocument(status);
}

void ResolveViewMenuBars(DocumentData* d, ViewReadContext* context) {
  if (!d->views) return;
  ViewReadContext own;
  if (!context) context = &own;
  if (context->customMenuBarViews == 0 && context->viewsRead == d->views->count) return;
  LoadBuiltInMenuBars(context);
  DocumentParts& parts = GetDocumentParts();
  for (HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (!v) continue;
    if (!IsBuiltInMenuBar(*context, v->menuBarName) && !parts.HasMenuBar(d, v->menuBarName))
      std::memcpy(v->menuBarName, context->builtInMenuBars[0], sizeof v->menuBarName);
    UnlockViewRecord(view);
  }
}
