#include "platform/components/gwclient/gwclient.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct Fault {
  std::string entry;
  int calls = 0;  // the calls of the entry left before it fails
  SHORT status = 0;
};

struct Client {
  std::string dataFolder;
  std::string serverFolder;
  std::string log;
  std::vector<Fault> faults;
  std::map<WORD, std::string> open;  // handle -> path
  WORD nextHandle = 1;
} g_client;

constexpr LONG kNow = 1000;

void Log(const std::string& line) {
  g_client.log += line + "\n";
}

// Whether this call of the entry is the one to fail; its status then.
bool Failing(const char* entry, SHORT* status) {
  for (Fault& f : g_client.faults) {
    if (f.entry == entry && f.calls > 0 && --f.calls == 0) {
      *status = f.status;
      return true;
    }
  }
  return false;
}

std::string Number(long value) {
  return std::to_string(value);
}

void PutDay(BYTE* time, LONG day, WORD kind) {
  std::memset(time, 0, kGwTimeSize);
  WriteLE32(time, static_cast<DWORD>(day));
  WriteLE16(time + 4, kind);
}

bool Exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

void CopyPath(LPSTR out, const std::string& path) {
  std::snprintf(out, kGwPathSize, "%s", path.c_str());
}

SHORT DataDirPath(LPSTR path) {
  Log("GwDataDirPath");
  CopyPath(path, g_client.dataFolder + "/");
  return 0;
}

SHORT BuildNetPath(WORD a, WORD b, LPCSTR server, LPCSTR file, LPSTR path) {
  Log("GwBuildNetPath " + Number(a) + " " + Number(b) + " " + server + " " + file);
  SHORT status = 0;
  if (Failing("GwBuildNetPath", &status)) return status;
  CopyPath(path, g_client.serverFolder + "/" + server + "/" + file);
  return 0;
}

SHORT OpenDb(LPCSTR path, WORD* handle) {
  Log(std::string("GwOpenDb ") + path);
  SHORT status = 0;
  if (Failing("GwOpenDb", &status)) return status;
  if (!Exists(path)) return 0x0103;
  *handle = g_client.nextHandle++;
  g_client.open[*handle] = path;
  return 0;
}

SHORT CloseDb(WORD handle) {
  Log("GwCloseDb " + Number(handle));
  SHORT status = 0;
  if (Failing("GwCloseDb", &status)) return status;
  return g_client.open.erase(handle) == 1 ? 0 : 0x0104;
}

SHORT CreateDb(LPCSTR path, WORD mode, WORD zero) {
  char modeText[8];
  std::snprintf(modeText, sizeof modeText, "0x%04X", mode);
  Log(std::string("GwCreateDb ") + path + " " + modeText + " " + Number(zero));
  SHORT status = 0;
  if (Failing("GwCreateDb", &status)) return status;
  if (Exists(path)) return 0x0105;
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0x0106;
  std::fputs("replica", f);
  std::fclose(f);
  return 0;
}

SHORT DeleteDb(LPCSTR path) {
  Log(std::string("GwDeleteDb ") + path);
  return std::remove(path) == 0 ? 0 : 0x0107;
}

SHORT ReadInfo(const char* name, WORD handle, BYTE* block) {
  Log(std::string(name) + " " + Number(handle));
  SHORT status = 0;
  if (Failing(name, &status)) return status;
  std::memset(block, 0, kGwInfoSize);
  std::snprintf(reinterpret_cast<char*>(block), kGwInfoSize, "%s of %u", name, handle);
  return 0;
}

SHORT WriteInfo(const char* name, WORD handle, const BYTE* block) {
  Log(std::string(name) + " " + Number(handle) + " " + reinterpret_cast<const char*>(block));
  SHORT status = 0;
  return Failing(name, &status) ? status : SHORT{0};
}

SHORT ReadInfo1(WORD handle, BYTE* block) {
  return ReadInfo("GwReadInfo1", handle, block);
}
SHORT WriteInfo1(WORD handle, const BYTE* block) {
  return WriteInfo("GwWriteInfo1", handle, block);
}
SHORT ReadInfo2(WORD handle, BYTE* block) {
  return ReadInfo("GwReadInfo2", handle, block);
}
SHORT WriteInfo2(WORD handle, const BYTE* block) {
  return WriteInfo("GwWriteInfo2", handle, block);
}

SHORT CopyDbSettings(WORD source, WORD target) {
  Log("GwCopyDbSettings " + Number(source) + " " + Number(target));
  SHORT status = 0;
  return Failing("GwCopyDbSettings", &status) ? status : SHORT{0};
}

SHORT GetTime(WORD kind, BYTE* time) {
  Log("GwGetTime " + Number(kind));
  PutDay(time, -static_cast<LONG>(kind), kind);
  return 0;
}

SHORT CurrentTime(BYTE* scratch) {
  Log("GwCurrentTime");
  std::memset(scratch, 0, kGwScratchSize);
  WriteLE32(scratch, static_cast<DWORD>(kNow));
  return 0;
}

SHORT TimeFromCurrent(const BYTE* scratch, WORD zero, BYTE* time) {
  Log("GwTimeFromCurrent " + Number(zero));
  PutDay(time, static_cast<LONG>(ReadLE32(scratch)), 0);
  return 0;
}

SHORT AdjustTime(BYTE* time, WORD a, WORD b, WORD c, SHORT days, WORD d, WORD e) {
  Log("GwAdjustTime " + Number(days) + " " + Number(a + b + c + d + e));
  PutDay(time, static_cast<LONG>(ReadLE32(time)) + days, ReadLE16(time + 4));
  return 0;
}

SHORT CopyEntries(WORD source, WORD target, const BYTE* time, WORD classWord) {
  char word[8];
  std::snprintf(word, sizeof word, "0x%04X", classWord);
  Log("GwCopyEntries " + Number(source) + " " + Number(target) + " day " +
      Number(static_cast<LONG>(ReadLE32(time))) + " " + word);
  SHORT status = 0;
  return Failing("GwCopyEntries", &status) ? status : SHORT{0};
}

SHORT StatusText(SHORT status, LPSTR text, WORD size) {
  std::snprintf(text, size, "Hubrix error %d.", status);
  return 0;
}

template <typename Fn>
GwClientProc Proc(Fn fn) {
  return reinterpret_cast<GwClientProc>(fn);
}

}  // namespace

GwClientProc GwClientEntry(WORD ordinal) {
  switch (ordinal) {
    case kGwDataDirPath:
      return Proc(DataDirPath);
    case kGwBuildNetPath:
      return Proc(BuildNetPath);
    case kGwOpenDb:
      return Proc(OpenDb);
    case kGwCloseDb:
      return Proc(CloseDb);
    case kGwCreateDb:
      return Proc(CreateDb);
    case kGwDeleteDb:
      return Proc(DeleteDb);
    case kGwReadInfo1:
      return Proc(ReadInfo1);
    case kGwWriteInfo1:
      return Proc(WriteInfo1);
    case kGwReadInfo2:
      return Proc(ReadInfo2);
    case kGwWriteInfo2:
      return Proc(WriteInfo2);
    case kGwCopyDbSettings:
      return Proc(CopyDbSettings);
    case kGwGetTime:
      return Proc(GetTime);
    case kGwCurrentTime:
      return Proc(CurrentTime);
    case kGwTimeFromCurrent:
      return Proc(TimeFromCurrent);
    case kGwAdjustTime:
      return Proc(AdjustTime);
    case kGwCopyEntries:
      return Proc(CopyEntries);
    case kGwStatusText:
      return Proc(StatusText);
    default:
      return nullptr;
  }
}

void ResetGwClient(LPCSTR dataFolder, LPCSTR serverFolder) {
  g_client = Client{};
  g_client.dataFolder = dataFolder != nullptr ? dataFolder : "";
  g_client.serverFolder = serverFolder != nullptr ? serverFolder : "";
}

const std::string& GwClientLog() {
  return g_client.log;
}

void FailGwClientEntry(LPCSTR entry, int nth, SHORT status) {
  g_client.faults.push_back({entry, nth, status});
}
