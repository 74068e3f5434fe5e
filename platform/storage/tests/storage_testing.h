// Shared by the storage tests: a fresh folder per test, a sample tree written through the interfaces,
// and a walk that reads a whole storage back into a map of paths.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "storage.h"

namespace stgtest {

// Element paths joined with '/'; a storage's path ends with '/'. Streams map to their bytes,
// storages to their class id's first word in decimal.
using Tree = std::map<std::string, std::string>;

inline const CLSID kSampleClass = {0x00028701, 0x0000, 0x0000, {0xD0, 0, 0, 0, 0, 0, 0, 0x46}};
inline const CLSID kInnerClass = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

inline std::string Pattern(size_t size, unsigned seed) {
  std::string s(size, '\0');
  unsigned x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 16);
  }
  return s;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velq-stg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string In(const std::string& leaf) const { return dir_ + "/" + leaf; }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Put(const std::string& path, const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string dir_;
};

inline HRESULT WriteStream(IStorage* storage, const std::string& name, const std::string& bytes) {
  IStream* stream = nullptr;
  HRESULT hr =
      storage->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  hr = bytes.empty() ? S_OK : stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Release();
  return hr;
}

inline HRESULT ReadStream(IStorage* storage, const std::string& name, std::string* bytes) {
  IStream* stream = nullptr;
  HRESULT hr = storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
  if (FAILED(hr)) return hr;
  bytes->clear();
  char piece[65536];
  for (;;) {
    ULONG got = 0;
    hr = stream->Read(piece, sizeof piece, &got);
    if (FAILED(hr) || got == 0) break;
    bytes->append(piece, got);
  }
  stream->Release();
  return hr;
}

// Reads every element under the storage into the tree; the first failure is answered.
inline HRESULT ReadTree(IStorage* storage, const std::string& prefix, Tree* tree) {
  STATSTG self{};
  if (HRESULT hr = storage->Stat(&self, STATFLAG_NONAME); FAILED(hr)) return hr;
  (*tree)[prefix] = std::to_string(self.clsid.Data1);
  IEnumSTATSTG* list = nullptr;
  if (HRESULT hr = storage->EnumElements(0, nullptr, 0, &list); FAILED(hr)) return hr;
  HRESULT result = S_OK;
  STATSTG st{};
  ULONG fetched = 0;
  while (SUCCEEDED(result) && list->Next(1, &st, &fetched) == S_OK && fetched == 1) {
    std::string name = st.pwcsName;
    CoTaskMemFree(st.pwcsName);
    if (st.type == STGTY_STREAM) {
      std::string bytes;
      result = ReadStream(storage, name, &bytes);
      if (SUCCEEDED(result) && bytes.size() != st.cbSize.QuadPart) result = E_FAIL;
      (*tree)[prefix + name] = bytes;
    } else {
      IStorage* child = nullptr;
      result =
          storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child);
      if (SUCCEEDED(result)) {
        result = ReadTree(child, prefix + name + "/", tree);
        child->Release();
      }
    }
  }
  list->Release();
  return result;
}

inline HRESULT ReadFileTree(const std::string& path, Tree* tree) {
  IStorage* root = nullptr;
  HRESULT hr = StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root);
  if (FAILED(hr)) return hr;
  hr = ReadTree(root, "", tree);
  root->Release();
  return hr;
}

// The sample: streams of the sizes around the sector and mini-stream limits, storages three deep
// with class ids, a storage of 300 elements, the stamps, and with `big` an 8 MiB stream, which
// needs more FAT sectors than the header's 109 entries name.
inline HRESULT WriteSample(IStorage* root, bool big, Tree* expected) {
  Tree& t = *expected;
  HRESULT hr = S_OK;
  auto put = [&](IStorage* s, const std::string& prefix, const std::string& name, size_t size,
                 unsigned seed) {
    std::string bytes = Pattern(size, seed);
    if (SUCCEEDED(hr)) hr = WriteStream(s, name, bytes);
    t[prefix + name] = bytes;
  };
  const size_t sizes[] = {0, 1, 63, 64, 4095, 4096, 4097};
  for (size_t i = 0; i < std::size(sizes); ++i) put(root, "", "Size" + std::to_string(sizes[i]), sizes[i], i);
  if (big) put(root, "", "Big", 8u << 20, 99);
  if (SUCCEEDED(hr)) hr = WriteClassStg(root, kSampleClass);
  if (SUCCEEDED(hr)) hr = WriteFmtUserTypeStg(root, 0, "Velquist Object");
  if (SUCCEEDED(hr)) hr = ReadStream(root, "\1CompObj", &t["\1CompObj"]);
  t[""] = std::to_string(kSampleClass.Data1);
  IStorage* one = nullptr;
  IStorage* two = nullptr;
  IStorage* three = nullptr;
  IStorage* many = nullptr;
  const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  if (SUCCEEDED(hr)) hr = root->CreateStorage("One", mode, 0, 0, &one);
  if (SUCCEEDED(hr)) hr = one->CreateStorage("Two", mode, 0, 0, &two);
  if (SUCCEEDED(hr)) hr = two->CreateStorage("Three", mode, 0, 0, &three);
  if (SUCCEEDED(hr)) hr = WriteClassStg(three, kInnerClass);
  put(three, "One/Two/Three/", "Deep", 5000, 7);
  put(two, "One/Two/", "Middle", 100, 8);
  t["One/"] = "0";
  t["One/Two/"] = "0";
  t["One/Two/Three/"] = std::to_string(kInnerClass.Data1);
  if (SUCCEEDED(hr)) hr = root->CreateStorage("Many", mode, 0, 0, &many);
  t["Many/"] = "0";
  for (int i = 0; i < 300 && SUCCEEDED(hr); ++i)
    put(many, "Many/", "Item " + std::to_string(i), i * 7 % 200, i);
  for (IStorage* s : {three, two, one, many}) {
    if (s != nullptr) s->Release();
  }
  return hr;
}

// Runs a command and answers what it printed (stdout) and its exit status.
inline int RunCommand(const std::string& command, std::string* output) {
  output->clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveCommand(const std::string& name) {
  std::string out;
  return RunCommand("command -v " + name + " >/dev/null 2>&1 && echo yes", &out) == 0 && out == "yes\n";
}

}  // namespace stgtest
