// The calculated and pseudo-table field arrays of a read document: the file's blocks give them, and
// a stream that holds neither gives the document empty ones, as a new document has.
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/tests/docfile_fixture.h"

using namespace docfiletest;

namespace {

class DocfreePseudoFields : public DocFileTest {
 protected:
  // Both arrays present, each with the field count expected.
  static void ExpectArrays(WORD calcFields, WORD pseudoFields) {
    DocumentData* d = GetCurrentDocumentData();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->calcTable, nullptr);
    ASSERT_NE(d->pseudoTable, nullptr);
    EXPECT_NE(d->calcTable->fields, nullptr);
    EXPECT_NE(d->pseudoTable->fields, nullptr);
    EXPECT_EQ(d->calcTable->fieldCount, calcFields);
    EXPECT_EQ(d->pseudoTable->fieldCount, pseudoFields);
    EXPECT_TRUE(IsPseudoTable(*d->calcTable));
    EXPECT_TRUE(IsPseudoTable(*d->pseudoTable));
  }
};

TEST_F(DocfreePseudoFields, ASavedDocumentReadsBackWithBothArrays) {
  const std::string vlq = Path("docfree_saved.vlq");
  ASSERT_NE(MakeDocument(vlq, 2), nullptr);
  const WORD calc = GetCurrentDocumentData()->calcTable->fieldCount;
  const WORD pseudo = GetCurrentDocumentData()->pseudoTable->fieldCount;
  ASSERT_EQ(Save(), 0);
  for (WORD flags : {WORD{0}, kReadBlocksOnly}) {
    SCOPED_TRACE(flags);
    ASSERT_TRUE(Open(vlq, flags));
    ExpectArrays(calc, pseudo);
  }
}

TEST_F(DocfreePseudoFields, AStreamWithoutTheirBlocksGivesEmptyArrays) {
  const std::string vlq = Path("docfree_plain.vlq");
  const std::string version =
      vlqtest::Bytes().Block(kBlockVersion, vlqtest::Bytes().Long(kCurrentDocumentVersion)).str();
  const std::string unknown = vlqtest::Bytes().Block(99, vlqtest::Bytes().Raw("not ours")).str();
  // Nothing at all, a version alone, a version with a block of no known tag, and an old version.
  const std::string old =
      vlqtest::Bytes().Block(kBlockVersion, vlqtest::Bytes().Long(DocumentVersion(12))).str();
  for (const std::string& stream : {std::string(), version, version + unknown, old}) {
    SCOPED_TRACE(stream.size());
    WriteStreamFile(vlq, stream);
    for (WORD flags : {WORD{kReadConvertWithoutAsking}, WORD(kReadConvertWithoutAsking | kReadBlocksOnly)}) {
      SCOPED_TRACE(flags);
      ASSERT_TRUE(Open(vlq, flags));
      ExpectArrays(0, 0);
    }
  }
}

}  // namespace
