#include <cstring>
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
inline constexpr char kDefaultFace[] = "Arial";

std::vector<FontFace> g_installed;
bool g_listed = false;
const FontFace* g_override = nullptr;
WORD g_overrideCount = 0;

int CALLBACK ListFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM) {
  FontFace face{};
  std::strncpy(face.name, lf->lfFaceName, sizeof face.name - 1);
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
  SendObjectMessage(object, kObjectFaceUse, 0, reinterpret_cast<LPARAM>(context));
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

// Maps the n listed faces; the current document's views and objects are remapped, and reading a
// document also finishes its views in the same walk.
void RemapFaces(WORD n, const BYTE* indexes, const BYTE* names, const BYTE* pitches, const BYTE* charSets,
                bool finish) {
  std::vector<WORD> stored(n);
  std::vector<WORD> mapped(n);
  for (WORD i = 0; i < n; ++i) {
    const BYTE* at = indexes + size_t{2} * i;
    stored[i] = static_cast<WORD>(at[0] | (at[1] << 8));
    char name[kFaceNameSize + 1] = {};
    std::memcpy(name, names + size_t{kFaceNameSize} * i, kFaceNameSize);
    mapped[i] = FindFontFaceIndex(name, pitches[i], charSets[i]);
  }
  FaceMapping mapping{n, stored.data(), mapped.data()};
  DocumentData* d = GetCurrentDocumentData();
  if (finish) {
    if (d) FinishViewsAfterReading(d, &mapping);
    return;
  }
  ForEachView(d, [&](ViewRecord* v) {
    CurrentViewScope current(v);
    MapViewFaces(v, mapping);
  });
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

WORD FindFontFaceIndex(LPCSTR name, BYTE pitchAndFamily, BYTE) {
  const ProgramFontTable table = GetProgramFontTable();
  if (int at = FaceByName(table, name); at >= 0) return static_cast<WORD>(at);
  const BYTE family = pitchAndFamily & kFamilyMask;
  int at = -1;
  if (family == FF_SWISS) at = FaceBySubstitute(table, IDS_FONT_SWISS_SUBSTITUTE1);
  if (family == FF_ROMAN) at = FaceBySubstitute(table, IDS_FONT_ROMAN_SUBSTITUTE1);
  for (WORD i = 0; at < 0 && family != FF_DONTCARE && i < table.count; ++i)
    if ((table.faces[i].pitchAndFamily & kFamilyMask) == family) at = i;
  return static_cast<WORD>(at < 0 ? 0 : at);
}

WORD GetDefaultFontIndex() {
  const ProgramFontTable table = GetProgramFontTable();
  const int at = FaceByName(table, kDefaultFace);
  return static_cast<WORD>(at < 0 ? 0 : at);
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
      use.Mark(v->secondFont.face);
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
  std::vector<BYTE> bytes;
  if (fromDocument) {
    bytes.resize(GetStreamBlockLeft());
    DWORD count = static_cast<DWORD>(bytes.size());
    if (count) {
      if (int status = ReadStreamBytes(bytes.data(), &count)) return status;
    }
  } else {
    MemoryReader reader = OpenMemoryStream(block);
    if (!reader.data) return kStreamNoMemory;
    bytes.resize(reader.size);
    ReadMemoryStream(&reader, bytes.data(), reader.size);
    CloseMemoryStream(&reader);
  }
  WORD n = 0;
  if (bytes.size() >= 2) n = static_cast<WORD>(bytes[0] | (bytes[1] << 8));
  // A table that does not fit its bytes lists what fits: the faces left keep their indexes.
  while (n && 2 + kStoredFaceSize * n > bytes.size()) --n;
  const BYTE* indexes = bytes.data() + 2;
  const BYTE* names = indexes + size_t{2} * n;
  const BYTE* charSets = names + size_t{kFaceNameSize} * n;
  const BYTE* pitches = charSets + n;
  if (n) {
    RemapFaces(n, indexes, names, pitches, charSets, fromDocument);
  } else if (fromDocument) {
    if (DocumentData* d = GetCurrentDocumentData()) FinishViewsAfterReading(d);
  }
  return 0;
}
