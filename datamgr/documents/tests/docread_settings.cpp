// The settings' flags of a read document: a file whose header carries flags keeps its own whatever
// the settings say, and a stream that brings none takes the settings' flags as a new document does.
#include "datamgr/documents/tests/docfile_fixture.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

using namespace docfiletest;

namespace {

// Every setting away from its default: the flags of a new document made under them.
constexpr WORD kChangedSettingsFlags = kDocViewTabsHidden | kDocFullRecordLock;
// The flags of a new document without a settings file.
constexpr WORD kDefaultSettingsFlags = kDocAddNewFieldsToView | 1;

class ReadSettingsFlags : public DocFileTest {
 protected:
  static void ChangeSettings() {
    ASSERT_TRUE(WriteIniInt(IDS_KEY_SHOW_VIEW_TABS, 0));
    ASSERT_TRUE(WriteIniInt(IDS_KEY_ADD_NEW_FIELDS_TO_VIEW, 0));
    ASSERT_TRUE(WriteIniInt(IDS_KEY_FULL_RECORD_LOCK, 1));
    ASSERT_TRUE(WriteIniInt(IDS_KEY_DOWNLOAD_ON_PREVIEW, 0));
  }
  static WORD ReadFlags() { return GetCurrentDocumentData() ? GetCurrentDocumentData()->flags : 0xFFFF; }
};

TEST_F(ReadSettingsFlags, TheSettingsSpellTheFlagsOfANewDocument) {
  EXPECT_EQ(DocumentFlagsFromSettings(), kDefaultSettingsFlags);
  ChangeSettings();
  EXPECT_EQ(DocumentFlagsFromSettings(), kChangedSettingsFlags);
}

TEST_F(ReadSettingsFlags, AFileWithFlagsKeepsItsOwn) {
  const std::string vlq = Path("flags.vlq");
  ASSERT_NE(MakeDocument(vlq, 1), nullptr);
  ASSERT_EQ(GetCurrentDocumentData()->flags, kDefaultSettingsFlags);
  ASSERT_EQ(Save(), 0);
  ASSERT_TRUE(Open(vlq));
  const WORD saved = ReadFlags();
  EXPECT_EQ(saved & (kDefaultSettingsFlags | kChangedSettingsFlags | kDocBeingRead), kDefaultSettingsFlags);
  ChangeSettings();
  for (WORD flags : {WORD{0}, kReadBlocksOnly}) {
    SCOPED_TRACE(flags);
    ASSERT_TRUE(Open(vlq, flags));
    EXPECT_EQ(ReadFlags(), saved);
  }
}

TEST_F(ReadSettingsFlags, AStreamWithoutFlagsTakesTheSettings) {
  const std::string vlq = Path("plain.vlq");
  ASSERT_NE(MakeDocument(vlq, 0), nullptr);
  ASSERT_EQ(Save(), 0);
  const std::vector<RawBlock> blocks = SplitBlocks(DocumentStream(vlq));
  ASSERT_FALSE(blocks.empty());
  ASSERT_EQ(blocks[0].tag, 7);
  // A version alone, a version and a block of no known tag, and nothing at all.
  const std::string unknown = vlqtest::Bytes().Block(99, vlqtest::Bytes().Raw("not ours")).str();
  const std::string streams[] = {blocks[0].bytes, blocks[0].bytes + unknown, ""};
  for (bool changed : {false, true}) {
    if (changed) ChangeSettings();
    for (const std::string& stream : streams) {
      SCOPED_TRACE(std::to_string(changed) + " " + std::to_string(stream.size()));
      WriteStreamFile(vlq, stream);
      ASSERT_TRUE(Open(vlq, kReadConvertWithoutAsking));
      EXPECT_EQ(ReadFlags(), changed ? kChangedSettingsFlags : kDefaultSettingsFlags);
    }
  }
}

}  // namespace
