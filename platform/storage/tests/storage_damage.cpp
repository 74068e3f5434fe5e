// Damaged compound files: every damage is answered with an error code by the call that meets it,
// without a crash, a hang or memory beyond the file's size (the sanitizers watch the rest).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "storage.h"
#include "storage_testing.h"

using namespace stgtest;

namespace {

constexpr DWORD kEnd = 0xFFFFFFFE;

class Damage : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(In("good.vlq").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                               &root),
              S_OK);
    ASSERT_EQ(WriteSample(root, false, &expected_), S_OK);
    root->Release();
    good_ = Bytes(In("good.vlq"));
  }

  // Opens the bytes as a file and reads everything in it: the first failure, or S_OK.
  HRESULT OpenAndWalk(const std::string& bytes, Tree* tree) {
    Put(In("bad.vlq"), bytes);
    return ReadFileTree(In("bad.vlq"), tree);
  }

 public:
  // The offset of the directory entry of that name.
  size_t Entry(const std::string& name) const {
    for (size_t at = 512; at + 128 <= good_.size(); at += 128) {
      if (ReadLE16(good_.data() + at + 64) != (name.size() + 1) * 2) continue;
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i)
        same = ReadLE16(good_.data() + at + 2 * i) == BYTE(name[i]);
      if (same) return at;
    }
    ADD_FAILURE() << "no entry " << name;
    return 0;
  }
  // The offset of a sector's FAT entry.
  size_t FatEntry(DWORD sector) const {
    DWORD fatSector = ReadLE32(good_.data() + 76 + std::size_t{4} * (sector / 128));
    return (fatSector + 1) * 512 + (sector % 128) * 4;
  }

 protected:
  Tree expected_;
  std::string good_;
};

TEST_F(Damage, FileCutInItsHeaderHasAnInvalidHeader) {
  for (size_t cut = 0; cut < 512; ++cut) {
    Tree tree;
    EXPECT_EQ(OpenAndWalk(good_.substr(0, cut), &tree), STG_E_INVALIDHEADER) << cut;
  }
}

TEST_F(Damage, FileCutAtAnySectorIsCorrupt) {
  ASSERT_EQ(good_.size() % 512, 0u);
  for (size_t cut = 512; cut < good_.size(); cut += 512) {
    Tree tree;
    EXPECT_EQ(OpenAndWalk(good_.substr(0, cut), &tree), STG_E_DOCFILECORRUPT) << cut;
  }
  Tree tree;
  EXPECT_EQ(OpenAndWalk(good_, &tree), S_OK);
  EXPECT_EQ(tree, expected_);
}

struct Case {
  const char* what;
  std::function<void(const Damage&, std::string&)> damage;
  HRESULT expected;
};

void Put32(std::string& file, size_t at, DWORD v) {
  WriteLE32(file.data() + at, v);
}

class DamageCases : public Damage, public ::testing::WithParamInterface<Case> {};

TEST_P(DamageCases, AnswersItsCode) {
  std::string bytes = good_;
  GetParam().damage(*this, bytes);
  Tree tree;
  EXPECT_EQ(OpenAndWalk(bytes, &tree), GetParam().expected) << GetParam().what;
}

// Size4097 takes nine sectors, Size4096 eight; both chains are contiguous in a file written here.
DWORD Start(const std::string& file, size_t entry) {
  return ReadLE32(file.data() + entry + 116);
}

const Case kCases[] = {
    {"bad signature", [](const Damage&, std::string& f) { f[0] = 'X'; }, STG_E_INVALIDHEADER},
    {"bad byte order", [](const Damage&, std::string& f) { WriteLE16(f.data() + 28, 0xFEFF); },
     STG_E_INVALIDHEADER},
    {"sector shift of version 4 in version 3",
     [](const Damage&, std::string& f) { WriteLE16(f.data() + 30, 12); }, STG_E_INVALIDHEADER},
    {"mini cutoff", [](const Damage&, std::string& f) { Put32(f, 56, 4095); }, STG_E_INVALIDHEADER},
    {"FAT loop",
     [](const Damage& d, std::string& f) {
       DWORD s = Start(f, d.Entry("Size4097"));
       Put32(f, d.FatEntry(s + 4), s + 1);
     },
     STG_E_DOCFILECORRUPT},
    {"FAT chain back to its first sector",
     [](const Damage& d, std::string& f) {
       DWORD s = Start(f, d.Entry("Size4097"));
       Put32(f, d.FatEntry(s + 3), s);
     },
     STG_E_DOCFILECORRUPT},
    {"FAT sector naming itself",
     [](const Damage& d, std::string& f) {
       DWORD s = Start(f, d.Entry("Size4097"));
       Put32(f, d.FatEntry(s + 1), s + 1);
     },
     STG_E_DOCFILECORRUPT},
    {"FAT chain ends early",
     [](const Damage& d, std::string& f) { Put32(f, d.FatEntry(Start(f, d.Entry("Size4097")) + 2), kEnd); },
     STG_E_DOCFILECORRUPT},
    {"stream starts past the end",
     [](const Damage& d, std::string& f) { Put32(f, d.Entry("Size4096") + 116, 0xFFFFF); },
     STG_E_DOCFILECORRUPT},
    {"FAT sector past the end", [](const Damage&, std::string& f) { Put32(f, 76, 0x00FFFFFF); },
     STG_E_DOCFILECORRUPT},
    {"FAT sector count beyond the file", [](const Damage&, std::string& f) { Put32(f, 44, 0x7FFFFFFF); },
     STG_E_DOCFILECORRUPT},
    {"DIFAT chain naming itself",
     [](const Damage& d, std::string& f) {
       DWORD s = Start(f, d.Entry("Size4097"));
       Put32(f, 44, 111);
       Put32(f, 68, s);
       Put32(f, 72, 1);
       Put32(f, (s + 1) * 512 + 508, s);
     },
     STG_E_DOCFILECORRUPT},
    {"directory chain loop",
     [](const Damage& d, std::string& f) {
       DWORD dir = ReadLE32(f.data() + 48);
       Put32(f, d.FatEntry(dir + 1), dir);
     },
     STG_E_DOCFILECORRUPT},
    {"directory cycle through the root",
     [](const Damage& d, std::string& f) { Put32(f, d.Entry("Three") + 76, 0); }, STG_E_DOCFILECORRUPT},
    {"sibling naming itself",
     [](const Damage& d, std::string& f) {
       size_t e = d.Entry("Item 150");
       Put32(f, e + 72, (e - (std::size_t{ReadLE32(f.data() + 48)} + 1) * 512) / 128);
     },
     STG_E_DOCFILECORRUPT},
    {"link out of range", [](const Damage& d, std::string& f) { Put32(f, d.Entry("Middle") + 68, 100000); },
     STG_E_DOCFILECORRUPT},
    {"entry of no known type", [](const Damage& d, std::string& f) { f[d.Entry("Deep") + 66] = 7; },
     STG_E_DOCFILECORRUPT},
    {"root entry is a stream",
     [](const Damage&, std::string& f) { f[(ReadLE32(f.data() + 48) + 1) * 512 + 66] = 2; },
     STG_E_DOCFILECORRUPT},
    {"stream longer than its chain",
     [](const Damage& d, std::string& f) { Put32(f, d.Entry("Size4097") + 120, 9000); },
     STG_E_DOCFILECORRUPT},
    {"stream size of 4 GB",
     [](const Damage& d, std::string& f) { Put32(f, d.Entry("Size4097") + 120, 0xFFFFFFF0); },
     STG_E_DOCFILECORRUPT},
    {"mini stream past the root's",
     [](const Damage&, std::string& f) { Put32(f, (ReadLE32(f.data() + 48) + 1) * 512 + 120, 128); },
     STG_E_DOCFILECORRUPT},
    {"root's mini stream longer than its chain",
     [](const Damage&, std::string& f) { Put32(f, (ReadLE32(f.data() + 48) + 1) * 512 + 120, 0x00100000); },
     STG_E_DOCFILECORRUPT},
    {"mini chain loop",
     [](const Damage& d, std::string& f) {
       DWORD m = Start(f, d.Entry("Size4095"));
       Put32(f, (ReadLE32(f.data() + 60) + 1) * 512 + 4 * (m + 3), m);
     },
     STG_E_DOCFILECORRUPT},
    {"two names alike",
     [](const Damage& d, std::string& f) { f[d.Entry("Item 151") + std::size_t{2} * 7] = '0'; },
     STG_E_DOCFILECORRUPT},
    {"high size bits of version 3 ignored",
     [](const Damage& d, std::string& f) { Put32(f, d.Entry("Size4097") + 124, 0xDEADBEEF); }, S_OK},
};

INSTANTIATE_TEST_SUITE_P(Table, DamageCases, ::testing::ValuesIn(kCases));

TEST_F(Damage, HighSizeBitsOfVersion3ReadAsTheLowOnes) {
  std::string bytes = good_;
  Put32(bytes, Entry("Size4097") + 124, 0xDEADBEEF);
  Tree tree;
  ASSERT_EQ(OpenAndWalk(bytes, &tree), S_OK);
  EXPECT_EQ(tree, expected_);
}

// A FAT whose sectors lie out of order is read in pieces, each to its own place in the table.
TEST_F(Damage, FatSectorsOutOfOrderReadAsTheSameTree) {
  std::string bytes = good_;
  ASSERT_GE(ReadLE32(bytes.data() + 44), 2u) << "the sample needs two FAT sectors";
  const DWORD first = ReadLE32(bytes.data() + 76);
  const DWORD second = ReadLE32(bytes.data() + 80);
  // The two sectors change places, and the header names them in their new places.
  const std::string firstBytes = bytes.substr((first + 1) * std::size_t{512}, 512);
  bytes.replace((first + 1) * std::size_t{512}, 512, bytes, (second + 1) * std::size_t{512}, 512);
  bytes.replace((second + 1) * std::size_t{512}, 512, firstBytes);
  Put32(bytes, 76, second);
  Put32(bytes, 80, first);
  Tree tree;
  ASSERT_EQ(OpenAndWalk(bytes, &tree), S_OK);
  EXPECT_EQ(tree, expected_);
}

// The good file with Size4097's second and third sectors changing places, its chain going through
// them the other way.
std::string OutOfOrder(const Damage& d, const std::string& good) {
  std::string bytes = good;
  const DWORD s = Start(bytes, d.Entry("Size4097"));
  const auto at = [](DWORD sector) { return (sector + 1) * std::size_t{512}; };
  const std::string second = bytes.substr(at(s + 1), 512);
  bytes.replace(at(s + 1), 512, bytes, at(s + 2), 512);
  bytes.replace(at(s + 2), 512, second);
  Put32(bytes, d.FatEntry(s), s + 2);
  Put32(bytes, d.FatEntry(s + 2), s + 1);
  Put32(bytes, d.FatEntry(s + 1), s + 3);
  return bytes;
}

// A stream whose chain leaves the order of its sectors is read in the chain's order.
TEST_F(Damage, AStreamsSectorsOutOfOrderReadInItsChainsOrder) {
  Tree tree;
  ASSERT_EQ(OpenAndWalk(OutOfOrder(*this, good_), &tree), S_OK);
  EXPECT_EQ(tree, expected_);
}

// Size4097's nine sectors laid as one run from start (their bytes copied there), the FAT naming each
// next one in turn.
std::string RunAt(const Damage& d, const std::string& good, DWORD start) {
  constexpr DWORD kLength = 9;
  std::string bytes = good;
  const DWORD old = Start(good, d.Entry("Size4097"));
  const std::size_t room = bytes.size() - std::min(bytes.size(), (start + std::size_t{1}) * 512);
  bytes.replace((start + std::size_t{1}) * 512, std::min(room, std::size_t{kLength} * 512), good,
                (old + std::size_t{1}) * 512, std::min(room, std::size_t{kLength} * 512));
  Put32(bytes, d.Entry("Size4097") + 116, start);
  for (DWORD s = start; s + 1 < start + kLength; ++s) Put32(bytes, d.FatEntry(s), s + 1);
  Put32(bytes, d.FatEntry(start + kLength - 1), kEnd);
  return bytes;
}

// A stream's sectors that follow each other in the FAT on past the file's last sector are damage
// met when the stream is opened, as a chain of scattered sectors would be; the same run ending on
// the last sector is read back whole.
TEST_F(Damage, ARunOfSectorsPastTheFilesEndIsDamageAtTheOpen) {
  const DWORD sectors = static_cast<DWORD>(good_.size() / 512 - 1);
  ASSERT_LT((sectors + 9) / 128, ReadLE32(good_.data() + 44)) << "the FAT must name sectors past the end";
  ASSERT_GE(sectors - 9, Start(good_, Entry("Size4097")) + 9) << "the last sectors must lie past Size4097's";
  for (const DWORD past : {0u, 1u, 4u, 8u}) {
    SCOPED_TRACE(past);
    Put(In("run.vlq"), RunAt(*this, good_, sectors - 9 + past));
    IStorage* root = nullptr;
    ASSERT_EQ(
        StgOpenStorage(In("run.vlq").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
        S_OK);
    IStream* stream = nullptr;
    EXPECT_EQ(root->OpenStream("Size4097", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
              past == 0 ? S_OK : STG_E_DOCFILECORRUPT);
    if (stream != nullptr) stream->Release();
    if (past == 0) {
      std::string read;
      EXPECT_EQ(ReadStream(root, "Size4097", &read), S_OK);
      EXPECT_EQ(read, expected_["Size4097"]);
    }
    root->Release();
  }
}

// A run of sectors is compared with its FAT entries several at a time: a chain cut short at any of
// its links (of a run whose links fill those pieces or leave some over) is damage at the open.
TEST_F(Damage, AChainCutShortAtAnyLinkIsDamageAtTheOpen) {
  for (const char* name : {"Size4097", "Size4096"}) {
    const DWORD start = Start(good_, Entry(name));
    const DWORD sectors = std::string(name) == "Size4097" ? 9 : 8;
    for (DWORD link = 0; link + 1 < sectors; ++link) {
      SCOPED_TRACE(std::string(name) + " link " + std::to_string(link));
      std::string bytes = good_;
      Put32(bytes, FatEntry(start + link), kEnd);
      Put(In("cut.vlq"), bytes);
      IStorage* root = nullptr;
      ASSERT_EQ(
          StgOpenStorage(In("cut.vlq").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
          S_OK);
      IStream* stream = nullptr;
      EXPECT_EQ(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream),
                STG_E_DOCFILECORRUPT);
      if (stream != nullptr) stream->Release();
      root->Release();
    }
  }
}

// A stream whose last sector is the file's, cut short by any number of bytes: its bytes are in place
// exactly when Read gives them whole; a stream laid out of its sectors' order is never in place.
TEST_F(Damage, StreamBytesInPlaceOnlyWhenReadGivesThemWhole) {
  IStorage* root = nullptr;
  ASSERT_EQ(
      StgCreateDocfile(In("last.vlq").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root),
      S_OK);
  const std::string big = Pattern(140000, 3);
  ASSERT_EQ(WriteStream(root, "Big", big), S_OK);
  root->Release();
  const std::string whole = Bytes(In("last.vlq"));
  ASSERT_EQ(whole.size() % 512, 0u);
  auto inPlace = [&](const std::string& bytes, const char* name, std::string* read) {
    Put(In("cut.vlq"), bytes);
    EXPECT_EQ(
        StgOpenStorage(In("cut.vlq").c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root),
        S_OK);
    if (root == nullptr) return E_FAIL;
    IStream* stream = nullptr;
    EXPECT_EQ(root->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
    const BYTE* held = nullptr;
    ULONG count = 0;
    HRESULT hr = stream != nullptr ? StgStreamBytesInPlace(stream, &held, &count) : E_FAIL;
    if (hr == S_OK) {
      *read = std::string(reinterpret_cast<const char*>(held), count);
    } else {
      read->assign(140001, '\0');
      ULONG got = 0;
      if (FAILED(stream->Read(read->data(), static_cast<ULONG>(read->size()), &got))) got = 0;
      read->resize(got);
    }
    if (stream != nullptr) stream->Release();
    root->Release();
    root = nullptr;
    return hr;
  };
  bool metDamage = false;
  for (size_t cut = 0; cut < 512; ++cut) {
    SCOPED_TRACE(cut);
    std::string read;
    const HRESULT hr = inPlace(whole.substr(0, whole.size() - cut), "Big", &read);
    if (hr == S_OK) {
      EXPECT_EQ(read, big);
    } else {
      EXPECT_EQ(hr, S_FALSE);
      EXPECT_TRUE(read.empty()) << "Read gave the bytes whole, yet they were not in place";
      metDamage = true;
    }
  }
  EXPECT_TRUE(metDamage) << "Big must end in the file's last sector";
  std::string read;
  EXPECT_EQ(inPlace(OutOfOrder(*this, good_), "Size4097", &read), S_FALSE);
  EXPECT_EQ(read, expected_["Size4097"]);
  EXPECT_EQ(inPlace(good_, "Size4097", &read), S_OK);
  EXPECT_EQ(read, expected_["Size4097"]);
}

TEST_F(Damage, DamageIsMetByTheCallThatReadsIt) {
  std::string bytes = good_;
  Put32(bytes, Entry("Size4097") + 120, 9000);
  Put(In("bad.vlq"), bytes);
  IStorage* root = nullptr;
  ASSERT_EQ(
      StgOpenStorage(In("bad.vlq").c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
      S_OK);
  std::string other;
  EXPECT_EQ(ReadStream(root, "Size4096", &other), S_OK);
  EXPECT_EQ(other, expected_["Size4096"]);
  EXPECT_EQ(ReadStream(root, "Size4097", &other), STG_E_DOCFILECORRUPT);
  // Written over, the damaged stream cannot be read for the rewrite: the commit says so.
  root->Release();
  ASSERT_EQ(StgOpenStorage(In("bad.vlq").c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                           &root),
            S_OK);
  ASSERT_EQ(WriteStream(root, "New", "n"), S_OK);
  EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_DOCFILECORRUPT);
  root->Release();
}

}  // namespace
