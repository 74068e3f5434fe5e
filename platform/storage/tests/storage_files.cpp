// Compound files written and read back through the interfaces: the tree, the modes, names, counts,
// memory storages and streams, the stamps and the support library's helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/atom.h"
#include "kernel/memory.h"
#include "platform/components/velqstui/velqstui.h"
#include "storage.h"
#include "storage_testing.h"

using namespace stgtest;

namespace {

// STGM_CREATE lets a create replace a file that is already there; without it the same call is
// refused, which the test on c.vlq relies on. The memory storages take the same mode.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Opens a root and the streams under it alike. Child elements are opened with
// STGM_SHARE_EXCLUSIVE, so the flag belongs here even where the root itself was opened with
// another sharing mode.
constexpr DWORD kOpenRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

class StorageFiles : public TempDir {};

TEST_F(StorageFiles, SampleReadsBackWholeAfterTheLastRelease) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("sample.vlq").c_str(), kCreate, 0, &root), S_OK);
  Tree expected;
  ASSERT_EQ(WriteSample(root, true, &expected), S_OK);
  // No Commit is called: the root is in direct mode, so the last release must leave a whole file
  // on disk. The count of 0 proves that nothing still holds it before the bytes are read.
  EXPECT_EQ(root->Release(), 0u);
  ASSERT_EQ(StgIsStorageFile(In("sample.vlq").c_str()), S_OK);
  // Version 3, 512-byte sectors, and more FAT sectors than the header holds: the DIFAT is in use.
  std::string file = Bytes(In("sample.vlq"));
  // The header takes the first 512 bytes, so this check keeps the reads at offsets 26, 44 and 72
  // inside the string.
  ASSERT_GE(file.size(), 512u);
  EXPECT_EQ(ReadLE16(file.data() + 26), 3);
  // The header lists 109 FAT sectors. Each has 128 entries of 4 bytes and so maps 128 * 512 =
  // 65,536 bytes; 109 of them reach 7,143,424 bytes. The sample has to be larger than that for the
  // DIFAT count at offset 72 to be above zero.
  EXPECT_GT(ReadLE32(file.data() + 44), 109u);
  EXPECT_GE(ReadLE32(file.data() + 72), 1u);
  Tree got;
  ASSERT_EQ(ReadFileTree(In("sample.vlq"), &got), S_OK);
  EXPECT_EQ(got, expected);
}

TEST_F(StorageFiles, CompObjHoldsTheClassUserTypeAndFormat) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("stamp.vlq").c_str(), kCreate, 0, &root), S_OK);
  // The format is a number only while the program runs; the stream stores its name, "FS". The read
  // further down gets the same number back because the name leads to the same atom.
  ATOM fs = GlobalAddAtom("FS");
  ASSERT_EQ(WriteClassStg(root, kSampleClass), S_OK);
  ASSERT_EQ(WriteFmtUserTypeStg(root, fs, "Velquist Object"), S_OK);
  // The root holds the file exclusively, so it has to go before the file is opened again below.
  root->Release();
  ASSERT_EQ(StgOpenStorage(In("stamp.vlq").c_str(), nullptr, kOpenRead, nullptr, 0, &root), S_OK);
  CLSID clsid{};
  ASSERT_EQ(ReadClassStg(root, &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kSampleClass));
  CLIPFORMAT format = 0;
  LPSTR type = nullptr;
  ASSERT_EQ(ReadFmtUserTypeStg(root, &format, &type), S_OK);
  EXPECT_EQ(format, fs);
  EXPECT_STREQ(type, "Velquist Object");
  // The string is allocated for the caller, who frees it with CoTaskMemFree once the comparison is
  // done.
  CoTaskMemFree(type);
  std::string compObj;
  ASSERT_EQ(ReadStream(root, "\1CompObj", &compObj), S_OK);
  root->Release();
  // Header (28 bytes: mark, version, -1, class id), then the counted user type and format name.
  ASSERT_GE(compObj.size(), 28u + 4 + 16 + 4 + 3 + 4);
  EXPECT_EQ(ReadLE32(compObj.data()), 0xFFFE0001u);
  // The class id starts at 12, after three 4-byte fields. Only its first field, Data1, is compared
  // here; ReadClassStg has already checked the whole id above.
  EXPECT_EQ(ReadLE32(compObj.data() + 12), kSampleClass.Data1);
  // Counts include the closing NUL: "Velquist Object" has 15 letters and is stored as 16 bytes.
  EXPECT_EQ(ReadLE32(compObj.data() + 28), 16u);
  // The length is passed to std::string so that the NUL stays in the expected value; built from
  // the literal alone it would stop at 15 bytes and never match.
  EXPECT_EQ(compObj.substr(32, 16), std::string("Velquist Object\0", 16));
  // The second count lies at 28 + 4 + 16 = 48 and its text at 52. It is 3 for "FS" and its NUL.
  EXPECT_EQ(ReadLE32(compObj.data() + 48), 3u);
  EXPECT_EQ(compObj.substr(52, 3), std::string("FS\0", 3));
}

TEST_F(StorageFiles, MemoryStorageCopiedIntoAFileReadsBackAsOneWrittenDirectly) {
  IStorage* memory = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  ASSERT_NE(memory, nullptr);
  Tree expected;
  ASSERT_EQ(WriteSample(memory, false, &expected), S_OK);
  IStorage* file = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("copied.vlq").c_str(), kCreate, 0, &file), S_OK);
  // No interface ids and no names are excluded, so the whole tree is copied, nested storages
  // included.
  ASSERT_EQ(memory->CopyTo(0, nullptr, nullptr, file), S_OK);
  // The memory storage goes before the file does, and both before the file is read, so the bytes
  // compared below can come only from the file.
  EXPECT_EQ(OLESTDRELEASE(memory), 0u);
  EXPECT_EQ(OLESTDRELEASE(file), 0u);

  ASSERT_EQ(StgCreateDocfile(In("direct.vlq").c_str(), kCreate, 0, &file), S_OK);
  Tree direct;
  ASSERT_EQ(WriteSample(file, false, &direct), S_OK);
  file->Release();
  Tree copied;
  Tree written;
  ASSERT_EQ(ReadFileTree(In("copied.vlq"), &copied), S_OK);
  ASSERT_EQ(ReadFileTree(In("direct.vlq"), &written), S_OK);
  EXPECT_EQ(copied, expected);
  // Checked against the directly written file as well as the expected tree, so that a difference
  // shows whether the copy or the writing of the sample is at fault.
  EXPECT_EQ(copied, written);
}

TEST_F(StorageFiles, TransactedRootWritesOnlyWhenCommitted) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("r.vlq").c_str(), kCreate, 0, &root), S_OK);
  ASSERT_EQ(WriteStream(root, "A", "first"), S_OK);
  root->Release();
  ASSERT_EQ(StgOpenStorage(In("r.vlq").c_str(), nullptr,
                           STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
            S_OK);
  // In transacted mode this write is pending: Revert drops it, and the same root then reads
  // "first" again without being reopened.
  ASSERT_EQ(WriteStream(root, "A", "second"), S_OK);
  ASSERT_EQ(root->Revert(), S_OK);
  std::string a;
  ASSERT_EQ(ReadStream(root, "A", &a), S_OK);
  EXPECT_EQ(a, "first");
  // Written after the Revert and never committed, so the release below has to discard it. A root
  // that committed by itself on release would leave B in the file.
  ASSERT_EQ(WriteStream(root, "B", "b"), S_OK);
  root->Release();
  Tree got;
  ASSERT_EQ(ReadFileTree(In("r.vlq"), &got), S_OK);
  // The tree has an entry for the root under the empty path, so a file with one stream gives two
  // entries.
  EXPECT_EQ(got, (Tree{{"", "0"}, {"A", "first"}}));
}

TEST_F(StorageFiles, NamesAreComparedWithoutCaseAndBounded) {
  IStorage* root = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(WriteStream(root, "Document", "d"), S_OK);
  IStream* stream = nullptr;
  // The mode lacks STGM_CREATE, so an existing name is refused instead of being replaced.
  EXPECT_EQ(root->CreateStream("DOCUMENT", STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream),
            STG_E_FILEALREADYEXISTS);
  IStorage* child = nullptr;
  // Streams and storages share one set of names within a storage: a storage cannot take a name
  // that a stream has, whatever the case of its letters.
  EXPECT_EQ(root->CreateStorage("document", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &child),
            STG_E_FILEALREADYEXISTS);
  std::string d;
  EXPECT_EQ(ReadStream(root, "dOcUmEnT", &d), S_OK);
  EXPECT_EQ(d, "d");
  // Empty, one name for each of the four forbidden characters, and one of 32 characters, a single
  // one over the limit of 31. All must fail, so stream is never set to something that needs a
  // release.
  const char* bad[] = {"", "a/b", "a\\b", "a:b", "a!b", "0123456789012345678901234567890X"};
  for (const char* name : bad) {
    EXPECT_EQ(root->CreateStream(name, STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), STG_E_INVALIDNAME)
        << name;
  }
  // Exactly 31 characters is the longest name allowed; a directory entry has room for 32 units,
  // the last being the terminator.
  EXPECT_EQ(WriteStream(root, std::string(31, 'x'), "31"), S_OK);
  // The limit counts characters, not the bytes they take in between.
  EXPECT_EQ(WriteStream(root, "\xE9" + std::string(30, 'y'), "31"), S_OK);
  // cp1252 letters fold too: e acute and its capital.
  ASSERT_EQ(WriteStream(root, "caf\xE9", "x"), S_OK);
  EXPECT_EQ(ReadStream(root, "CAF\xC9", &d), S_OK);
  // The new name belongs to another element once case is folded, so the rename is refused and
  // "Document" keeps its name for the next step.
  EXPECT_EQ(root->RenameElement("Document", "CAF\xC9"), STG_E_FILEALREADYEXISTS);
  // The only element the new name matches is the one being renamed, so changing just the case must
  // not count as a clash.
  EXPECT_EQ(root->RenameElement("Document", "DOCUMENT"), S_OK);
  EXPECT_EQ(root->Release(), 0u);
}

TEST_F(StorageFiles, ChildrenOpenOnceAndReleaseAnswersTheCountLeft) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("c.vlq").c_str(), kCreate, 0, &root), S_OK);
  EXPECT_EQ(root->AddRef(), 2u);
  EXPECT_EQ(root->Release(), 1u);
  IStream* stream = nullptr;
  ASSERT_EQ(root->CreateStream("S", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream), S_OK);
  IStream* again = nullptr;
  // The stream is still open under its first pointer, so a second open is denied even for reading.
  EXPECT_EQ(root->OpenStream("S", nullptr, kOpenRead, 0, &again), STG_E_ACCESSDENIED);
  EXPECT_EQ(stream->AddRef(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
  // At 0 the name is free again and the open that follows succeeds. Had a reference been left from
  // the AddRef above, it would still be denied.
  EXPECT_EQ(stream->Release(), 0u);
  EXPECT_EQ(root->OpenStream("S", nullptr, kOpenRead, 0, &again), S_OK);
  // A read-only stream takes no writes; a released root reverts what was opened under it.
  ULONG n = 0;
  EXPECT_EQ(again->Write("x", 1, &n), STG_E_ACCESSDENIED);
  // An open child does not add to its storage's count, so this is 0 although again is still held.
  EXPECT_EQ(root->Release(), 0u);
  char c;
  EXPECT_EQ(again->Read(&c, 1, &n), STG_E_REVERTED);
  // A reverted stream is still the caller's to release; only its data is out of reach.
  EXPECT_EQ(again->Release(), 0u);
  EXPECT_EQ(StgOpenStorage(In("missing.vlq").c_str(), nullptr, kOpenRead, nullptr, 0, &root),
            STG_E_FILENOTFOUND);
  // c.vlq was made at the start of this test and the mode has no STGM_CREATE, so the file must be
  // refused and not overwritten.
  EXPECT_EQ(StgCreateDocfile(In("c.vlq").c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
            STG_E_FILEALREADYEXISTS);
}

// The children still open stay known whichever were released before them: each is refused a second
// open and reverted with its storage.
TEST_F(StorageFiles, ChildrenOpenAfterOthersWentStayOpenOnce) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("o.vlq").c_str(), kCreate, 0, &root), S_OK);
  const char* names[] = {"A", "B", "C"};
  IStream* streams[3] = {};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(root->CreateStream(names[i], STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &streams[i]), S_OK);
  // The child made first goes first, leaving two later ones that the storage must still find by
  // name.
  EXPECT_EQ(streams[0]->Release(), 0u);
  IStream* again = nullptr;
  for (const char* open : {"B", "C"}) {
    SCOPED_TRACE(open);
    EXPECT_EQ(root->OpenStream(open, nullptr, kOpenRead, 0, &again), STG_E_ACCESSDENIED);
  }
  ASSERT_EQ(root->OpenStream("A", nullptr, kOpenRead, 0, &again), S_OK);
  // The slot of the released stream A serves as the out pointer. The open must fail, so the list
  // further down takes A from again and not from streams[0].
  EXPECT_EQ(root->OpenStream("C", nullptr, kOpenRead, 0, &streams[0]), STG_E_ACCESSDENIED);
  EXPECT_EQ(root->Release(), 0u);
  ULONG n = 0;
  char c;
  for (IStream* open : {streams[1], streams[2], again}) {
    EXPECT_EQ(open->Read(&c, 1, &n), STG_E_REVERTED);
    EXPECT_EQ(open->Release(), 0u);
  }
}

// Files opened for reading alone are read through memory that outlives each of them: every file
// opened after another reads its own bytes, whatever the one before held and whether it is still open.
TEST_F(StorageFiles, FilesOpenedInTurnForReadingReadTheirOwnBytes) {
  for (const char* leaf : {"a.vlq", "b.vlq"}) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(In(leaf).c_str(), kCreate, 0, &root), S_OK);
    // The same tree in both, stream bytes apart: each file's structure lies where the other's does.
    ASSERT_EQ(WriteStream(root, "Small", Pattern(100, leaf[0])), S_OK);
    // The two sizes take both ways of storing: 100 bytes is under the 4,096-byte limit and goes to
    // the mini stream, 9,000 bytes fills 18 sectors of its own. The seed is the leaf's first
    // letter, so the two files differ in content but not in layout.
    ASSERT_EQ(WriteStream(root, "Large", Pattern(9000, leaf[0])), S_OK);
    root->Release();
  }
  constexpr DWORD kReadDenyingWrites = STGM_READ | STGM_SHARE_DENY_WRITE;
  // An ASSERT inside a lambda returns from the lambda only: after a failed open the later checks
  // still run.
  auto check = [&](const char* leaf) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(In(leaf).c_str(), nullptr, kReadDenyingWrites, nullptr, 0, &root), S_OK);
    std::string small;
    std::string large;
    EXPECT_EQ(ReadStream(root, "Small", &small), S_OK);
    EXPECT_EQ(ReadStream(root, "Large", &large), S_OK);
    EXPECT_EQ(small, Pattern(100, leaf[0])) << leaf;
    EXPECT_EQ(large, Pattern(9000, leaf[0])) << leaf;
    root->Release();
  };
  check("a.vlq");
  check("b.vlq");
  // Back to the first file after the second: bytes kept from b.vlq would show up as the wrong
  // pattern here.
  check("a.vlq");
  // Now b.vlq stays open while a.vlq is read, then is closed before the last check, which covers
  // both orders.
  IStorage* open = nullptr;
  ASSERT_EQ(StgOpenStorage(In("b.vlq").c_str(), nullptr, kReadDenyingWrites, nullptr, 0, &open), S_OK);
  check("a.vlq");
  open->Release();
  check("a.vlq");
}

// A large stream that starts among the tables read ahead at the open, as a document's does: reads
// of it that begin in the bytes read ahead and end past them, from every place along their end,
// and the same after a small read has moved the read-ahead further into the file.
TEST_F(StorageFiles, LargeReadsFromTheBytesReadAheadOnIntoTheFileAreTheStreamsBytes) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("ahead.vlq").c_str(), kCreate, 0, &root), S_OK);
  const std::string big = Pattern(140000, 5);
  // Written before the small stream, so that its sectors start near the front of the file, where
  // the open reads ahead.
  ASSERT_EQ(WriteStream(root, "Big", big), S_OK);
  ASSERT_EQ(WriteStream(root, "Small", Pattern(100, 6)), S_OK);
  root->Release();
  for (DWORD share : {STGM_SHARE_DENY_WRITE, STGM_SHARE_DENY_NONE}) {
    ASSERT_EQ(StgOpenStorage(In("ahead.vlq").c_str(), nullptr, STGM_READ | share, nullptr, 0, &root), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->OpenStream("Big", nullptr, kOpenRead, 0, &stream), S_OK);
    // Seeks from the start each time, so the checks do not depend on one another. A length past
    // the end is allowed: Read gives fewer bytes and substr cuts off in the same way, as with
    // 140,000 asked at 317, which yields 139,683.
    auto check = [&](size_t at, ULONG length) {
      LARGE_INTEGER move;
      move.QuadPart = static_cast<std::int64_t>(at);
      ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
      std::string got(length, '\0');
      ULONG read = 0;
      ASSERT_EQ(stream->Read(got.data(), length, &read), S_OK);
      got.resize(read);
      ASSERT_EQ(got, big.substr(at, length)) << "at " << at << " for " << length << " sharing " << share;
    };
    for (ULONG length : {8193u, 20000u, 140000u}) {
      // The step of 317 does not divide the sector size, so the starts fall at ever different
      // places within a sector, not only on its borders.
      for (size_t at = 0; at < 20000; at += 317) check(at, length);
    }
    // The 100-byte read moves the read-ahead; the long one then starts 37 bytes into what was just
    // read and runs far past it. The last start is 99,711, so the long reads end inside the
    // 140,000 bytes.
    for (size_t at = 20000; at < 100000; at += 1009) {
      check(at, 100);
      check(at + 37, 20000);
    }
    stream->Release();
    std::string small;
    EXPECT_EQ(ReadStream(root, "Small", &small), S_OK);
    EXPECT_EQ(small, Pattern(100, 6));
    EXPECT_EQ(root->Release(), 0u);
  }
}

// A small file opened for reading, writing denied to others, holds its streams' bytes in memory:
// bytes in place are those Read gives from the position on, and stay so until the stream goes, also
// when its storage went first. A stream whose bytes do not lie so is read with Read.
TEST_F(StorageFiles, StreamBytesInPlaceAreWhatReadGivesUntilTheStreamGoes) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("place.vlq").c_str(), kCreate, 0, &root), S_OK);
  const std::string big = Pattern(140000, 5);
  const std::string mid = Pattern(9000, 6);
  ASSERT_EQ(WriteStream(root, "Big", big), S_OK);
  ASSERT_EQ(WriteStream(root, "Mid", mid), S_OK);
  ASSERT_EQ(WriteStream(root, "Small", Pattern(100, 7)), S_OK);
  root->Release();
  ASSERT_EQ(StgCreateDocfile(In("large.vlq").c_str(), kCreate, 0, &root), S_OK);
  // More than twice the size of the other file, so that the open does not take all of it into
  // memory; its stream is the case that must answer S_FALSE.
  const std::string large = Pattern(300000, 8);
  ASSERT_EQ(WriteStream(root, "Big", large), S_OK);
  root->Release();
  // The bytes are held by reference, so the strings named in the table have to outlive it; they
  // are locals of the test.
  struct Case {
    const char* file;
    DWORD share;
    const char* name;
    const std::string& bytes;
    std::uint64_t at;
    bool inPlace;
  };
  // The starts test the count as well: 123,457 of 140,000 leaves 16,543 bytes, and 8,999 of 9,000
  // leaves a single one.
  const Case cases[] = {
      {"place.vlq", STGM_SHARE_DENY_WRITE, "Big", big, 0, true},
      {"place.vlq", STGM_SHARE_EXCLUSIVE, "Big", big, 123457, true},
      {"place.vlq", STGM_SHARE_DENY_WRITE, "Mid", mid, 8999, true},
      {"place.vlq", STGM_SHARE_DENY_WRITE, "Mid", mid, 9000, false},   // at the end: nothing left
      {"place.vlq", STGM_SHARE_DENY_WRITE, "Mid", mid, 20000, false},  // past it
      {"place.vlq", STGM_SHARE_DENY_NONE, "Big", big, 0, false},       // others may write
      {"large.vlq", STGM_SHARE_DENY_WRITE, "Big", large, 0, false},    // read ahead only in part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.name + " at " + std::to_string(c.at) + " sharing " +
                 std::to_string(c.share));
    ASSERT_EQ(StgOpenStorage(In(c.file).c_str(), nullptr, STGM_READ | c.share, nullptr, 0, &root), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(root->OpenStream(c.name, nullptr, kOpenRead, 0, &stream), S_OK);
    LARGE_INTEGER move;
    move.QuadPart = static_cast<std::int64_t>(c.at);
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    // Both results start out non-zero, so the S_FALSE cases prove that the call clears them and
    // does not merely leave them alone.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(1);
    ULONG count = 1;
    ASSERT_EQ(StgStreamBytesInPlace(stream, &bytes, &count), c.inPlace ? S_OK : S_FALSE);
    // substr throws when it starts past the end, as 20,000 would in a stream of 9,000 bytes, so
    // such a start is given an empty rest.
    const std::string rest = c.at < c.bytes.size() ? c.bytes.substr(c.at) : std::string();
    if (c.inPlace) {
      ASSERT_NE(bytes, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), count), rest);
    } else {
      EXPECT_EQ(bytes, nullptr);
      EXPECT_EQ(count, 0u);
    }
    // The position stays: Read goes on from it.
    std::string read(rest.size() + 1, '\0');
    // The buffer is one byte longer than the rest, so a Read that returned anything beyond the
    // stream's end would be seen in the size.
    ULONG got = 0;
    ASSERT_EQ(stream->Read(read.data(), static_cast<ULONG>(read.size()), &got), S_OK);
    read.resize(got);
    EXPECT_EQ(read, rest);
    // The storage goes first on purpose: the pointer is compared again below and must hold until
    // the stream itself is released. After that it must not be used.
    EXPECT_EQ(root->Release(), 0u);
    if (c.inPlace) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), count), rest);
    }
    EXPECT_EQ(stream->Release(), 0u);
  }
  // Bytes in the mini stream, in memory storages and in other streams are read with Read.
  ASSERT_EQ(
      StgOpenStorage(In("place.vlq").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
      S_OK);
  // At 100 bytes this stream is under the 4,096-byte limit and lies in the mini stream, so S_FALSE
  // comes although the file and sharing mode are the same as in the cases that succeed.
  IStream* small = nullptr;
  ASSERT_EQ(root->OpenStream("Small", nullptr, kOpenRead, 0, &small), S_OK);
  const BYTE* bytes = nullptr;
  ULONG count = 0;
  EXPECT_EQ(StgStreamBytesInPlace(small, &bytes, &count), S_FALSE);
  small->Release();
  root->Release();
  IStorage* memory = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  ASSERT_NE(memory, nullptr);
  ASSERT_EQ(WriteStream(memory, "Big", big), S_OK);
  IStream* inMemory = nullptr;
  ASSERT_EQ(memory->OpenStream("Big", nullptr, kOpenRead, 0, &inMemory), S_OK);
  EXPECT_EQ(StgStreamBytesInPlace(inMemory, &bytes, &count), S_FALSE);
  inMemory->Release();
  memory->Release();
  IStream* global = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &global), S_OK);
  EXPECT_EQ(StgStreamBytesInPlace(global, &bytes, &count), S_FALSE);
  global->Release();
}

// A file's root storage states the file's name as it was given, made or opened.
TEST_F(StorageFiles, ARootOnAFileStatesItsName) {
  const std::string name = In("named.vlq");
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(name.c_str(), kCreate, 0, &root), S_OK);
  // STATFLAG_DEFAULT asks for the name, which the caller then has to free. The structure is zeroed
  // first, so a Stat that fails leaves a null name and gives an empty string.
  auto stated = [](IStorage* storage) {
    STATSTG st{};
    EXPECT_EQ(storage->Stat(&st, STATFLAG_DEFAULT), S_OK);
    std::string got = st.pwcsName != nullptr ? st.pwcsName : "";
    CoTaskMemFree(st.pwcsName);
    return got;
  };
  EXPECT_EQ(stated(root), name);
  root->Release();
  for (DWORD share : {STGM_SHARE_DENY_WRITE, STGM_SHARE_DENY_NONE}) {
    ASSERT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READ | share, nullptr, 0, &root), S_OK);
    EXPECT_EQ(stated(root), name);
    root->Release();
  }
}

TEST_F(StorageFiles, FlatFilesAreNoStorages) {
  // The length of 6 keeps the NUL bytes in the string. With 606 bytes the file is longer than a
  // 512-byte header, so it is turned down for its content and not for being short.
  Put(In("old.vlq"), std::string("\x07\x00\x00\x00\x0A\x00", 6) + std::string(600, 'x'));
  EXPECT_EQ(StgIsStorageFile(In("old.vlq").c_str()), S_FALSE);
  Put(In("empty.vlq"), "");
  EXPECT_EQ(StgIsStorageFile(In("empty.vlq").c_str()), S_FALSE);
  // A missing file is an error, while a file that is there but is no compound file, even an empty
  // one, is the plain answer S_FALSE.
  EXPECT_EQ(StgIsStorageFile(In("none.vlq").c_str()), STG_E_FILENOTFOUND);
  IStorage* root = nullptr;
  EXPECT_EQ(StgOpenStorage(In("old.vlq").c_str(), nullptr, kOpenRead, nullptr, 0, &root),
            STG_E_INVALIDHEADER);
}

TEST_F(StorageFiles, MemoryStreamsKeepTheirBytesInTheGlobalBlock) {
  IStorage* root = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  std::string doc = Pattern(70000, 3);
  ASSERT_EQ(WriteStream(root, "DOCUMENT", doc), S_OK);
  IStream* file = nullptr;
  ASSERT_EQ(root->OpenStream("DOCUMENT", nullptr, kOpenRead, 0, &file), S_OK);
  IStream* memory = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &memory), S_OK);
  ULARGE_INTEGER read{}, written{};
  // The largest count means up to the end of the stream; the two results then state the real
  // 70,000.
  ASSERT_EQ(file->CopyTo(memory, ULARGE_INTEGER{~0ull}, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, doc.size());
  EXPECT_EQ(written.QuadPart, doc.size());
  file->Release();
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(memory, &block), S_OK);
  // The block may be larger than the stream, so its size is only a lower bound and just the first
  // 70,000 bytes are compared.
  ASSERT_GE(GlobalSize(block), doc.size());
  auto* image = static_cast<const char*>(GlobalLock(block));
  EXPECT_EQ(std::string(image, doc.size()), doc);
  GlobalUnlock(block);
  // The stream was made with TRUE and frees the block on its last release, so the block is
  // unlocked before and not freed by hand.
  EXPECT_EQ(memory->Release(), 0u);
  EXPECT_EQ(root->Release(), 0u);

  // A compound file built in memory opens again from its block.
  ILockBytes* bytes = nullptr;
  // FALSE keeps the block when the byte array is released, so this test has to free it itself at
  // the end.
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, FALSE, &bytes), S_OK);
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
  ASSERT_EQ(WriteStream(root, "VERSION", std::string("\x45\x00\x00\x80", 4)), S_OK);
  // Releasing the root finishes the file in the block; the byte array stays alive through the
  // reference held here and is opened again below.
  root->Release();
  EXPECT_EQ(StgIsStorageILockBytes(bytes), S_OK);
  ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, kOpenRead, nullptr, 0, &root), S_OK);
  std::string version;
  ASSERT_EQ(ReadStream(root, "VERSION", &version), S_OK);
  EXPECT_EQ(version, std::string("\x45\x00\x00\x80", 4));
  root->Release();
  // The handle has to be fetched while the byte array still exists; after its release there would
  // be no way to reach the block and free it.
  ASSERT_EQ(GetHGlobalFromILockBytes(bytes, &block), S_OK);
  bytes->Release();
  GlobalFree(block);
}

TEST_F(StorageFiles, ElementsMoveRenameAndGo) {
  IStorage* root = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  IStorage* other = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  ASSERT_EQ(WriteStream(root, "A", "a"), S_OK);
  ASSERT_EQ(WriteStream(root, "B", "b"), S_OK);
  ASSERT_EQ(root->MoveElementTo("A", other, "A2", STGMOVE_MOVE), S_OK);
  // A copy leaves B in its place, so the rename that follows still finds it, whereas A is gone
  // after its move.
  ASSERT_EQ(root->MoveElementTo("B", other, "B2", STGMOVE_COPY), S_OK);
  ASSERT_EQ(root->RenameElement("B", "C"), S_OK);
  EXPECT_EQ(root->DestroyElement("A"), STG_E_FILENOTFOUND);
  Tree r;
  Tree o;
  ASSERT_EQ(ReadTree(root, "", &r), S_OK);
  ASSERT_EQ(ReadTree(other, "", &o), S_OK);
  EXPECT_EQ(r, (Tree{{"", "0"}, {"C", "b"}}));
  EXPECT_EQ(o, (Tree{{"", "0"}, {"A2", "a"}, {"B2", "b"}}));
  ASSERT_EQ(root->DestroyElement("C"), S_OK);
  // Cleared so that the last comparison sees only what the second read puts in.
  r.clear();
  ASSERT_EQ(ReadTree(root, "", &r), S_OK);
  EXPECT_EQ(r, (Tree{{"", "0"}}));
  root->Release();
  other->Release();
}

// Pieces of every length around the sector and read-ahead sizes, from streams read in turn so that
// each read may land anywhere in the file: what a file held against writers answers from the bytes
// it read ahead must be what a file open to writers answers from the disk.
TEST_F(StorageFiles, Docplat2PiecesReadInAnyOrderAreTheStreamsBytes) {
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("pieces.vlq").c_str(), kCreate, 0, &root), S_OK);
  Tree expected;
  ASSERT_EQ(WriteSample(root, false, &expected), S_OK);
  const size_t sizes[] = {3000, 8191, 9000, 16384, 20000, 70000};
  std::vector<std::string> names;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    names.push_back("Piece" + std::to_string(i));
    expected[names.back()] = Pattern(sizes[i], 40 + static_cast<unsigned>(i));
    ASSERT_EQ(WriteStream(root, names.back(), expected[names.back()]), S_OK);
  }
  // These come from the sample and must be in the expected tree already: looking up an absent name
  // there would add an empty entry and spoil the final comparison too.
  names.insert(names.end(), {"Size63", "Size4095", "Size4096", "Size4097"});
  ASSERT_EQ(root->Release(), 0u);

  // Lengths lie just below, at and just above 64, 512, 4,096, 8,192 and 16,384 in turn, with 1 and
  // 40,000 as the far ends.
  const ULONG lengths[] = {1,    63,   64,   65,   511,   512,   513,   4095,
                           4096, 8191, 8192, 8193, 16383, 16384, 16385, 40000};
  for (DWORD share : {STGM_SHARE_DENY_WRITE, STGM_SHARE_EXCLUSIVE, STGM_SHARE_DENY_NONE}) {
    ASSERT_EQ(StgOpenStorage(In("pieces.vlq").c_str(), nullptr, STGM_READ | share, nullptr, 0, &root), S_OK);
    std::vector<IStream*> streams(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(root->OpenStream(names[i].c_str(), nullptr, kOpenRead, 0, &streams[i]), S_OK) << names[i];
    // A fixed start makes each run, and each sharing mode, go through the same reads, so a failure
    // can be repeated.
    unsigned x = 7;
    for (int round = 0; round < 600; ++round) {
      // Unsigned arithmetic wraps, which is well defined. The first step gives 3,429,651,764:
      // shifted by 8, modulo 10 names, it picks index 7, "Size4095"; shifted by 16, modulo 16
      // lengths, it picks index 12, a read of 16,383 bytes.
      x = x * 1103515245u + 12345u;
      const size_t which = (x >> 8) % names.size();
      const std::string& bytes = expected[names[which]];
      const ULONG length = lengths[(x >> 16) % std::size(lengths)];
      // The added 1 lets the position equal the size, so reads that start at the end and return
      // nothing are covered; substr accepts that position and gives an empty string.
      const size_t at = (x >> 4) % (bytes.size() + 1);
      LARGE_INTEGER move;
      move.QuadPart = static_cast<std::int64_t>(at);
      ASSERT_EQ(streams[which]->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
      std::string got(length, '\0');
      ULONG read = 0;
      ASSERT_EQ(streams[which]->Read(got.data(), length, &read), S_OK);
      got.resize(read);
      ASSERT_EQ(got, bytes.substr(at, length))
          << names[which] << " at " << at << " for " << length << " sharing " << share;
    }
    // The streams go before their storage, so that none is reverted and the count of 0 below is
    // for the root alone.
    for (IStream* stream : streams) stream->Release();
    EXPECT_EQ(root->Release(), 0u);
  }
  Tree got;
  ASSERT_EQ(ReadFileTree(In("pieces.vlq"), &got), S_OK);
  EXPECT_EQ(got, expected);
}

}  // namespace
