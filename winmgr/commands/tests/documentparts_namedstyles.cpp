// A document's named styles in its file: one block of the style array, read back so that the ids its
// objects hold keep their meaning, written again byte for byte; python3-olefile finds the block in the
// "DOCUMENT" stream. A file without the block gets a new document's styles.
#include <gtest/gtest.h>

#include <string>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylesheets.h"
#include "testing/outsidetools.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/objects/objectstyles.h"

#ifndef VELQ_VLQ_TOOLS
// Lets the file compile when the build does not name the folder of the Python block tools.
#define VELQ_VLQ_TOOLS ""
#endif

using namespace docfiletest;

namespace {

class NamedStyleBlocks : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    InstallWindowDocumentParts();
  }
  void TearDown() override {
    // The base teardown runs while the window parts are still installed, so anything it frees
    // through GetDocumentParts() still finds them.
    DocFileTest::TearDown();
    SetDocumentParts(nullptr);
    FreeProgramStyleArray();
  }
};

// Counts every block with the tag instead of stopping at the first, so a style array written twice
// would show as 2.
int CountBlocks(const std::string& stream, WORD tag) {
  int count = 0;
  for (const RawBlock& block : SplitBlocks(stream)) count += block.tag == tag ? 1 : 0;
  return count;
}

TEST_F(NamedStyleBlocks, TheStylesComeBackAndASecondSaveWritesTheSameBytes) {
  const std::string vlq = Path("styles.vlq");
  DocumentData* d = MakeDocument(vlq, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->styleSheet, nullptr);
  ASSERT_EQ(d->styleSheet->elements.size(), 1u) << "a new document has Normal";
  RStyleSheet heading;
  ConstructDefaultStyleSheet("Heading", &heading);
  // A style id pairs an index with the array it belongs to; index 0 here is Normal, so Heading is
  // based on Normal.
  heading.basedOn = MakeStyleId(0, kDocumentStyleArray);
  heading.dataFont.size = 18;
  // AddStyleCopy returns the index of the new style: 1 after Normal at 0, then 2 for the copy
  // named Gone.
  ASSERT_EQ(AddStyleCopy(heading, d->styleSheet), 1);
  RStyleSheet gone(heading);
  AssignStringText(gone.name, "Gone");
  ASSERT_EQ(AddStyleCopy(gone, d->styleSheet), 2);
  // Deletion empties the slot but keeps it. Ids hold indexes, so closing the gap would make ids of
  // later styles point at the wrong style.
  DeleteNamedStyle(2, d->styleSheet);

  ASSERT_EQ(Save(), 0);
  const std::string first = DocumentStream(vlq);
  EXPECT_EQ(CountBlocks(first, kBlockNamedStyles), 1);

  ASSERT_TRUE(Open(vlq));
  // Opening replaces the current document, so the pointer has to be fetched again before any
  // check.
  d = GetCurrentDocumentData();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->styleSheet, nullptr);
  ASSERT_EQ(d->styleSheet->elements.size(), 3u) << "the deleted style's slot too";
  EXPECT_EQ(FindNamedStyle("Heading", *d->styleSheet), 1);
  EXPECT_EQ(d->styleSheet->elements[1]->dataFont.size, 18);
  EXPECT_EQ(d->styleSheet->elements[1]->basedOn, MakeStyleId(0, kDocumentStyleArray));
  EXPECT_STREQ(GetStringText(d->styleSheet->elements[2]->name), "");
  EXPECT_EQ(d->styleSheet->arrayFlag, kDocumentStyleArray);
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(Save(), 0);
  // Comparing the whole stream also catches a style field that none of the checks above name, if
  // it changed on the way through reading.
  EXPECT_EQ(DocumentStream(vlq), first);

  // Stands after the C++ checks, so those have already run when the Python module is not there.
  VELQ_REQUIRE_TOOL(vlqtest::HaveOlefile(), "python3-olefile");
  // The block reader beside the document checker reads the block exactly, field by field.
  const std::string script =
      "import sys\n"
      "sys.path.insert(0, sys.argv[1])\n"
      "import vlqblocks\n"
      "for b in vlqblocks.read_blocks(vlqblocks.document_stream(sys.argv[2])):\n"
      "    if b['tag'] == 19:\n"
      "        s = b['fields']['styles']\n"
      "        print([x['name'] for x in s], s[1]['based_on'], s[1]['data_font']['size'],\n"
      "              s[0]['panel']['outside'])\n";
  // The script finds the block by its number because it cannot see the C++ constant. One printed
  // line means one such block; (0, 1) is Heading's base, index 0 in the document's array, and the
  // empty third name is the deleted slot. Joining stderr to the output makes a Python error appear
  // in the failed comparison.
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 -c " + vlqtest::Quote(script) + " " +
                                vlqtest::Quote(VELQ_VLQ_TOOLS) + " " + vlqtest::Quote(vlq) + " 2>&1"),
            "['Normal', 'Heading', ''] (0, 1) 18 65535\n");
  EXPECT_EQ(dbftest::RunCommand("/usr/bin/python3 " +
                                vlqtest::Quote(std::string(VELQ_VLQ_TOOLS) + "/check_vlq.py") + " " +
                                vlqtest::Quote(vlq) + " '{}' 2>&1"),
            "ok\n");
}

TEST_F(NamedStyleBlocks, AFileWithoutTheBlockGetsANewDocumentsStyles) {
  const std::string vlq = Path("old.vlq");
  DocumentData* d = MakeDocument(vlq, 0);
  ASSERT_NE(d, nullptr);
  // As an older writer left it: no named styles.
  GetDocumentParts().DeleteStyleSheet(d->styleSheet);
  // Cleared after the deletion so that saving finds no style sheet and leaves the block out,
  // instead of following a freed pointer.
  d->styleSheet = nullptr;
  ASSERT_EQ(Save(), 0);
  // Confirms that the file really lacks the block; otherwise the Normal found after reopening
  // could have been read from it.
  EXPECT_EQ(CountBlocks(DocumentStream(vlq), kBlockNamedStyles), 0);
  ASSERT_TRUE(Open(vlq));
  d = GetCurrentDocumentData();
  ASSERT_NE(d->styleSheet, nullptr);
  // Exactly one style, the same state the first test finds in a new document.
  ASSERT_EQ(d->styleSheet->elements.size(), 1u);
  EXPECT_STREQ(GetStringText(d->styleSheet->elements[0]->name), "Normal");
}

}  // namespace
