// Shared piece of the index modules' crash tests: a child program opens the table through the engine
// and appends and changes records, each write ended as the program ends a message, until it is killed
// at a random moment; the table is then opened again (which attaches its index files) and closed, and
// each round's check compares the index files with the table's records.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/tests/writerecord_fixture.h"
#include "platform/components/kix3/tests/upkeep_fixture.h"

namespace crashtest {

inline std::string Name(unsigned n) {
  return (n % 3 ? "c" : "C") + std::to_string(n % 997);
}

// A record of a table whose first two fields are a name and a number.
inline void FillRecord(writetest::Record* r, unsigned n) {
  r->Text(0, Name(n)).Number(1, static_cast<double>(n % 40) - 20);
}

// Appends n records in one batch through the record buffers; the records the open table's file
// then holds, each as stored.
inline std::vector<std::string> BulkInsert(OpenTableRecord* t, const std::string& path, unsigned first,
                                           unsigned n) {
  EXPECT_EQ(BuiltinBeginInsert(t), 0);
  EXPECT_EQ(t->insertBatch, 1);
  for (unsigned i = first; i < first + n; ++i) {
    writetest::Record r(t);
    FillRecord(&r, i * 7919);
    EXPECT_GE(BuiltinInsertRecord(t, r.data()), 0);
  }
  EXPECT_EQ(BuiltinEndInsert(t), 0);
  std::vector<std::string> rows;
  std::string file = dbftest::ReadAll(path);
  for (DWORD p = 1; p <= t->recordCount; ++p)
    rows.push_back(
        file.substr(t->headerLength + static_cast<size_t>(p - 1) * t->fileRecordLength, t->fileRecordLength));
  return rows;
}

// Appends and changes records of a table whose first two fields are a name and a number; in bulk,
// each message appends a batch through the record buffers.
inline int WriteUntilKilled(const std::string& path, unsigned seed, bool bulk) {
  OpenTableRecord* t = nullptr;
  TableOpenOptions options{};
  options.type = kTableDbase3;
  if (OpenTable(0, path.c_str(), &t, &options, nullptr) != 0) return 1;
  std::mt19937 random(seed);
  std::vector<BYTE> buffer(t->memoryRecordLength);
  while (bulk) {
    if (BuiltinBeginInsert(t) != 0) return 6;
    for (int i = 0; i < 25; ++i) {
      writetest::Record r(t);
      FillRecord(&r, static_cast<unsigned>(random()));
      if (BuiltinInsertRecord(t, r.data()) < 0) return 3;
    }
    if (BuiltinEndInsert(t) != 0) return 7;
    BuiltinExecEnd();
  }
  for (;;) {
    DWORD records = 0;
    if (ReadRecordCount(t, &records) != 0) return 2;
    writetest::Record r(t);
    if (random() % 2 == 0 || records == 0) {
      r.Text(0, Name(random())).Number(1, static_cast<double>(random() % 40) - 20);
      if (BuiltinInsertRecord(t, r.data()) < 0) return 3;
    } else {
      DWORD p = 1 + random() % records;
      WORD count = 1;
      if (BuiltinReadRecord(t, &count, &p, buffer.data(), 0) != 0) return 4;
      std::memcpy(r.data(), buffer.data(), buffer.size());
      r.Text(0, Name(random()));
      if (BuiltinModifyRecord(t, r.data()) != 0) return 5;
    }
    BuiltinExecEnd();
  }
}

// The records the table holds as the engine counts them once it is open again, each as stored.
inline std::vector<std::string> TableRows(const std::string& path) {
  OpenTableRecord* t = nullptr;
  TableOpenOptions options{};
  options.type = kTableDbase3;
  std::vector<std::string> rows;
  if (OpenTable(0, path.c_str(), &t, &options, nullptr) != 0) {
    ADD_FAILURE() << "the table does not open";
    return rows;
  }
  DWORD count = 0;
  EXPECT_EQ(ReadRecordCount(t, &count), 0);
  WORD header = t->headerLength;
  WORD length = t->fileRecordLength;
  EXPECT_EQ(CloseTable(t), 0);
  std::string file = dbftest::ReadAll(path);
  for (DWORD p = 1; p <= count && header + static_cast<size_t>(p) * length <= file.size(); ++p)
    rows.push_back(file.substr(header + static_cast<size_t>(p - 1) * length, length));
  EXPECT_EQ(rows.size(), count);
  return rows;
}

// Closes the table open with its files attached, then runs the rounds (the writer appending in bulk or
// not); check(rows) compares the index files with the table's records.
inline void KillRounds(OpenTableRecord** open, const std::string& path, int rounds,
                       const std::function<void(const std::vector<std::string>&)>& check, bool bulk = false) {
  ASSERT_EQ(CloseTable(*open), 0);
  *open = nullptr;
  std::mt19937 random(20261227);
  for (int round = 0; round < rounds; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Never outlives a test that gave up on it.
      alarm(60);
      _exit(WriteUntilKilled(path, static_cast<unsigned>(round), bulk));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + random() % 90));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
    SCOPED_TRACE("round " + std::to_string(round));
    check(TableRows(path));
    if (::testing::Test::HasFailure()) return;
  }
}

// Appends a batch to the open table with its files attached and checks them with the table still
// open, then runs kill rounds of a writer appending in batches.
inline void BulkRounds(OpenTableRecord** open, const std::string& path, unsigned first,
                       const std::function<void(const std::vector<std::string>&)>& check) {
  check(BulkInsert(*open, path, first, 300));
  KillRounds(open, path, 10, check, true);
}

}  // namespace crashtest
