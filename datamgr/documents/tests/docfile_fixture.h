// Shared by the tests of reading and writing document files: a folder of small dBASE tables made
// through the engine, documents over them, saving and reading back, and the blocks of a "DOCUMENT"
// stream taken apart and put together again.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docbytes.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/engine/driver.h"
#include "heap.h"
#include "kernel.h"
#include "storage.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace docfiletest {

namespace fs = std::filesystem;

// One block of a stream as it stands: its tag and its whole bytes (header included).
struct RawBlock {
  std::uint16_t tag;
  std::string bytes;
};

inline std::uint32_t Le32(const std::string& s, size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at]) |
                                    static_cast<std::uint8_t>(s[at + 1]) << 8 |
                                    static_cast<std::uint8_t>(s[at + 2]) << 16 |
                                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24);
}

// The blocks of a well-formed stream.
inline std::vector<RawBlock> SplitBlocks(const std::string& stream) {
  std::vector<RawBlock> blocks;
  for (size_t at = 0; at + 6 <= stream.size();) {
    std::uint32_t length = Le32(stream, at);
    if (length < 6 || at + length > stream.size()) break;
    auto tag = static_cast<std::uint16_t>(static_cast<std::uint8_t>(stream[at + 4]) |
                                          static_cast<std::uint8_t>(stream[at + 5]) << 8);
    blocks.push_back({tag, stream.substr(at, length)});
    at += length;
  }
  return blocks;
}

inline std::string JoinBlocks(const std::vector<RawBlock>& blocks) {
  std::string out;
  for (const RawBlock& b : blocks) out += b.bytes;
  return out;
}

inline std::string VersionBlock(std::uint32_t version) {
  return vlqtest::Bytes().Block(7, vlqtest::Bytes().Long(version)).str();
}

class DocFileTest : public EngineHome {
 protected:
  void TearDown() override {
    if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
    EngineHome::TearDown();
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // A dBASE III+ table of a text and a number field with a few records.
  std::string MakeDbf(const std::string& name, int records) {
    std::vector<std::string> rows;
    for (int i = 0; i < records; ++i) {
      char row[32];
      std::snprintf(row, sizeof row, " %-8s%4d", ("N" + std::to_string(i)).c_str(), i);
      rows.push_back(row);
    }
    std::string path = Path(name);
    dbftest::MakeTable(path, {{kValueText, 8, 0, "NAME"}, {kValueNumber, 4, 0, "QTY"}}, kTableDbase3, rows);
    return path;
  }

  // A new current document at the path over that many new tables, opened and laid out.
  DocumentData* MakeDocument(const std::string& path, int tables) {
    DocumentData* d = NewDocumentData(path.c_str(), 0);
    EXPECT_NE(d, nullptr);
    if (!d) return nullptr;
    SetCurrentDocument(d);
    const WORD n = static_cast<WORD>(tables);
    FreeSubmem(d->tables);
    d->tables = static_cast<TableDescriptor*>(
        AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(TableDescriptor) * (n ? n : 1)), d->pool));
    d->tableCount = n;
    for (WORD i = 0; i < n; ++i) {
      TableDescriptor* t = &d->tables[i];
      t->tableId = static_cast<WORD>(i + 1);
      const std::string file = MakeDbf("T" + std::to_string(i) + ".DBF", 3 + i);
      EXPECT_EQ(SetTableFileName(d, t, file.c_str()), 0);
      std::snprintf(t->name, sizeof t->name, "T%u", static_cast<unsigned>(i));
      GetDatabaseTypeId(&t->typeId, 0);
      t->typeIndex = 0;
      BYTE options[12] = {0x08};
      EXPECT_EQ(OpenTableThroughDriver(0, 0, file.c_str(), &t->openTable, options), 0);
      EXPECT_TRUE(LoadTableFields(t, FALSE));
      EXPECT_TRUE(LayoutTableRecord(t));
      t->recordCount = 3 + i;
    }
    EXPECT_TRUE(LayoutTableRecord(d->calcTable));
    EXPECT_TRUE(LayoutTableRecord(d->pseudoTable));
    EXPECT_NE(LayoutRecordSlices(), nullptr);
    d->displayWord = 0x1234;
    d->viewNameCounters[0] = 3;
    return d;
  }

  // Joins table a to table b by their first pairs fields (as the reader lays a join out).
  static void AddJoin(DocumentData* d, WORD a, WORD b, WORD pairs) {
    auto* join = static_cast<JoinRecord*>(AllocSubmem(
        GMEM_ZEROINIT, static_cast<WORD>(sizeof(JoinRecord) + 2 * sizeof(DWORD) * pairs), d->pool));
    ASSERT_NE(join, nullptr);
    auto* ids = reinterpret_cast<DWORD*>(join + 1);
    join->pairCount = pairs;
    join->sides[0] = JoinSide{a, 0, 0, nullptr, 0, 0, ids};
    join->sides[1] = JoinSide{b, 0, 0, nullptr, 0, 0, ids + pairs};
    for (WORD i = 0; i < pairs; ++i) {
      ids[i] = MakeFieldId(a, static_cast<WORD>(i + 1));
      ids[pairs + i] = MakeFieldId(b, static_cast<WORD>(i + 1));
    }
    JoinRecord** tail = &d->joins;
    while (*tail) tail = &(*tail)->next;
    *tail = join;
    ++d->joinCount;
  }

  // Saves the current document to its own file: the status.
  static int Save() { return WriteDocumentStorage(nullptr); }

  // The "DOCUMENT" stream of a file (empty when it has none).
  static std::string DocumentStream(const std::string& path) { return StreamOfFile(path, "DOCUMENT"); }
  // A stream of the file's root storage (empty when it has none).
  static std::string StreamOfFile(const std::string& path, const char* name) {
    IStorage* root = nullptr;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root)))
      return {};
    std::string bytes = StreamOf(root, name);
    root->Release();
    return bytes;
  }
  static std::string StreamOf(IStorage* storage, const char* name) {
    return vlqtest::StorageStreamBytes(storage, name);
  }

  // Reads the file as a document (the current one is freed first): the reader's answer.
  BOOL Open(const std::string& path, WORD flags = 0, BOOL readOnly = FALSE) {
    if (DocumentData* d = GetCurrentDocumentData()) FreeDocumentData(d, TRUE);
    SetCurrentDocument(nullptr);
    OpenRequest request{};
    lstrcpyn(request.fileName, path.c_str(), sizeof request.fileName);
    request.typeIndex = -1;
    request.readOnly = readOnly;
    if (FAILED(StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                              &request.storage))) {
      ADD_FAILURE() << "not a compound file: " << path;
      return FALSE;
    }
    HANDLE view = nullptr;
    BOOL ok = ReadDocumentStorage(&request, flags, &view, nullptr);
    EXPECT_EQ(request.storage, nullptr);
    return ok;
  }

  // A document file at path holding the stream.
  static void WriteStreamFile(const std::string& path, const std::string& stream) {
    ASSERT_EQ(vlqtest::WriteDocumentFile(path, stream), S_OK);
  }

  // Each cut of the stream (its first length bytes) written to file and read: refused with at most
  // one message and nothing kept, or opened without what was cut off (a cut between blocks).
  void OpenEachCut(const std::string& whole, const std::vector<size_t>& lengths, const std::string& file) {
    for (size_t length : lengths) {
      SCOPED_TRACE(length);
      WriteStreamFile(file, whole.substr(0, length));
      ResetShownMessages();
      const BOOL opened = Open(file);
      EXPECT_LE(GetShownMessageIds().size(), 1u);
      if (!opened) {
        EXPECT_EQ(GetCurrentDocumentData(), nullptr);
      }
    }
  }

  // The ids of the messages shown since the last reset, in order.
  static std::vector<UINT> Shown() { return GetShownMessageIds(); }
};

}  // namespace docfiletest
