// Share modes of file storages, in one program and between programs, and failed writes: every one
// is reported by the call that wrote (Commit, CopyTo), never taken for success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel/filefault.h"
#include "platform/components/velqstui/velqstui.h"
#include "storage.h"
#include "storage_testing.h"

using namespace stgtest;

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class Sharing : public TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    name_ = In("shared.vlq");
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(name_.c_str(), kCreate, 0, &root), S_OK);
    ASSERT_EQ(WriteStream(root, "DOCUMENT", "contents"), S_OK);
    root->Release();
  }
  HRESULT Open(DWORD mode, IStorage** root) {
    return StgOpenStorage(name_.c_str(), nullptr, mode, nullptr, 0, root);
  }
  std::string name_;
};

TEST_F(Sharing, DenyModesHoldInOneProgram) {
  IStorage* reader = nullptr;
  IStorage* second = nullptr;
  IStorage* writer = nullptr;
  ASSERT_EQ(Open(STGM_READ | STGM_SHARE_DENY_WRITE, &reader), S_OK);
  // Deny-write admits readers, not writers.
  ASSERT_EQ(Open(STGM_READ | STGM_SHARE_DENY_WRITE, &second), S_OK);
  EXPECT_EQ(Open(STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &writer), STG_E_SHAREVIOLATION);
  EXPECT_EQ(Open(STGM_READWRITE | STGM_SHARE_DENY_NONE, &writer), STG_E_SHAREVIOLATION);
  EXPECT_EQ(StgCreateDocfile(name_.c_str(), kCreate, 0, &writer), STG_E_SHAREVIOLATION);
  second->Release();
  Tree tree;
  ASSERT_EQ(ReadTree(reader, "", &tree), S_OK);
  EXPECT_EQ(tree["DOCUMENT"], "contents");
  reader->Release();
  ASSERT_EQ(Open(STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &writer), S_OK);
  EXPECT_EQ(Open(STGM_READ | STGM_SHARE_DENY_NONE, &reader), STG_E_SHAREVIOLATION);
  writer->Release();
}

TEST_F(Sharing, AnotherProgramHoldingTheFileExclusiveRefusesOpensUntilItEnds) {
  int ready[2];
  int go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IStorage* held = nullptr;
    char c = StgOpenStorage(name_.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                            &held) == S_OK
                 ? 'y'
                 : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(go[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  IStorage* root = nullptr;
  EXPECT_EQ(Open(STGM_READ | STGM_SHARE_DENY_NONE, &root), STG_E_SHAREVIOLATION);
  EXPECT_EQ(Open(STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &root), STG_E_SHAREVIOLATION);
  ASSERT_EQ(write(go[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(Open(STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &root), S_OK);
  root->Release();
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

class Faults : public TempDir {
 protected:
  void TearDown() override {
    SetFileFault(0, false);
    TempDir::TearDown();
  }
  // Runs the writing with the n-th write or commit failing (0: none); answers what the reporting
  // call said, and the writes and commits it took.
  template <typename Body>
  HRESULT WithFault(long n, bool sticky, Body body, long* count = nullptr) {
    SetFileFault(n, sticky);
    HRESULT hr = body();
    if (count != nullptr) *count = FileFaultCount();
    SetFileFault(0, false);
    return hr;
  }
};

TEST_F(Faults, EveryFailedWriteOfACommitIsReported) {
  std::string name = In("commit.vlq");
  Tree expected;
  auto body = [&] {
    IStorage* root = nullptr;
    HRESULT hr = StgCreateDocfile(name.c_str(), kCreate, 0, &root);
    if (FAILED(hr)) return hr;
    expected.clear();
    hr = WriteSample(root, true, &expected);
    if (SUCCEEDED(hr)) hr = root->Commit(STGC_DEFAULT);
    // Nothing is left to write after a commit: the release cannot fail unseen.
    root->Release();
    return hr;
  };
  long count = 0;
  ASSERT_EQ(WithFault(0, false, body, &count), S_OK);
  ASSERT_GT(count, 2);
  for (long n = 1; n <= count; ++n) {
    EXPECT_EQ(WithFault(n, true, body), STG_E_MEDIUMFULL) << n;
    // Stopped there, the file is no compound file, or (the last sync failed) the whole one.
    Tree tree;
    if (SUCCEEDED(ReadFileTree(name, &tree))) {
      EXPECT_EQ(tree, expected) << n;
    }
    EXPECT_EQ(WithFault(n, false, body), STG_E_MEDIUMFULL) << n;
    // A single failure: the last release wrote it again.
    tree.clear();
    ASSERT_EQ(ReadFileTree(name, &tree), S_OK) << n;
    EXPECT_EQ(tree, expected) << n;
  }
}

TEST_F(Faults, EveryFailedWriteOfACopyIntoAFileIsReported) {
  std::string name = In("copy.vlq");
  IStorage* memory = OLESTDCREATESTORAGEONHGLOBAL(nullptr, TRUE, kCreate);
  Tree expected;
  ASSERT_EQ(WriteSample(memory, false, &expected), S_OK);
  auto body = [&] {
    IStorage* file = nullptr;
    HRESULT hr = StgCreateDocfile(name.c_str(), kCreate, 0, &file);
    if (SUCCEEDED(hr)) hr = memory->CopyTo(0, nullptr, nullptr, file);
    if (file != nullptr) file->Release();
    return hr;
  };
  long count = 0;
  ASSERT_EQ(WithFault(0, false, body, &count), S_OK);
  for (long n = 1; n <= count; ++n) {
    EXPECT_EQ(WithFault(n, true, body), STG_E_MEDIUMFULL) << n;
    Tree tree;
    if (SUCCEEDED(ReadFileTree(name, &tree))) {
      EXPECT_EQ(tree, expected) << n;
    }
  }
  memory->Release();
}

TEST_F(Faults, EveryFailedWriteOfACommitInPlaceIsReportedAndKeepsAWholeFile) {
  std::string name = In("transacted.vlq");
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(name.c_str(), kCreate, 0, &root), S_OK);
  ASSERT_EQ(WriteStream(root, "Old", Pattern(10000, 1)), S_OK);
  root->Release();
  auto body = [&] {
    IStorage* open = nullptr;
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr,
                                STGM_TRANSACTED | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &open);
    if (FAILED(hr)) return hr;
    hr = WriteStream(open, "New", Pattern(20000, 2));
    if (SUCCEEDED(hr)) hr = open->Commit(STGC_DEFAULT);
    open->Release();
    return hr;
  };
  long count = 0;
  ASSERT_EQ(WithFault(0, false, body, &count), S_OK);
  // Whatever failed, the file holds the old tree or the new one, never a broken one.
  for (long n = 1; n <= count; ++n) {
    EXPECT_EQ(WithFault(n, false, body), STG_E_MEDIUMFULL) << n;
    Tree tree;
    ASSERT_EQ(ReadFileTree(name, &tree), S_OK) << n;
    EXPECT_EQ(tree["Old"], Pattern(10000, 1)) << n;
    EXPECT_TRUE(tree.count("New") == 0 || tree["New"] == Pattern(20000, 2)) << n;
  }
  // Committed in place, the file shrinks back to its own sectors.
  ASSERT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
            S_OK);
  ASSERT_EQ(root->DestroyElement("New"), S_OK);
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  root->Release();
  EXPECT_LT(Bytes(name).size(), 14000u);
}

}  // namespace
