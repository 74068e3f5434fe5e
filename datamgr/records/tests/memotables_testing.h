// Memo tables on real files for the tests: a table python3-dbf writes (.DBT or .FPT memos by the
// test's parameter) with one record per text (NAME C(8); NOTES M), what python3-dbfread reads of its
// memos, a current document over it as table 1 and a record of it as a record image.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"

namespace memotest {

inline constexpr WORD kNotes = 2;  // NOTES, after NAME

// A text of n characters that neither program changes on its way (no line ends, no soft breaks).
inline std::string Text(size_t n, char first) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
  return s;
}

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MemoTableHome : public EngineHome, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    if (document_) {
      FreeDocumentData(document_, TRUE);
      SetCurrentDocument(nullptr);
    }
    EngineHome::TearDown();
  }

  // python3-dbf's name of the kind, and the database type it opens as.
  const char* Kind() const { return GetParam() == 0 ? "db3" : "fp"; }
  int TypeIndex() const { return GetParam() == 0 ? 0 : 2; }

  // A table of python3-dbf with one record per text.
  std::string MakeTable(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) std::ofstream(root_ / ("in" + std::to_string(i))) << texts[i];
    std::string path = (root_ / "MEMOS.DBF").string();
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], 'NAME C(8); NOTES M', dbf_type=sys.argv[2]); t.open(dbf.READ_WRITE)\n"
        "for i in range(int(sys.argv[4])):\n"
        "  t.append(('r%d' % i, open(sys.argv[3] + '/in%d' % i, encoding='latin-1').read()))\n"
        "t.close()\" " +
        path + " " + Kind() + " " + root_.string() + " " + std::to_string(texts.size());
    EXPECT_EQ(std::system(script.c_str()), 0);
    return path;
  }

  // What python3-dbfread reads of every NOTES value.
  std::vector<std::string> ReadWithDbfread(const std::string& path, size_t n) {
    const std::string script =
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for i, r in enumerate(dbfread.DBF(sys.argv[1], encoding='latin-1')):\n"
        "  open(sys.argv[2] + '/out%d' % i, 'wb').write((r['NOTES'] or '').encode('latin-1'))\" " +
        path + " " + root_.string();
    EXPECT_EQ(std::system(script.c_str()), 0);
    std::vector<std::string> values;
    for (size_t i = 0; i < n; ++i) values.push_back(Slurp(root_ / ("out" + std::to_string(i))));
    return values;
  }

  // A current document over the file as table 1.
  TableDescriptor* OpenDocument(const std::string& path) {
    document_ = NewDocumentData((root_ / "MEMOS.VLQ").c_str(), 0);
    if (!document_) return nullptr;
    SetCurrentDocument(document_);
    if (!vlqtest::SetTableCount(document_, 1) ||
        !vlqtest::NameTable(document_, 1, path, "MEMOS", TypeIndex()) || !vlqtest::OpenNamedTable(1) ||
        !LayoutTableRecord(document_->calcTable) || !LayoutTableRecord(document_->pseudoTable) ||
        !LayoutRecordSlices())
      return nullptr;
    return &document_->tables[0];
  }

  // Record p as a record image: the status byte, then the driver's record.
  std::vector<BYTE> Image(const TableDescriptor* t, DWORD p) {
    std::vector<BYTE> image(t->recordLength, 0);
    WORD count = 1;
    EXPECT_EQ(CallReadRecord(t->openTable, &count, &p, image.data() + 1, 0), 0);
    image[0] = kSlicePresent;
    return image;
  }

  DocumentData* document_ = nullptr;
};

}  // namespace memotest
