// The document fuzz target's body over its seeds (corpus/document) and damaged forms of each: the
// "DOCUMENT" stream cut at every block boundary and at every byte of its first blocks, each block's
// length made too small, too large and huge, each 16-bit word of the header set to 65535, bytes
// changed at random, and the compound file itself cut at every sector. Every input either fails to
// read or reads, writes and reads back to the same blocks, clean under the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docbytes.h"
#include "kernel/memory.h"
#include "storage.h"
#include "testing/fuzztarget.h"

namespace fs = std::filesystem;

namespace {

fs::path CorpusFolder() {
  const char* data = std::getenv("VELQ_TEST_DATA");
  return (fs::path(data != nullptr ? data : "datamgr/fuzz/tests/data") / "../../corpus/document")
      .lexically_normal();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Feed(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// The "DOCUMENT" stream of a compound file image; false when there is none.
bool DocumentOf(const std::string& image, std::string* document) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(image.size()));
  std::memcpy(GlobalLock(block), image.data(), image.size());
  GlobalUnlock(block);
  ILockBytes* medium = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &medium))) return false;
  IStorage* root = nullptr;
  bool found = false;
  if (SUCCEEDED(
          StgOpenStorageOnILockBytes(medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
    IStream* stream = nullptr;
    if (SUCCEEDED(root->OpenStream("DOCUMENT", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
      document->clear();
      char piece[4096];
      ULONG got = 0;
      while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0) document->append(piece, got);
      stream->Release();
      found = true;
    }
    root->Release();
  }
  medium->Release();
  return found;
}

// Where each block begins (and the stream's end), as far as the framing holds.
std::vector<size_t> BlockStarts(const std::string& document) {
  std::vector<size_t> starts;
  size_t at = 0;
  while (at + 6 <= document.size()) {
    starts.push_back(at);
    std::uint32_t length = 0;
    std::memcpy(&length, document.data() + at, 4);
    if (length < 6 || length > document.size() - at) return starts;
    at += length;
  }
  starts.push_back(at);
  return starts;
}

void PutLong(std::string* s, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(value >> (8 * i));
}

// The damaged forms of one document stream, each as a whole document file.
void RunDamaged(const std::string& document) {
  auto run = [](const std::string& stream) { Feed(vlqtest::DocumentFileImage(stream)); };
  const std::vector<size_t> starts = BlockStarts(document);
  for (size_t cut : starts) run(document.substr(0, cut));
  // Every byte of the first blocks (the version, the header and the first table).
  const size_t firstBlocks = starts.size() > 3 ? starts[3] : document.size();
  for (size_t cut = 0; cut < firstBlocks; ++cut) run(document.substr(0, cut));
  for (size_t b = 0; b + 1 < starts.size(); ++b) {
    const size_t at = starts[b];
    std::uint32_t length = 0;
    std::memcpy(&length, document.data() + at, 4);
    for (std::uint32_t wrong : {0u, 5u, 6u, length - 1, length + 1,
                                static_cast<std::uint32_t>(document.size() - at + 1), 0xFFFFFFFFu}) {
      std::string spoilt = document;
      PutLong(&spoilt, at, wrong);
      run(spoilt);
    }
  }
  // The header's words after its file name: counts, counters, flags and the first view.
  if (starts.size() > 2) {
    const size_t header = starts[1] + 6;
    const size_t words = header + 2 + static_cast<unsigned char>(document[header]) +
                         size_t{256} * static_cast<unsigned char>(document[header + 1]);
    for (size_t at = words; at + 2 <= starts[2] && at < words + size_t{2} * 17; at += 2) {
      std::string spoilt = document;
      spoilt[at] = spoilt[at + 1] = '\xFF';
      run(spoilt);
    }
  }
  std::mt19937 random(20261227);
  for (int n = 0; n < 300 && !document.empty(); ++n) {
    std::string spoilt = document;
    for (auto k = 1 + random() % 4; k > 0; --k)
      spoilt[random() % spoilt.size()] = static_cast<char>(random());
    run(spoilt);
  }
}

// The seeds by file name.
std::vector<std::pair<std::string, std::string>> Seeds() {
  std::vector<std::pair<std::string, std::string>> seeds;
  if (fs::is_directory(CorpusFolder())) {
    for (const auto& entry : fs::directory_iterator(CorpusFolder()))
      seeds.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
  }
  return seeds;
}

TEST(DocumentReplay, SeedsAreThere) {
  EXPECT_GE(Seeds().size(), 3u) << CorpusFolder();
}

// Whether the program reads the image (blocks only), as the fuzz target does; after a first Feed.
bool Reads(const std::string& image) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(image.size()));
  std::memcpy(GlobalLock(block), image.data(), image.size());
  GlobalUnlock(block);
  ILockBytes* medium = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(block, TRUE, &medium))) return false;
  OpenRequest request{};
  std::strcpy(request.fileName, "/tmp/seed.vlq");
  bool read = false;
  if (SUCCEEDED(StgOpenStorageOnILockBytes(medium, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           &request.storage))) {
    HANDLE first = nullptr;
    read =
        ReadDocumentStorage(&request, kReadBlocksOnly | kReadConvertWithoutAsking, &first, nullptr) != FALSE;
    if (read) {
      DocumentData* document = GetCurrentDocumentData();
      SetCurrentDocument(nullptr);
      FreeDocumentData(document, TRUE);
    }
  }
  medium->Release();
  return read;
}

TEST(DocumentReplay, SeedsAndTheirDamagedForms) {
  for (const auto& [name, seed] : Seeds()) {
    SCOPED_TRACE(name);
    Feed(seed);
    // A seed the program refuses would leave the written side of the target unexercised.
    EXPECT_TRUE(Reads(seed));
    std::string document;
    if (!DocumentOf(seed, &document)) continue;
    RunDamaged(document);
    // The compound file cut at every sector.
    for (size_t cut = 512; cut < seed.size(); cut += 512) Feed(seed.substr(0, cut));
  }
}

TEST(DocumentReplay, AnEmptyOrMissingDocumentStream) {
  Feed(vlqtest::DocumentFileImage(""));
  vlqtest::Container none;
  none.withDocument = false;
  Feed(vlqtest::DocumentFileImage("", none));
  Feed("");
}

}  // namespace
