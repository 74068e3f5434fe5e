// Test helpers for the object-stream classes: little-endian bytes, an object written to bytes and
// one read back from them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "datamgr/styles/streamobject.h"
#include "utils/docstream.h"

inline std::string Le16(WORD v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(DWORD v) {
  return Le16(static_cast<WORD>(v & 0xFFFF)) + Le16(static_cast<WORD>(v >> 16));
}

// What the writer puts in the stream.
inline std::string WrittenBy(const std::function<void(ArchiveStream*)>& write) {
  MemoryStream* out = CreateMemoryStream();
  SetDocumentOutput(out);
  ArchiveStream stream;
  write(&stream);
  EXPECT_EQ(stream.status, 0);
  ClearDocumentOutput();
  std::string bytes(reinterpret_cast<const char*>(GetMemoryStreamData(out)), GetMemoryStreamSize(out));
  FreeMemoryStream(out);
  return bytes;
}

// The reader run over the bytes: the input's status.
inline int ReadBy(const std::string& bytes, const std::function<void(DocumentInput*)>& read) {
  const char none = 0;
  MemoryStream* in =
      CreateMemoryStreamFrom(bytes.empty() ? &none : bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(in);
  DocumentInput input;
  read(&input);
  ClearDocumentInput();
  FreeMemoryStream(in);
  return input.status;
}

// The object's tagged form.
inline std::string Written(const StreamObject* object) {
  return WrittenBy([object](ArchiveStream* stream) { WriteStreamObject(stream, object); });
}

// One class object read from the bytes: the input's status; the object, null on failure.
inline int Read(const std::string& bytes, std::unique_ptr<CObject>* object) {
  CObject* read = nullptr;
  const int status = ReadBy(bytes, [&read](DocumentInput* input) { ReadClassObject(input, &read); });
  object->reset(read);
  return status;
}

// Every cut of the bytes short of their end is a failing status and no object.
inline void ExpectEveryCutRefused(const std::string& bytes) {
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    std::unique_ptr<CObject> read;
    EXPECT_NE(Read(bytes.substr(0, length), &read), 0) << length;
    EXPECT_EQ(read, nullptr) << length;
  }
}
