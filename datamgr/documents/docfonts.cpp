#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/fonttable.h"
#include "datamgr/documents/viewblocks.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/docstream.h"
#include "utils/handlelist.h"
#include "utils/message.h"

namespace {

inline constexpr BYTE kFamilyMask = 0xF0;

std::vector<FontFace> g_installed;
bool g_listed = false;
const FontFace* g_override = nullptr;
WORD g_overrideCount = 0;

int CALLBACK ListFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM) {
  FontFace face{};
  // The name may fill its field without an ending zero; the face's own name keeps one.
  std::memcpy(face.name, lf->lfFaceName, strnlen(lf->lfFaceName, sizeof face.name - 1));
  face.charSet = lf->lfCharSet;
  face.pitchAndFamily = lf->lfPitchAndFamily;
  for (const FontFace& known : g_installed)
    if (lstrcmpi(known.name, face.name) == 0) return 1;
  if (g_installed.size() < 0xFFFF) g_installed.push_back(face);
  return 1;
}

void ListInstalledFaces() {
  if (g_listed) return;
  g_listed = true;
  HDC screen = GetDC(nullptr);
  EnumFontFamilies(screen, nullptr, &ListFace, 0);
  if (screen) ReleaseDC(nullptr, screen);
}

int FaceByName(const ProgramFontTable& table, LPCSTR name) {
  for (WORD i = 0; i < table.count; ++i)
    if (lstrcmpi(table.faces[i].name, name) == 0) return i;
  return -1;
}

int FaceBySubstitute(const ProgramFontTable& table, UINT firstId) {
  for (UINT id = firstId; id < firstId + 3; ++id) {
    char name[kFaceNameSize] = {};
    if (LoadStringChecked(id, name, sizeof name) <= 0) continue;
    if (int at = FaceByName(table, name); at >= 0) return at;
  }
  return -1;
}

bool MarkObjectFaces(ViewRecord*, ViewObjectEntry* object, void* context) {
  SendObjectMessage(object, kObjectCountFaces, 0, reinterpret_cast<LPARAM>(context));
  return true;
}

template <class Visit>
void ForEachView(DocumentData* d, Visit visit) {
  if (!d || !d->views) return;
  for (HandleListNode* node = d->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    if (ViewRecord* v = LockViewRecord(view)) {
      visit(v);
      UnlockViewRecord(view);
    }
  }
}

void PutWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
}

// The block's layout from the listed faces of the table.
std::vector<BYTE> FontTableBytes(const ProgramFontTable& table, const BYTE* used) {
  WORD n = 0;
  for (WORD i = 0; i < table.count; ++i) n = static_cast<WORD>(n + (used[i] ? 1 : 0));
  std::vector<BYTE> bytes(2 + kStoredFaceSize * n);
  PutWord(bytes.data(), n);
  BYTE* indexes = bytes.data() + 2;
  BYTE* names = indexes + size_t{2} * n;
  BYTE* charSets = names + size_t{kFaceNameSize} * n;
  BYTE* pitches = charSets + n;
  WORD at = 0;
  for (WORD i = 0; i < table.count; ++i) {
    if (!used[i]) continue;
    PutWord(indexes + size_t{2} * at, i);
    std::strncpy(reinterpret_cast<char*>(names + size_t{kFaceNameSize} * at), table.faces[i].name,
                 kFaceNameSize);
    charSets[at] = table.faces[i].charSet;
    pitches[at] = table.faces[i].pitchAndFamily;
    ++at;
  }
  return bytes;
}

// Room on the stack for the stored and new indexes of a table of this many faces; a longer one takes
// a block.
inline constexpr WORD kFacesOnStack = 64;

// Maps the n faces the table's bytes list; the current document's views and objects are remapped, and
// reading a document also finishes its views in the same walk. A mapping that keeps every index
// would change nothing: then no view or object is visited for it. 0, or kStreamNoMemory.
int RemapFaces(const BYTE* table, WORD n, bool finish) {
  WORD onStack[2 * kFacesOnStack];
  std::unique_ptr<WORD[]> onHeap;
  WORD* stored = onStack;
  if (n > kFacesOnStack) {
    onHeap.reset(new (std::nothrow) WORD[size_t{2} * n]);
    if (!onHeap) return kStreamNoMemory;
    stored = onHeap.get();
  }
  WORD* mapped = stored + n;
  bool moves = false;
  for (WORD i = 0; i < n; ++i) {
    // n indexes, then n names, n character sets and n pitches.
    const BYTE* index = table + 2 + size_t{2} * i;
    const BYTE* nameBytes = table + 2 + size_t{2} * n + size_t{kFaceNameSize} * i;
    const BYTE* charSet = table + 2 + size_t{2 + kFaceNameSize} * n + i;
    stored[i] = static_cast<WORD>(index[0] | (index[1] << 8));
    char name[kFaceNameSize + 1] = {};
    std::memcpy(name, nameBytes, kFaceNameSize);
    mapped[i] = FindFontFaceIndex(name, charSet[n]);
    moves = moves || mapped[i] != stored[i];
  }
  const FaceMapping mapping{n, stored, mapped};
  DocumentData* d = GetCurrentDocumentData();
  if (finish) {
    if (d) FinishViewsAfterReading(d, moves ? &mapping : nullptr);
  } else if (moves) {
    ForEachView(d, [&](ViewRecord* v) {
      CurrentViewScope current(v);
      MapViewFaces(v, mapping);
    });
  }
  return 0;
}

// The faces a table of these bytes lists: a table that does not fit its bytes lists what fits (the
// faces left keep their indexes).
WORD FacesListed(const BYTE* table, DWORD size) {
  WORD n = size >= 2 ? static_cast<WORD>(table[0] | (table[1] << 8)) : 0;
  if (n && 2 + kStoredFaceSize * n > size) n = static_cast<WORD>((size - 2) / kStoredFaceSize);
  return n;
}

}  // namespace

ProgramFontTable GetProgramFontTable() {
  if (g_override) return {g_override, g_overrideCount};
  ListInstalledFaces();
  return {g_installed.data(), static_cast<WORD>(g_installed.size())};
}

void SetProgramFontTable(const FontFace* faces, WORD count) {
  g_override = faces;
  g_overrideCount = faces ? count : 0;
}

// The family is a number in the high nibble, not a set of bits: read as bits, the modern (0x30) and
// decorative (0x50) families would take the swiss or roman substitutes and match faces of those
// families, a fixed-pitch face becoming Arial and a symbol face Times while a face of their own
// family is installed. The pitch bits are bits.
WORD FindFontFaceIndex(LPCSTR name, WORD flags) {
  const ProgramFontTable table = GetProgramFontTable();
  if (int at = FaceByName(table, name); at >= 0) return static_cast<WORD>(at);
  const BYTE family = LOBYTE(flags) & kFamilyMask;
  const BYTE pitch = LOBYTE(flags) & ~kFamilyMask;
  int at = -1;
  if (family == FF_SWISS) at = FaceBySubstitute(table, IDS_FONT_SWISS_SUBSTITUTE1);
  if (family == FF_ROMAN) at = FaceBySubstitute(table, IDS_FONT_ROMAN_SUBSTITUTE1);
  for (WORD i = 0; at < 0 && i < table.count; ++i) {
    const BYTE face = table.faces[i].pitchAndFamily;
    if ((face & pitch) == pitch && (family == FF_DONTCARE || (face & kFamilyMask) == family)) at = i;
  }
  for (WORD i = 0; at < 0 && i < table.count; ++i)
    if ((table.faces[i].pitchAndFamily & kFamilyMask) == family) at = i;
  return static_cast<WORD>(at < 0 ? 0 : at);
}

WORD FindFontTableIndex(LPCSTR name) {
  const int at = name ? FaceByName(GetProgramFontTable(), name) : -1;
  return at < 0 ? WORD{0xFFFF} : static_cast<WORD>(at);
}

WORD GetDefaultFontIndex() {
  char name[kFaceNameSize] = {};
  LoadStringChecked(IDS_FONT_SWISS_SUBSTITUTE1, name, sizeof name);
  return FindFontFaceIndex(name, kDefaultFontFlags);
}

LPCSTR GetFontFaceName(WORD index) {
  const ProgramFontTable table = GetProgramFontTable();
  return index < table.count ? table.faces[index].name : "";
}

int WriteFontTable(BOOL toDocument, HGLOBAL* out) {
  if (out) *out = nullptr;
  const ProgramFontTable table = GetProgramFontTable();
  std::vector<BYTE> used(table.count, toDocument ? 0 : 1);
  if (toDocument) {
    FaceUsage use{used.data(), table.count};
    DocumentData* d = GetCurrentDocumentData();
    ForEachView(d, [&](ViewRecord* v) {
      use.Mark(v->defaults.font.face);
      use.Mark(v->labelFont.face);
    });
    ForEachViewObject(d, &MarkObjectFaces, &use);
  }
  const std::vector<BYTE> bytes = FontTableBytes(table, used.data());
  if (toDocument) {
    if (int status = BeginStreamBlock(static_cast<DWORD>(bytes.size()), kBlockFontTable)) return status;
    return WriteStreamBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return kStreamNoMemory;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  if (out)
    *out = block;
  else
    GlobalFree(block);
  return 0;
}

int ReadFontTable(BOOL fromDocument, HGLOBAL block) {
  if (!fromDocument) {
    MemoryReader reader = OpenMemoryStream(block);
    if (!reader.data) return kStreamNoMemory;
    const int status = RemapFaces(reader.data, FacesListed(reader.data, reader.size), false);
    CloseMemoryStream(&reader);
    return status;
  }
  // The block is mapped where the input holds it, else from a copy.
  const DWORD size = GetStreamBlockLeft();
  const BYTE* table = TakeStreamBytes(size);
  std::vector<BYTE> copy;
  if (!table) {
    copy.resize(size);
    DWORD count = size;
    if (int status = ReadStreamBytes(copy.data(), &count)) return status;
    table = copy.data();
  }
  return RemapFaces(table, FacesListed(table, size), true);
}
