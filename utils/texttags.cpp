#include "utils/texttags.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classlib/cstring.h"
#include "kernel.h"
#include "user/messages.h"
#include "utils/currentview.h"
#include "utils/fieldservices.h"
#include "utils/resource_ids.h"
#include "utils/status.h"
#include "utils/submem.h"
#include "utils/windowcalls.h"

namespace {

constexpr int kWordSize = 16;
char g_dateWord[kWordSize] = "DATE";
char g_pageWord[kWordSize] = "#";
char g_timeWord[kWordSize] = "TIME";
constexpr char kStoredDate[] = "7eee0000";
constexpr char kStoredTime[] = "7eef0000";
constexpr char kOldDateWord[] = "DATE";
constexpr std::ptrdiff_t kLongestTag = 254;

bool BeginsWith(const char* inner, std::size_t length, const char* word) {
  std::size_t n = std::strlen(word);
  return n <= length && std::memcmp(inner, word, n) == 0;
}

bool Equals(const char* inner, std::size_t length, const char* word) {
  return std::strlen(word) == length && std::memcmp(inner, word, length) == 0;
}

// Map entries.
struct IdMapEntry {
  DWORD fieldId;
  WORD instance;
  WORD uses;
  WORD key;
};

int EntryCount(LPCVOID map) {
  return map ? static_cast<int>(GetSubmemSize(map) / kIdMapEntrySize) : 0;
}

IdMapEntry ReadEntry(LPCVOID map, int i) {
  const BYTE* p = static_cast<const BYTE*>(map) + static_cast<std::ptrdiff_t>(i) * kIdMapEntrySize;
  return {ReadLE32(p), ReadLE16(p + 4), ReadLE16(p + 6), ReadLE16(p + 8)};
}

void WriteEntry(LPVOID map, int i, const IdMapEntry& e) {
  BYTE* p = static_cast<BYTE*>(map) + static_cast<std::ptrdiff_t>(i) * kIdMapEntrySize;
  WriteLE32(p, e.fieldId);
  WriteLE16(p + 4, e.instance);
  WriteLE16(p + 6, e.uses);
  WriteLE16(p + 8, e.key);
}

// The entry with the field and the instance (instance != 0) or the display key (instance 0), or -1.
int FindEntry(LPCVOID map, DWORD fieldId, WORD instance, WORD key) {
  for (int i = 0, n = EntryCount(map); i < n; ++i) {
    IdMapEntry e = ReadEntry(map, i);
    if (e.uses == 0 || e.fieldId != fieldId) continue;
    if (instance ? e.instance == instance : e.key == key) return i;
  }
  return -1;
}

struct Selection {
  DWORD start;
  DWORD end;
};

Selection GetControlSelection(HWND control) {
  DWORD range[2] = {0, 0};
  InstalledWindowCalls().sendMessage(control, kTextGetSelection, 0, reinterpret_cast<LPARAM>(range));
  return {range[0], range[1]};
}

// The text of a text block, bounded by the block.
std::string BlockText(LPCVOID block, DWORD from) {
  DWORD size = GetSubmemSize(block);
  if (size <= from) return {};
  const char* text = static_cast<const char*>(block) + from;
  return std::string(text, strnlen(text, size - from));
}

}  // namespace

void LoadTextTagWords() {
  HINSTANCE instance = GetModuleHandle(nullptr);
  char word[kWordSize];
  if (LoadString(instance, IDS_TAG_DATE, word, kWordSize) > 0) std::memcpy(g_dateWord, word, kWordSize);
  if (LoadString(instance, IDS_TAG_PAGE, word, kWordSize) > 0) std::memcpy(g_pageWord, word, kWordSize);
  if (LoadString(instance, IDS_TAG_TIME, word, kWordSize) > 0) std::memcpy(g_timeWord, word, kWordSize);
}

BOOL IsDateWord(LPCSTR text) {
  return text && std::strcmp(text, g_dateWord) == 0;
}
BOOL IsTimeWord(LPCSTR text) {
  return text && std::strcmp(text, g_timeWord) == 0;
}
LPCSTR PageTagWord() {
  return g_pageWord;
}

LPCSTR DateTagWord() {
  return g_dateWord;
}
LPCSTR TimeTagWord() {
  return g_timeWord;
}

int FindTextTag(LPCSTR text, LPCSTR* start, LPCSTR* end, int form) {
  if (!text) return kTagNone;
  const char* open = std::strstr(text, "<<");
  if (!open) return kTagNone;
  const char* close = std::strstr(open + 2, ">>");
  if (!close) return kTagNone;
  // The last "<<" that lies wholly before the ">>".
  for (const char* next = open + 1; next + 2 <= close; ++next)
    if (next[0] == '<' && next[1] == '<') open = next;
  *start = open;
  *end = close + 2;
  const char* inner = open + 2;
  auto length = static_cast<std::size_t>(close - inner);
  if (form != kTagOld && Equals(inner, length, g_pageWord)) return kTagPage;
  if (form == kTagDisplay) {
    if (BeginsWith(inner, length, g_dateWord)) return kTagDate;
    if (BeginsWith(inner, length, g_timeWord)) return kTagTime;
  } else if (form == kTagStored) {
    if (BeginsWith(inner, length, kStoredDate)) return kTagDate;
    if (BeginsWith(inner, length, kStoredTime)) return kTagTime;
  } else if (Equals(inner, length, kOldDateWord)) {
    return kTagDate;
  }
  return close - open > kLongestTag ? kTagTooLong : kTagField;
}

int ConvertTextTags(CString& text, const BYTE* record, int mode, int* unresolved) {
  if (mode == 3 && !record) mode = 2;
  if (unresolved) *unresolved = 0;
  const char* source = text;
  std::string out;
  out.reserve(std::strlen(source) + 100);
  const int form = mode == 1 ? kTagDisplay : kTagStored;
  const bool designMode = mode == 3 && IsCurrentViewInDesignMode();
  LPCSTR start = nullptr, end = nullptr;
  const char* pos = source;
  int kind;
  while ((kind = FindTextTag(pos, &start, &end, form)) != kTagNone) {
    out.append(pos, start);
    pos = end;
    if (kind != kTagField) {
      out.append(start, end);
      continue;
    }
    char buffer[kPlaceholderTextRoom];
    buffer[0] = '\0';
    if (mode == 1) {
      if (ProcessFieldPlaceholder(start, 0, buffer, sizeof buffer, kPlaceholderTypedToStored, 0) == 0) {
        // Keep what the user typed rather than losing it; the caller tells the user.
        out.append(start, end);
        if (unresolved) ++*unresolved;
        continue;
      }
      out += buffer;
    } else if (mode == 2) {
      if (ProcessFieldPlaceholder(start, 0, buffer, sizeof buffer, kPlaceholderStoredToDisplay, 0) == 0)
        out.append(start, end);
      else
        out += buffer;
    } else {
      if (designMode) continue;
      ProcessFieldPlaceholder(start, 0, buffer, sizeof buffer, kPlaceholderValue,
                              reinterpret_cast<LPARAM>(record));
      out += buffer;
    }
  }
  out += pos;
  text = out.c_str();
  return 1;
}

DWORD LookupIdMapEntry(LPCVOID map, DWORD fieldId, WORD instance, WORD displayKey, int* index) {
  int i = FindEntry(map, fieldId, instance, displayKey);
  if (index) *index = i;
  WORD low = 0xFFFF;
  if (i >= 0) {
    IdMapEntry e = ReadEntry(map, i);
    low = instance ? e.key : e.instance;
  }
  return MAKELONG(low, HIWORD(fieldId));
}

WORD NewInstanceNumber(LPCVOID map, DWORD fieldId) {
  int smallest = 0, largest = 0;
  for (int i = 0, n = EntryCount(map); i < n; ++i) {
    IdMapEntry e = ReadEntry(map, i);
    if (e.uses == 0 || e.fieldId != fieldId) continue;
    if (smallest == 0 || e.instance < smallest) smallest = e.instance;
    if (e.instance > largest) largest = e.instance;
  }
  if (smallest == 0) return 1;
  if (smallest >= 2) return static_cast<WORD>(smallest - 1);
  return static_cast<WORD>(largest + 1);
}

WORD AddFieldInstance(LPVOID* holder, WORD pool, DWORD fieldId, WORD displayKey, WORD instance) {
  LPVOID map = *holder;
  int found = FindEntry(map, fieldId, 0, displayKey);
  if (found >= 0 && (!instance || ReadEntry(map, found).instance == instance)) {
    IdMapEntry e = ReadEntry(map, found);
    ++e.uses;
    WriteEntry(map, found, e);
    return e.instance;
  }
  WORD newInstance = instance ? instance : NewInstanceNumber(map, fieldId);
  int slot = -1;
  int count = EntryCount(map);
  for (int i = 0; i < count && slot < 0; ++i)
    if (ReadEntry(map, i).uses == 0) slot = i;
  if (slot < 0) {
    DWORD size = static_cast<DWORD>(count + 10) * kIdMapEntrySize;
    if (size > 0xFFFF) return 0;
    LPVOID grown = map ? ReallocSubmem(map, static_cast<WORD>(size), 0x40)
                       : AllocSubmem(0x40, static_cast<WORD>(size), pool);
    if (!grown) return 0;
    *holder = map = grown;
    slot = count;
  }
  WriteEntry(map, slot, {fieldId, newInstance, 1, displayKey});
  return newInstance;
}

void ReleaseFieldInstance(LPVOID map, DWORD fieldId, WORD instance) {
  int i = FindEntry(map, fieldId, instance, 0);
  if (i < 0) return;
  IdMapEntry e = ReadEntry(map, i);
  if (--e.uses == 0) e = {};
  WriteEntry(map, i, e);
}

int RewriteTagInstance(HWND control, DWORD tagPosition, LPCSTR tagText, LPCSTR tagEnd, WORD newInstance,
                       WORD oldInstance) {
  const char* innerEnd = tagEnd - 2;
  const char* from = innerEnd;
  if (oldInstance > 1) {
    const char* dash = innerEnd;
    while (dash > tagText + 2 && dash[-1] != '-') --dash;
    if (dash > tagText + 2) from = dash - 1;
  }
  char suffix[16] = "";
  if (newInstance >= 2) std::snprintf(suffix, sizeof suffix, "-%u", static_cast<unsigned>(newInstance));
  auto selStart = static_cast<WPARAM>(tagPosition + (from - tagText));
  auto selEnd = static_cast<LPARAM>(tagPosition + (innerEnd - tagText));
  InstalledWindowCalls().sendMessage(control, kTextSetSelection, selStart, selEnd);
  InstalledWindowCalls().sendMessage(control, kTextReplaceSelection, 0, reinterpret_cast<LPARAM>(suffix));
  return static_cast<int>(std::strlen(suffix)) - static_cast<int>(innerEnd - from);
}

int RemapTextTags(HWND control, LPVOID* mapHolder, WORD displayKey, WORD pool) {
  Selection selection = GetControlSelection(control);
  if (selection.start >= selection.end) return 0;
  auto length = static_cast<DWORD>(InstalledWindowCalls().sendMessage(control, WM_GETTEXTLENGTH, 0, 0));
  if (length >= 0xFFFF) return 0;
  auto* work = static_cast<char*>(AllocSubmem(0x40, static_cast<WORD>(length + 1), pool));
  if (!work) return 0;
  InstalledWindowCalls().sendMessage(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(work));
  int total = 0;
  const char* pos = work + std::min(selection.start, length);
  LPCSTR start = nullptr, end = nullptr;
  int kind;
  while ((kind = FindTextTag(pos, &start, &end, kTagDisplay)) != kTagNone) {
    if (static_cast<DWORD>(end - work) > selection.end) break;
    pos = end;
    if (kind != kTagField && kind != kTagDate && kind != kTagTime) continue;
    PlaceholderParts parts;
    if (!ParsePlaceholder(start, &parts)) continue;
    const DWORD id = ProcessFieldPlaceholder(start, 0, nullptr, 0, kPlaceholderTypedId, 0);
    const WORD oldInstance = parts.instance;
    if (id == 0 || id == kNoFieldId) continue;
    ReleaseFieldInstance(*mapHolder, id, oldInstance);
    WORD newInstance = AddFieldInstance(mapHolder, pool, id, displayKey, 0);
    if (newInstance == 0 || newInstance == oldInstance) continue;
    total += RewriteTagInstance(control, static_cast<DWORD>(start - work) + static_cast<DWORD>(total), start,
                                end, newInstance, oldInstance);
  }
  InstalledWindowCalls().sendMessage(control, kTextSetSelection, selection.start,
                                     static_cast<LPARAM>(selection.end) + total);
  FreeSubmem(work);
  return 0;
}

int UpgradeTextBlock(LPVOID* block) {
  std::string text = BlockText(*block, 0);
  WORD flags = 0;
  LPCSTR start = nullptr, end = nullptr;
  for (const char* pos = text.c_str();;) {
    int kind = FindTextTag(pos, &start, &end, kTagOld);
    if (kind == kTagNone) break;
    flags |= kTextFlagOldTags;
    if (kind == kTagField) flags |= kTextFlagOldFieldTags;
    pos = end;
  }
  if (text.find('\t') != std::string::npos) flags |= kTextFlagTabs;
  DWORD size = kTextBlockHeader + text.size() + 1;
  if (size > 0xFFFF) return kOutOfMemory;
  auto* fresh = static_cast<BYTE*>(AllocSubmem(0x40, static_cast<WORD>(size), GetSubmemPool(*block)));
  if (!fresh) return kOutOfMemory;
  WriteLE16(fresh, 1);
  WriteLE16(fresh + 2, flags);
  std::memcpy(fresh + kTextBlockHeader, text.c_str(), text.size() + 1);
  FreeSubmem(*block);
  *block = fresh;
  return 0;
}

int ConvertOldDateTags(LPVOID* block, WORD dateFormat) {
  if (GetSubmemSize(*block) < kTextBlockHeader) return 0;
  WORD flags = ReadLE16(static_cast<const BYTE*>(*block) + 2);
  if (!(flags & kTextFlagOldTags)) return 0;
  if (flags & kTextFlagRewritten) return 1;
  std::string text = BlockText(*block, kTextBlockHeader);
  char stored[32];
  WriteStoredPlaceholder(stored, sizeof stored, kDateTagFieldId, 1, dateFormat);
  std::string out;
  LPCSTR start = nullptr, end = nullptr;
  const char* pos = text.c_str();
  int kind;
  while ((kind = FindTextTag(pos, &start, &end, kTagOld)) != kTagNone) {
    out.append(pos, start);
    if (kind == kTagDate)
      out += stored;
    else
      out.append(start, end);
    pos = end;
  }
  out += pos;
  DWORD size = kTextBlockHeader + out.size() + 1;
  if (size > 0xFFFF) return kOutOfMemory;
  LPVOID grown = *block;
  if (size > GetSubmemSize(grown)) {
    grown = ReallocSubmem(grown, static_cast<WORD>(size), 0x40);
    if (!grown) return kOutOfMemory;
    *block = grown;
  }
  std::memcpy(static_cast<BYTE*>(grown) + kTextBlockHeader, out.c_str(), out.size() + 1);
  return 0;
}
