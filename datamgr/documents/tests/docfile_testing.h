// Shared by the document file's tests: the outside checker (python3-olefile and the block reader in
// datamgr/tests/tools) run over a file, beside the files assembled by hand (docbytes.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/tests/docbytes.h"
#include "kernel/atom.h"
#include "storage.h"

namespace vlqtest {

inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The folder of the outside tools, from the tests' data folder (datamgr/documents/tests/data).
inline std::string ToolsFolder() {
  const char* data = std::getenv("VELQ_TEST_DATA");
  return (std::filesystem::path(data != nullptr ? data : "datamgr/documents/tests/data") /
          "../../../tests/tools")
      .lexically_normal()
      .string();
}

inline bool HaveOlefile() {
  return dbftest::HavePythonModule("olefile");
}

// Writes the current document into a new compound file: the writer's status, -1 when the file
// cannot be made or committed.
inline int SaveCurrentDocument(const std::string& path) {
  IStorage* root = nullptr;
  if (StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root) != S_OK)
    return -1;
  int status = WriteDocumentStorage(root);
  if (status == 0 && root->Commit(STGC_DEFAULT) != S_OK) status = -1;
  root->Release();
  return status;
}

// The checker's verdict on the file with the expectations (a JSON text): "ok\n" or its differences.
inline std::string CheckDocumentFile(const std::string& path, const std::string& expectations = "{}",
                                     const std::string& options = "") {
  return dbftest::RunCommand("/usr/bin/python3 " + Quote(ToolsFolder() + "/check_vlq.py") + " " +
                             Quote(path) + " " + Quote(expectations) + " " + options + " 2>&1");
}

// The whole stream of the storage (empty when there is none).
inline std::string StorageStreamBytes(IStorage* storage, const char* name) {
  IStream* stream = nullptr;
  if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) return {};
  std::string bytes;
  char piece[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) bytes.append(piece, got);
  stream->Release();
  return bytes;
}

// The stamps every document storage carries: the class id, the user type "Velquist Object" and the
// clipboard format "FS", as the tree's own reader finds them.
inline void ExpectDocumentStamps(IStorage* root) {
  CLSID clsid{};
  ASSERT_EQ(ReadClassStg(root, &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kDocumentClassId));
  CLIPFORMAT format = 0;
  LPSTR userType = nullptr;
  ASSERT_EQ(ReadFmtUserTypeStg(root, &format, &userType), S_OK);
  ASSERT_NE(userType, nullptr);
  EXPECT_STREQ(userType, "Velquist Object");
  CoTaskMemFree(userType);
  char name[16] = {};
  GlobalGetAtomName(format, name, sizeof name);
  EXPECT_STREQ(name, kDocumentClipboardFormat);
}

// Lower-case hex of bytes, as the block reader gives byte strings.
inline std::string Hex(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

}  // namespace vlqtest
