// The document information record and its "INFO" stream.
#include "datamgr/documents/docinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <string_view>

#include "classlib/alloc.h"
#include "classlib/except.h"
#include "datamgr/documents/docblocks.h"
#include "expr/velqexpr.h"
#include "kernel/file.h"
#include "utils/docstream.h"
#include "utils/intl.h"
#include "utils/status.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr DWORD kStreamCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
constexpr DWORD kStreamReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr WORD kInfoTimeForm = 3;
constexpr int kTextRoom = 64;
// Versions from which the routing lines, then the return address and the return-when-done word,
// then the send options are stored.
constexpr DWORD kRoutingVersion = DocumentVersion(56);
constexpr DWORD kReturnAddressVersion = DocumentVersion(64);
constexpr DWORD kSendOptionsVersion = DocumentVersion(65);
// No sound INFO text comes near this; a larger count in block 18 is the file's damage.
constexpr DWORD kInfoReadLimit = 1u << 20;
// A count up to this is read as it is, without asking the stream's size first.
constexpr DWORD kInfoSizedRead = 4096;
// A text up to this is read into the reader's own room, without an allocation.
constexpr ULONG kInfoHeldText = 512;
constexpr WORD kFirstYear = 1970;

// The user's name from the account: the first part of its full name, else its login.
std::string LookUpUserName(uid_t user) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(user, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return std::string();
  std::string name = entry.pw_gecos ? entry.pw_gecos : "";
  name = name.substr(0, name.find(','));
  if (name.empty() && entry.pw_name) name = entry.pw_name;
  return name;
}

// Every new document records the name, and the account database is a file read each time: the
// name found is kept for the process's user (a failed look-up is tried again next time).
std::string CurrentUserName() {
  static std::mutex lock;
  static uid_t known = 0;
  static std::string name;
  const uid_t user = getuid();
  std::lock_guard<std::mutex> guard(lock);
  if (name.empty() || known != user) {
    name = LookUpUserName(user);
    known = user;
  }
  return name;
}

// One line of text: every line break (CR LF, CR or LF) becomes one blank.
std::string OneLine(LPCSTR text) {
  std::string line;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') ++p;
    line += (*p == '\r' || *p == '\n') ? ' ' : *p;
  }
  return line;
}

// The CR LF separated lines of a text the reader may write into, taken from the last one back. The
// CR before each line taken becomes a NUL, so every line is a C string where it lies; the text's
// buffer holds one byte past its end for the last line's NUL.
class LinesFromEnd {
 public:
  LinesFromEnd(char* text, size_t size) : text_(text), rest_(size) { text_[size] = '\0'; }
  // The last line not yet taken; false when every one was.
  bool Take(std::string_view* line) {
    if (taken_) return false;
    const size_t end = std::string_view(text_, rest_).rfind(kLineEnd);
    if (end == std::string_view::npos) {
      *line = std::string_view(text_, rest_);
      taken_ = true;
    } else {
      *line = std::string_view(text_ + end + 2, rest_ - end - 2);
      text_[end] = '\0';
      rest_ = end;
    }
    return true;
  }
  bool AllTaken() const { return taken_; }
  // The first of the lines not yet taken, as a C string.
  const char* First() {
    const size_t end = std::string_view(text_, rest_).find(kLineEnd);
    if (end != std::string_view::npos) text_[end] = '\0';
    return text_;
  }

 private:
  char* text_;
  size_t rest_;
  bool taken_ = false;
};

// A line taken, read as a number as strtol reads it (to its first NUL).
long NumberOf(std::string_view line) {
  return std::strtol(line.data(), nullptr, 10);
}

// Whether a date text names its year with two digits: no run of three digits or more.
bool HasShortYear(std::string_view date) {
  size_t run = 0;
  for (char c : date) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run >= 3) return false;
  }
  return true;
}

// The local date and time texts as one time value; 0 when neither holds a value.
// Each text is a line taken, a C string where it lies.
std::int64_t TimeFromTexts(std::string_view date, std::string_view time) {
  WORD status = 0;
  const LONG day = date.empty() ? 0 : ATODATE(date.data(), &status);
  const LONG dayValue = status == 0 && day > 0 ? day : 0;
  status = 0;
  const LONG hundredths = time.empty() ? 0 : ATOTIME(time.data(), &status);
  const LONG timeValue = status == 0 && hundredths > 0 ? hundredths : 0;
  if (dayValue == 0 && timeValue == 0) return 0;
  std::tm local{};
  local.tm_mday = 1;
  local.tm_year = 70;
  if (dayValue != 0) {
    WORD year = 0, month = 0, dayOfMonth = 0;
    CONVDATE(dayValue, &year, &month, &dayOfMonth);
    // A two-digit year reads into the 1900s; no document was made before 1970.
    if (year < kFirstYear && HasShortYear(date)) year = static_cast<WORD>(year + 100);
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = dayOfMonth;
  }
  WORD hours = 0, minutes = 0, seconds = 0, parts = 0;
  if (timeValue != 0) CONVTIME(timeValue, &hours, &minutes, &seconds, &parts);
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  std::int64_t when = 0;
  return LocalTimeToUnixTime(local, &when) ? when : 0;
}

}  // namespace

int CreateDocumentInfo(RoutingSlip** out) {
  *out = nullptr;
  RoutingSlip* info = nullptr;
  try {
    info = new RoutingSlip;
    AssignStringText(info->author, CurrentUserName().c_str());
  } catch (CException* e) {
    e->Delete();
    delete info;
    return kOutOfMemory;
  } catch (const std::bad_alloc&) {
    delete info;
    return kOutOfMemory;
  }
  info->created = info->revised = static_cast<std::int64_t>(std::time(nullptr));
  *out = info;
  return 0;
}

void DeleteDocumentInfo(RoutingSlip* info) {
  delete info;
}

std::string DocumentInfoDate(std::int64_t when) {
  if (when == 0) return std::string();
  char text[kTextRoom] = "";
  WORD status = 0;
  DATETOA(TimeToDayNumber(static_cast<std::time_t>(when)), sizeof text, text, &status);
  return text;
}

std::string DocumentInfoTime(std::int64_t when) {
  if (when == 0) return std::string();
  char text[kTextRoom] = "";
  WORD status = 0;
  TIMETOA(TimeToDayHundredths(static_cast<std::time_t>(when)), sizeof text, kInfoTimeForm, text, &status);
  return text;
}

std::string FormatDocumentInfoText(const RoutingSlip& info) {
  std::string text;
  auto line = [&text](const std::string& value) { text += value + kLineEnd; };
  line(OneLine(GetStringText(info.author)));
  line(OneLine(GetStringText(info.description)));
  line(OneLine(GetStringText(info.keywords)));
  line(DocumentInfoDate(info.created));
  line(DocumentInfoTime(info.created));
  line(DocumentInfoDate(info.revised));
  line(DocumentInfoTime(info.revised));
  line(std::to_string(info.revisions));
  // The reader finds the routing lines by the count at the end: a route without a named recipient
  // writes none, or its lines would be taken for the revision lines.
  std::vector<std::string> names;
  if (info.routeSteps != 0) {
    // The reader makes the last line the first entry: written from the last entry, a list keeps its
    // order through any number of saves.
    for (auto entry = info.recipients.rbegin(); entry != info.recipients.rend(); ++entry) {
      std::string name = OneLine(GetStringText(*entry));
      if (!name.empty()) names.push_back(std::move(name));
    }
  }
  if (!names.empty()) {
    line(std::to_string(info.sendOptions));
    line(std::to_string(info.returnWhenDone));
    line(OneLine(GetStringText(info.returnAddress)));
    line(std::to_string(info.currentStep));
    for (const std::string& name : names) line(name);
  }
  text += std::to_string(names.size());
  return text;
}

int ParseDocumentInfoTextInPlace(char* text, size_t size, DWORD version, RoutingSlip* info) {
  if (std::string_view(text, size).find(kLineEnd) == std::string_view::npos) return kDocumentInfoMalformed;
  LinesFromEnd lines(text, size);
  std::string_view value;
  lines.Take(&value);
  const long count = NumberOf(value);
  if (count < 0 || count > 0xFFFF) return kDocumentInfoMalformed;
  info->routeSteps = static_cast<WORD>(count);
  info->recipients.clear();
  if (count != 0) {
    if (version < kRoutingVersion) return kDocumentInfoMalformed;
    for (long i = 0; i < count; ++i) {
      if (!lines.Take(&value)) return kDocumentInfoMalformed;
      info->recipients.emplace_back(value.data());
    }
    if (!lines.Take(&value)) return kDocumentInfoMalformed;
    info->currentStep = static_cast<WORD>(NumberOf(value));
    if (version >= kReturnAddressVersion) {
      if (!lines.Take(&value)) return kDocumentInfoMalformed;
      AssignStringText(info->returnAddress, std::to_string(NumberOf(value)).c_str());
      if (!lines.Take(&value)) return kDocumentInfoMalformed;
      info->returnWhenDone = static_cast<WORD>(NumberOf(value));
    } else {
      AssignStringText(info->returnAddress, "");
      info->returnWhenDone = 0;
    }
    if (version >= kSendOptionsVersion) {
      if (!lines.Take(&value)) return kDocumentInfoMalformed;
      info->sendOptions = static_cast<WORD>(NumberOf(value));
    } else {
      info->sendOptions = 0;
      info->routeFlags = 0;
    }
  }
  if (!lines.Take(&value)) return kDocumentInfoMalformed;
  info->revisions = static_cast<DWORD>(std::strtoul(value.data(), nullptr, 10));
  std::string_view revisedDate, revisedTime;
  if (!lines.Take(&revisedTime) || !lines.Take(&revisedDate)) return kDocumentInfoMalformed;
  info->revised = TimeFromTexts(revisedDate, revisedTime);
  std::string_view date, time;
  if (!lines.Take(&time) || !lines.Take(&date)) return kDocumentInfoMalformed;
  // A document saved once names one moment twice, and the local-time conversion is most of the read.
  info->created = date == revisedDate && time == revisedTime ? info->revised : TimeFromTexts(date, time);
  if (!lines.Take(&value)) return kDocumentInfoMalformed;
  AssignStringText(info->keywords, value.data());
  if (!lines.Take(&value)) return kDocumentInfoMalformed;
  AssignStringText(info->description, value.data());
  // What remains is the author; a name that once held line breaks keeps its first line.
  if (lines.AllTaken()) return kDocumentInfoMalformed;
  AssignStringText(info->author, lines.First());
  return 0;
}

int ParseDocumentInfoText(std::string_view text, DWORD version, RoutingSlip* info) {
  std::string copy(text);
  return ParseDocumentInfoTextInPlace(copy.data(), copy.size(), version, info);
}

int WriteDocumentInfo(IStorage* storage, DocumentData* document) {
  if (!document || !document->info) return 0;
  if (!storage) return kDocumentInfoWriteFailed;
  if (int status = BeginStreamBlock(4, kBlockInfo)) return status;
  IStream* stream = nullptr;
  if (FAILED(storage->CreateStream(kInfoStreamName, kStreamCreateMode, 0, 0, &stream)) || !stream)
    return kDocumentInfoWriteFailed;
  RoutingSlip* info = document->info;
  info->revised = static_cast<std::int64_t>(std::time(nullptr));
  ++info->revisions;
  std::string text;
  try {
    text = FormatDocumentInfoText(*info);
  } catch (const std::bad_alloc&) {
    stream->Release();
    return kOutOfMemory;
  }
  ULONG written = 0;
  const HRESULT hr = stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
  stream->Release();
  if (FAILED(hr) || written != text.size()) return kDocumentInfoWriteFailed;
  return WriteStreamLong(written + 1);
}

int ReadDocumentInfo(IStorage* storage, DocumentData* document) {
  DWORD length = 0;
  if (int status = ReadStreamLong(&length)) return status;
  if (!storage) return 0;
  IStream* stream = nullptr;
  const HRESULT opened = storage->OpenStream(kInfoStreamName, nullptr, kStreamReadMode, 0, &stream);
  // A file that lost its information stream keeps everything else: the document gets a new record.
  if (opened == STG_E_FILENOTFOUND) return document->info ? 0 : CreateDocumentInfo(&document->info);
  if (FAILED(opened) || !stream) return kStreamReadFailed;
  // A count larger than any sound text is first narrowed to what the stream holds; a smaller one is
  // read as it is, the read giving what the stream holds of it.
  ULONG room = length;
  STATSTG stat{};
  if (room > kInfoSizedRead && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart < room)
    room = static_cast<ULONG>(stat.cbSize.QuadPart);
  if (room > kInfoReadLimit) {
    stream->Release();
    return kDocumentInfoMalformed;
  }
  // A text of the usual size is read into the stack; either room has a byte for the parse's last NUL.
  char held[kInfoHeldText + 1];
  std::string text;
  if (room > kInfoHeldText) text.assign(room + size_t{1}, '\0');
  char* into = room > kInfoHeldText ? text.data() : held;
  ULONG got = 0;
  const HRESULT hr = room ? stream->Read(into, room, &got) : S_OK;
  stream->Release();
  if (FAILED(hr)) return kStreamReadFailed;
  try {
    // The text gives every value a new record would have: a read document's record starts blank.
    if (!document->info) document->info = new RoutingSlip;
    return ParseDocumentInfoTextInPlace(into, std::min(got, room), GetStreamVersion(), document->info);
  } catch (CException* e) {
    e->Delete();
    return kOutOfMemory;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

LPSTR ReadDocumentInfoText(LPCSTR path) {
  if (!path || StgIsStorageFile(path) != S_OK) return nullptr;
  IStorage* storage = nullptr;
  if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)) ||
      !storage)
    return nullptr;
  LPSTR text = nullptr;
  IStream* stream = nullptr;
  if (SUCCEEDED(storage->OpenStream(kInfoStreamName, nullptr, kStreamReadMode, 0, &stream)) && stream) {
    STATSTG stat{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))) {
      const ULONG size = stat.cbSize.QuadPart < kDocumentInfoTextLimit
                             ? static_cast<ULONG>(stat.cbSize.QuadPart)
                             : kDocumentInfoTextLimit;
      text = static_cast<LPSTR>(AfxTryAllocMemory(size + 1));
      ULONG got = 0;
      if (text && (FAILED(stream->Read(text, size, &got)) || got > size)) {
        AfxFreeMemory(text);
        text = nullptr;
      }
      if (text) text[got] = '\0';
    }
    stream->Release();
  }
  storage->Release();
  return text;
}

void FreeDocumentInfoText(LPSTR text) {
  AfxFreeMemory(text);
}
