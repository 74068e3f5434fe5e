// libFuzzer target: the input as a settings file. Every section and key is listed and read (also into
// buffers too small for them), then a key is changed, one added, one deleted and a section added and
// deleted; each write must read back as written and leave every other value as it was. A difference
// stops the run as a crash would.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel.h"

namespace {

constexpr char kFile[] = "FUZZ.INI";

const std::string& Folder() {
  static const std::string folder = [] {
    // A memory-backed folder where there is one: every write is flushed to disk, which is slow.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/velq-profilefuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    setenv("VELQUIST_HOME", pattern.c_str(), 1);
    return pattern;
  }();
  // The folder goes when the run ends.
  static const struct Remover {
    std::string path;
    ~Remover() {
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
  } remover{folder};
  return folder;
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "profile fuzz: %s\n", what);
    std::abort();
  }
}

// The names of a list: each terminated, an empty one ending the list.
std::vector<std::string> Names(const std::vector<char>& list, int length) {
  std::vector<std::string> out;
  for (int at = 0; at < length && list[at] != '\0';) {
    std::string name(&list[at]);
    at += static_cast<int>(name.size()) + 1;
    out.push_back(name);
  }
  return out;
}

std::vector<std::string> List(const char* section) {
  std::vector<char> buffer(1 << 16);
  int length =
      GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), kFile);
  Check(length >= 0 && length < static_cast<int>(buffer.size()), "a list's length");
  // The same list into small buffers: cut, still terminated twice, never written past its end.
  for (int size : {1, 2, 3, 7}) {
    std::vector<char> small(size + 1, '\x55');
    int cut = GetPrivateProfileString(section, nullptr, "", small.data(), size, kFile);
    Check(cut >= 0 && cut < size + (size < 2 ? 1 : 0) && small[size] == '\x55', "a list cut short");
  }
  return Names(buffer, length);
}

std::string Value(const std::string& section, const std::string& key) {
  char buffer[4096];
  int length = GetPrivateProfileString(section.c_str(), key.c_str(), "\x01", buffer, sizeof buffer, kFile);
  Check(length >= 0 && length < static_cast<int>(sizeof buffer) && buffer[length] == '\0',
        "a value's length");
  char small[4] = {'\x55', '\x55', '\x55', '\x55'};
  int cut = GetPrivateProfileString(section.c_str(), key.c_str(), "", small, 3, kFile);
  Check(cut >= 0 && cut <= 2 && small[cut] == '\0' && small[3] == '\x55', "a value cut short");
  GetPrivateProfileInt(section.c_str(), key.c_str(), -7, kFile);
  return std::string(buffer, static_cast<size_t>(length));
}

// Names are looked up trimmed of blanks and whatever their case.
bool SameName(std::string a, std::string b) {
  for (std::string* s : {&a, &b}) {
    size_t first = s->find_first_not_of(" \t");
    size_t last = s->find_last_not_of(" \t");
    *s = first == std::string::npos ? std::string() : s->substr(first, last - first + 1);
  }
  return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values ReadEverything() {
  Values values;
  for (const std::string& section : List(nullptr))
    for (const std::string& key : List(section.c_str())) values[{section, key}] = Value(section, key);
  return values;
}

// Writes one value (a null value deletes the key, a null key the section) and checks that it reads back
// and that nothing else moved.
void WriteAndCompare(const std::string& section, const char* key, const char* value) {
  Values before = ReadEverything();
  if (!WritePrivateProfileString(section.c_str(), key, value, kFile)) return;
  if (key != nullptr)
    Check(Value(section, key) == (value != nullptr ? value : "\x01"), "a write does not read back");
  Values after = ReadEverything();
  for (const auto& [name, text] : before) {
    if (SameName(name.first, section) && (key == nullptr || SameName(name.second, key))) continue;
    auto it = after.find(name);
    if (it == after.end())
      std::fprintf(stderr, "[%s] %s: '%s' gone after writing [%s] %s\n", name.first.c_str(),
                   name.second.c_str(), text.c_str(), section.c_str(), key ? key : "");
    Check(it != after.end(), "a write lost another value");
    if (it->second != text)
      std::fprintf(stderr, "[%s] %s: '%s' -> '%s' after writing [%s] %s\n", name.first.c_str(),
                   name.second.c_str(), text.c_str(), it->second.c_str(), section.c_str(), key ? key : "");
    Check(it->second == text, "a write changed another value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + kFile;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  std::vector<std::string> sections = List(nullptr);
  for (const std::string& section : sections)
    for (const std::string& key : List(section.c_str())) Value(section, key);
  if (!sections.empty()) {
    std::vector<std::string> keys = List(sections.front().c_str());
    if (!keys.empty()) WriteAndCompare(sections.front(), keys.front().c_str(), "changed value");
    WriteAndCompare(sections.back(), "FuzzKey", "added value");
    if (keys.size() > 1) WriteAndCompare(sections.front(), keys.back().c_str(), nullptr);
  }
  WriteAndCompare("Fuzz Section", "Key", "new section");
  WriteAndCompare("Fuzz Section", nullptr, nullptr);
  return 0;
}
