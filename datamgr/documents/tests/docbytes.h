// Document files assembled byte by byte, independently of the program's writers: little-endian
// values, blocks {length counting the 6 header bytes, tag, payload}, a hand-made document of every
// document-level block, and a compound file stamped as a document holding a block stream. Shared by
// the document file's tests, its fuzz seeds and its benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/atom.h"
#include "kernel/memory.h"
#include "storage.h"

namespace vlqtest {

inline const CLSID kDocumentClass = {0x00028701, 0x0000, 0x0000, {0xD0, 0, 0, 0, 0, 0, 0, 0x46}};

// Little-endian values appended to a byte string.
class Bytes {
 public:
  Bytes& Byte(std::uint8_t v) {
    bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& Word(std::uint16_t v) { return Byte(v & 0xFF).Byte(v >> 8); }
  Bytes& Long(std::uint32_t v) { return Word(v & 0xFFFF).Word(v >> 16); }
  Bytes& Raw(const std::string& s) {
    bytes_ += s;
    return *this;
  }
  // A 16-bit length, then the characters.
  Bytes& Text(const std::string& s) { return Word(static_cast<std::uint16_t>(s.size())).Raw(s); }
  // A whole block: its length counting the 6 header bytes, its tag, the payload.
  Bytes& Block(std::uint16_t tag, const Bytes& payload) {
    return Long(static_cast<std::uint32_t>(payload.size() + 6)).Word(tag).Raw(payload.str());
  }
  const std::string& str() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

struct Block {
  std::uint16_t tag;
  Bytes payload;
};

inline std::string Stream(const std::vector<Block>& blocks) {
  Bytes out;
  for (const Block& b : blocks) out.Block(b.tag, b.payload);
  return out.str();
}

// Formula code that pushes the number n (no-case header, number, end): 11 bytes.
inline std::string NumberCode(double n) {
  std::string code = "\x19\x10";
  code.append(reinterpret_cast<const char*>(&n), 8);
  return code + std::string(1, '\0');
}

// A code block holding that code: its length, no placeholder, the code.
inline std::string NumberCodeBlock(double n) {
  return Bytes().Word(15).Word(0xFFFF).Raw(NumberCode(n)).str();
}

// A stored condition set of 1,024 bytes for one request over the two tables and the two pseudo-tables:
// "begins with ORD" on the first field of table 1. The header, the condition, the text below the
// 256-byte work buffer (inside, at its offset), the scan stack of four slots and the four table rows
// at the end, the first row table 1's.
inline std::string HandConditionSet() {
  constexpr std::uint32_t kSize = 1024, kRows = kSize - 4 * 4, kScanStack = kRows - 4 * 4,
                          kWork = kScanStack - 256, kText = kWork - 5;
  Bytes header;
  header.Long(kSize).Word(1).Word(1).Word(4).Word(1).Long(kRows).Long(kText).Long(0).Long(0);
  header.Long(kWork).Long(256).Word(1).Word(0).Long(kScanStack);
  std::string image = header.str() + std::string(98 - header.size(), '\0');
  Bytes condition;
  condition.Byte(3).Byte(0).Word(129).Word(0).Word(1);
  condition.Word(1).Word(0).Long(kText).Long(0);
  condition.Word(1001).Word(0).Long(0).Long(0);
  image += condition.str();
  image += std::string(kText - image.size(), '\0');
  image += std::string("\0ORD\0", 5);
  image += std::string(kRows - image.size(), '\0');
  Bytes rows;
  rows.Word(1).Word(0);
  for (int r = 1; r < 4; ++r) rows.Word(0xAAAA).Word(0xFFFF);
  return image + rows.str();
}

// A document of every document-level block, assembled by hand in the current layout. Its first table
// has two fields: a number with formula, summary, default value, validation list and formula and
// link words; a text with picture options and initial value; its second one number field. With
// dBASE files named the tables are theirs; otherwise server tables with their connection. Then the
// calculated fields and pseudo-table 32766, one variable, a join of two pairs (the second on the
// variable), one code block, and two stored finds (with and without condition record). The password
// is 16 masked bytes.
inline std::vector<Block> HandBlocks(const std::string& dbaseFile = "", const std::string& itemsFile = "") {
  const bool server = dbaseFile.empty();
  std::vector<Block> blocks;
  blocks.push_back({7, Bytes().Long(0x80000045)});
  Bytes header;
  header.Text("/tmp/hand.vlq").Word(2).Word(1).Word(0).Word(0).Word(server ? 1 : 0).Word(1).Word(2);
  for (std::uint16_t n = 1; n <= 7; ++n) header.Word(n);
  header.Word(0x0102).Word(0x0400).Word(0);
  for (int n = 0; n < 16; ++n) header.Byte(static_cast<std::uint8_t>(0xA0 + n));
  blocks.push_back({1, header});

  Bytes table;
  table.Text(server ? "SALES\\ORDERS" : dbaseFile).Long(server ? 0x00010065 : 1).Word(server ? 1 : 0);
  table.Text("Orders").Word(2).Word(0x0100).Long(7).Long(8);
  // A number field: formula (bit 1), default (bit 2), validation (bit 3), summary (bit 8), link words.
  table.Word(0).Word(0).Word(10).Word(2).Word(8).Word(0x010E).Long(0x80000001).Text("AMOUNT");
  table.Word(11).Word(0x8000).Word(2).Raw(NumberCode(1));
  table.Word(0).Word(1).Long(77);
  table.Byte(1).Word(8).Long(41).Raw(std::string("SEQ\0", 4));
  table.Byte(1).Byte(0).Word(2).Word(11).Byte(0).Text("ONE").Text("TWO").Word(0).Long(5);
  table.Word(11).Word(0).Word(0).Raw(NumberCode(2));
  table.Word(3).Word(4);
  // A text field: picture options (bit 9), initial value (bit 11).
  table.Word(1).Word(1).Word(20).Word(21).Word(0x0A00).Long(0).Text("NAME");
  table.Word(4).Raw(std::string("@!X\0", 4));
  table.Word(6).Word(3).Text("abc");
  if (server) table.Text("ODBC");
  table.Long(11).Long(12).Long(0);
  blocks.push_back({2, table});
  Bytes second;
  second.Text(server ? "SALES\\ITEMS" : itemsFile).Long(server ? 0x00010065 : 1).Word(server ? 1 : 0);
  second.Text("Items").Word(1).Word(0).Long(0).Long(0);
  second.Word(0).Word(0).Word(6).Word(0).Word(8).Word(0).Long(0).Text("ORDER");
  if (server) second.Text("ODBC");
  second.Long(0);
  blocks.push_back({2, second});
  for (const char* name : {"Calculated Fields", "Pseudo"}) {
    blocks.push_back(
        {2, Bytes().Text("").Long(0x7F00).Word(0).Text(name).Word(0).Word(0).Long(0).Long(0).Long(0)});
  }
  blocks.push_back({16, Bytes().Word(1).Long(0x7FFD0001).Word(0).Word(0).Long(0)});
  if (server) blocks.push_back({13, Bytes().Long(0x00010065).Text("server").Text("clerk").Text("ODBC")});
  Bytes join;
  join.Word(2).Word(1).Word(0).Long(0x10001).Long(0x10002);
  join.Word(2).Word(1).Long(0x20001).Long(0x7FFD0001);
  blocks.push_back({6, join});
  blocks.push_back({9, Bytes().Word(15).Raw(NumberCodeBlock(3))});
  const std::string conditions = HandConditionSet();
  Bytes find;
  find.Word(1).Word(0).Raw(conditions).Word(3).Raw("key").Word(1).Long(2).Raw("ks");
  blocks.push_back({10, find});
  blocks.push_back({10, Bytes().Word(0).Word(0).Long(0).Word(0)});
  return blocks;
}

// Writes a stream of the storage whole; S_OK or the first failure.
inline HRESULT PutStream(IStorage* storage, const char* name, const std::string& bytes) {
  IStream* stream = nullptr;
  HRESULT hr = storage->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  if (!bytes.empty()) hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Release();
  return hr;
}

// What a document file holds around its block stream; each part can be spoilt for the checker's tests.
struct Container {
  std::string version = std::string("\x45\x00\x00\x80", 4);
  CLSID clsid = kDocumentClass;
  std::string userType = "Velquist Object";
  std::string format = "FS";
  bool withDocument = true;
};

// Fills a new compound file's root as a document holding the block stream; S_OK or the first failure.
inline HRESULT FillDocumentStorage(IStorage* root, const std::string& document, const Container& c) {
  HRESULT hr = PutStream(root, "VERSION", c.version);
  if (SUCCEEDED(hr) && c.withDocument) hr = PutStream(root, "DOCUMENT", document);
  if (SUCCEEDED(hr)) hr = WriteClassStg(root, c.clsid);
  if (SUCCEEDED(hr)) hr = WriteFmtUserTypeStg(root, GlobalAddAtom(c.format.c_str()), c.userType.c_str());
  return hr;
}

// A compound file at path holding the block stream as "DOCUMENT"; S_OK or the first failure.
inline HRESULT WriteDocumentFile(const std::string& path, const std::string& document,
                                 const Container& c = Container{}) {
  IStorage* root = nullptr;
  HRESULT hr = StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
  if (FAILED(hr)) return hr;
  hr = FillDocumentStorage(root, document, c);
  root->Release();
  return hr;
}

// The bytes of such a compound file, made in memory; empty on failure.
inline std::string DocumentFileImage(const std::string& document, const Container& c = Container{}) {
  ILockBytes* medium = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &medium))) return {};
  IStorage* root = nullptr;
  HRESULT hr =
      StgCreateDocfileOnILockBytes(medium, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
  if (SUCCEEDED(hr)) {
    hr = FillDocumentStorage(root, document, c);
    if (SUCCEEDED(hr)) hr = root->Commit(STGC_DEFAULT);
    root->Release();
  }
  std::string image;
  STATSTG st{};
  HGLOBAL block = nullptr;
  if (SUCCEEDED(hr) && SUCCEEDED(medium->Stat(&st, STATFLAG_NONAME)) &&
      SUCCEEDED(GetHGlobalFromILockBytes(medium, &block))) {
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    image.assign(bytes, static_cast<size_t>(st.cbSize.QuadPart));
    GlobalUnlock(block);
  }
  medium->Release();
  return image;
}

}  // namespace vlqtest
