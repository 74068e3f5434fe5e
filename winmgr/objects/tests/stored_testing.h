// What the tests of stored object forms share: a record laid out value after value (little-endian)
// and the document input over its bytes at a revision, for the test's time.
#pragma once

#include <vector>

#include "datamgr/documents/blockvalues.h"
#include "utils/docstream.h"
#include "wintypes.h"

namespace storedtest {

class Record {
 public:
  Record& L(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    return *this;
  }
  Record& W(WORD v) {
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
    return *this;
  }
  Record& B(BYTE v) {
    bytes.push_back(v);
    return *this;
  }
  // The characters and their NUL.
  Record& Text(const char* text) {
    for (const char* c = text; *c; ++c) bytes.push_back(static_cast<BYTE>(*c));
    bytes.push_back(0);
    return *this;
  }
  Record& Bytes(const std::vector<BYTE>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<BYTE> bytes;
};

class StoredInput {
 public:
  StoredInput(const std::vector<BYTE>& bytes, WORD revision)
      : m_stream(CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()))),
        m_version(GetStreamVersion()) {
    SetStreamVersion(DocumentVersion(revision));
    SetDocumentInput(m_stream);
  }
  ~StoredInput() {
    ClearDocumentInput();
    FreeMemoryStream(m_stream);
    SetStreamVersion(m_version);
  }
  StoredInput(const StoredInput&) = delete;
  StoredInput& operator=(const StoredInput&) = delete;
  DWORD Position() const { return GetMemoryStreamPosition(m_stream); }

 private:
  MemoryStream* m_stream;
  DWORD m_version;
};

}  // namespace storedtest
