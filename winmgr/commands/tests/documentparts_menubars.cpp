// A document's custom menu bars in its file: one named-object block per bar the user made, none for
// the built-in ones, read back item by item; cut blocks answer a status. The menu classes also travel
// through the object stream under their tags.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentdata.h"
#include "utils/docstream.h"
#include "utils/message.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/menuitems.h"

namespace {

// Gives the low byte first: 0x1234 becomes the bytes 34 12, the order in which the block headers
// below are compared and built.
std::string Le16(WORD v) {
  // The braces matter: they make a string of these two characters, while parentheses would take
  // the first value as a repeat count for the second.
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Low word first, each word through Le16, so 5 becomes 05 00 00 00.
std::string Le32(DWORD v) {
  return Le16(static_cast<WORD>(v & 0xFFFF)) + Le16(static_cast<WORD>(v >> 16));
}

// Builds a fresh bar with five top-level items of different classes, so one round trip covers
// plain items, commands, a nested list and a submenu without a list. Since each call gives equal
// content, tests compare what was read with a second call. The bar is used after the local tools
// list is gone, so the submenu must not depend on that list staying alive.
std::unique_ptr<RMenuList> CustomBar(const std::string& name) {
  RMenuList tools;
  tools.AddTail(new RMacroCommand("Tidy", 116, -3));
  tools.AddTail(new RMenuSeparator());
  tools.AddTail(new ROwnerDrawCommand(4801, 0x00FF8040, 1));
  auto bar = std::make_unique<RMenuList>();
  bar->Name = name;
  bar->AddTail(new RMenuCommand("&Open...\tCtrl+O", 1002, 0x4F));
  bar->AddTail(new RViewCommand("Orders", "Orders form"));
  bar->AddTail(new RSubMenu("&Tools", &tools, 851));
  bar->AddTail(new RSubMenu("empty", nullptr, 858));
  bar->AddTail(new RMenuItem("plain", 0x00070000 | 12));
  return bar;
}

// Recurses into submenus. A failed ASSERT leaves only the current call, so a mismatch inside a
// submenu is recorded and the outer list is still compared to its end.
void ExpectSameList(const RMenuList& read, const RMenuList& written) {
  EXPECT_EQ(read.Name, written.Name);
  // Must stop here on a difference, because the loop uses one index for both lists.
  ASSERT_EQ(read.GetCount(), written.GetCount());
  for (int i = 0; i < read.GetCount(); ++i) {
    SCOPED_TRACE(i);
    const RMenuItem* a = read.GetAt(i);
    const RMenuItem* b = written.GetAt(i);
    EXPECT_EQ(a->GetTypeTag(), b->GetTypeTag());
    EXPECT_EQ(a->GetId(), b->GetId());
    EXPECT_EQ(a->Text, b->Text);
    // The written item decides which fields are compared. These are separate ifs rather than an
    // else chain, so an item that matches several classes by inheritance gets the checks of each.
    if (auto* c = dynamic_cast<const RMenuCommand*>(b)) {
      EXPECT_EQ(dynamic_cast<const RMenuCommand*>(a)->ShortcutKey, c->ShortcutKey);
    }
    if (auto* m = dynamic_cast<const RMacroCommand*>(b)) {
      EXPECT_EQ(dynamic_cast<const RMacroCommand*>(a)->MacroNumber, m->MacroNumber);
    }
    if (auto* v = dynamic_cast<const RViewCommand*>(b)) {
      EXPECT_EQ(dynamic_cast<const RViewCommand*>(a)->ViewName, v->ViewName);
    }
    if (auto* o = dynamic_cast<const ROwnerDrawCommand*>(b)) {
      EXPECT_EQ(dynamic_cast<const ROwnerDrawCommand*>(a)->Value, o->Value);
      EXPECT_EQ(dynamic_cast<const ROwnerDrawCommand*>(a)->MenuBreak, o->MenuBreak);
    }
    if (auto* s = dynamic_cast<const RSubMenu*>(b)) {
      const RMenuList* sub = dynamic_cast<const RSubMenu*>(a)->SubMenu;
      // A submenu without a list must come back without one, not with an empty list. Once both
      // sides agree, testing sub alone is enough before both are dereferenced.
      ASSERT_EQ(sub == nullptr, s->SubMenu == nullptr);
      if (sub) ExpectSameList(*sub, *s->SubMenu);
    }
  }
}

// Writes from m_document and reads into m_read, so a bar found in m_read can only have come from
// the blocks. SetUp creates menus for m_document alone; m_read starts zeroed and gets its menus
// from reading.
class MenuBarBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallWindowDocumentParts();
    ResetShownMessages();
    ASSERT_EQ(GetDocumentParts().CreateCustomMenus(&m_document, &m_document.menus), 0);
    ASSERT_NE(m_document.menus, nullptr);
  }
  void TearDown() override {
    // Both deletions go through the installed parts, so they have to come before
    // SetDocumentParts(nullptr).
    GetDocumentParts().DeleteCustomMenus(&m_document);
    GetDocumentParts().DeleteCustomMenus(&m_read);
    SetDocumentParts(nullptr);
    ResetShownMessages();
  }

  // The document's blocks as written.
  std::string WriteBlocks() {
    MemoryStream* out = CreateMemoryStream();
    SetDocumentOutput(out);
    EXPECT_EQ(GetDocumentParts().WriteMenuBarBlocks(&m_document), 0);
    EXPECT_EQ(CheckStreamBlockFull(), 0);
    ClearDocumentOutput();
    // Copied with an explicit size, since the bytes contain zeros that would end a C string, and
    // before the stream that owns them is freed.
    std::string bytes(reinterpret_cast<const char*>(GetMemoryStreamData(out)), GetMemoryStreamSize(out));
    FreeMemoryStream(out);
    return bytes;
  }

  // Reads the blocks into m_read: the statuses of the block readers, joined; -100 for a block of
  // another tag.
  int ReadBlocks(const std::string& bytes, int* blocks) {
    MemoryStream* in = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
    SetDocumentInput(in);
    int status = 0;
    *blocks = 0;
    // Ends on a header status, on tag 0, on a foreign tag or on the first block that fails to
    // read. A clean end is tag 0 with status 0, which is what the caller gets back.
    for (;;) {
      DWORD payload = 0;
      // Reset on each pass, so a tag from the previous block cannot be mistaken for a new one.
      WORD tag = 0;
      if ((status = ReadBlockHeader(&payload, &tag)) != 0 || tag == 0) break;
      // Counted before the block is read, so a refused block is included.
      ++*blocks;
      if (tag != kBlockNamedObject) {
        status = -100;
        break;
      }
      if ((status = GetDocumentParts().ReadMenuBarBlock(&m_read)) != 0) break;
    }
    ClearDocumentInput();
    FreeMemoryStream(in);
    return status;
  }

  DocumentData m_document{};
  DocumentData m_read{};
};

TEST_F(MenuBarBlocks, ANewDocumentHasTheDefaultBarAndWritesNoBlock) {
  const RMenuList* standard = m_document.menus->map.Lookup(kDefaultMenuName);
  ASSERT_NE(standard, nullptr);
  EXPECT_GT(standard->GetCount(), 0);
  EXPECT_TRUE(GetDocumentParts().HasMenuBar(&m_document, kDefaultMenuName));
  EXPECT_FALSE(GetDocumentParts().HasMenuBar(&m_document, "Mine"));
  auto shortBar = std::make_unique<RMenuList>();
  shortBar->Name = kShortMenuName;
  // Puts a bar under the other built-in name beside the default one, so the empty output below
  // covers both names.
  m_document.menus->map.lists[kShortMenuName] = std::move(shortBar);
  EXPECT_EQ(WriteBlocks(), "");
}

TEST_F(MenuBarBlocks, ACustomBarIsOneBlockOfItsRecordAndReadsBackItemByItem) {
  m_document.menus->map.lists["Mine"] = CustomBar("Mine");
  const std::string bytes = WriteBlocks();
  ASSERT_GT(bytes.size(), 10u);
  // The header is a 4-byte size that includes the header itself, then a 2-byte tag. The payload
  // opens with the item count: 5 for the top-level items, leaving out the three inside Tools.
  EXPECT_EQ(bytes.substr(0, 10), Le32(static_cast<DWORD>(bytes.size())) + Le16(kBlockNamedObject) + Le32(5));
  int blocks = 0;
  ASSERT_EQ(ReadBlocks(bytes, &blocks), 0);
  EXPECT_EQ(blocks, 1);
  ASSERT_TRUE(GetDocumentParts().HasMenuBar(&m_read, "Mine"));
  ExpectSameList(*m_read.menus->map.Lookup("Mine"), *CustomBar("Mine"));
}

// Checks the number of blocks and both names, but not the order in which the bars are written.
TEST_F(MenuBarBlocks, EveryCustomBarHasItsBlock) {
  m_document.menus->map.lists["First"] = CustomBar("First");
  m_document.menus->map.lists["Second"] = CustomBar("Second");
  int blocks = 0;
  ASSERT_EQ(ReadBlocks(WriteBlocks(), &blocks), 0);
  EXPECT_EQ(blocks, 2);
  EXPECT_TRUE(GetDocumentParts().HasMenuBar(&m_read, "First"));
  EXPECT_TRUE(GetDocumentParts().HasMenuBar(&m_read, "Second"));
}

TEST_F(MenuBarBlocks, ACutBlockIsAStatusAndNoBar) {
  m_document.menus->map.lists["Mine"] = CustomBar("Mine");
  // Drops the 6 header bytes, 4 of size and 2 of tag, leaving the record alone.
  const std::string payload = WriteBlocks().substr(6);
  for (std::size_t length = 0; length < payload.size(); ++length) {
    SCOPED_TRACE(length);
    // Each prefix gets a header with its own true size, so the block is well formed and only the
    // record inside ends early. Length 0 gives a block of size 6 with no payload.
    const std::string block =
        Le32(static_cast<DWORD>(6 + length)) + Le16(kBlockNamedObject) + payload.substr(0, length);
    int blocks = 0;
    EXPECT_NE(ReadBlocks(block, &blocks), 0);
    // m_read is shared by all rounds, so a partial bar left by one cut would also fail the later
    // ones.
    EXPECT_FALSE(GetDocumentParts().HasMenuBar(&m_read, "Mine"));
  }
}

TEST_F(MenuBarBlocks, AnItemWhereTheBarsItemsMustBeIsRefused) {
  RMenuItem item("stray", 5);
  MemoryStream* out = CreateMemoryStream();
  SetDocumentOutput(out);
  ArchiveStream archive;
  // Writes a record by hand in the reader's order: item count, bar name, items. The single item is
  // a whole menu list, an object with a valid tag of the wrong kind, so the refusal concerns the
  // kind and not a damaged stream.
  StreamWriteLong(&archive, 1);
  StreamWriteString(&archive, "Bad");
  WriteMenuObject(&archive, CustomBar("inner").get());
  ClearDocumentOutput();
  const std::string payload(reinterpret_cast<const char*>(GetMemoryStreamData(out)),
                            GetMemoryStreamSize(out));
  FreeMemoryStream(out);
  int blocks = 0;
  EXPECT_EQ(
      ReadBlocks(Le32(static_cast<DWORD>(6 + payload.size())) + Le16(kBlockNamedObject) + payload, &blocks),
      kBadMenuTag);
  EXPECT_FALSE(GetDocumentParts().HasMenuBar(&m_read, "Bad"));
}

TEST_F(MenuBarBlocks, MenuObjectsTravelThroughTheObjectStreamUnderTheirTags) {
  const std::unique_ptr<RMenuList> bar = CustomBar("Mine");
  MemoryStream* out = CreateMemoryStream();
  SetDocumentOutput(out);
  ArchiveStream archive;
  WriteTaggedObject(static_cast<const CObject*>(bar.get()), kTagList, &archive);
  // Index 2 is the Tools submenu, the one that carries a nested list.
  WriteTaggedObject(static_cast<const CObject*>(bar->GetAt(2)), kTagSubMenu, &archive);
  ClearDocumentOutput();
  const std::string bytes(reinterpret_cast<const char*>(GetMemoryStreamData(out)), GetMemoryStreamSize(out));
  FreeMemoryStream(out);

  MemoryStream* in = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(in);
  DocumentInput input;
  WORD tag = 0;
  // The objects must be read in the order written. Each belongs to the caller, and the unique_ptr
  // deletes it through CObject even when a later assertion ends the test.
  std::unique_ptr<CObject> list(static_cast<CObject*>(ReadTaggedObject(&input, &tag)));
  EXPECT_EQ(tag, kTagList);
  std::unique_ptr<CObject> sub(static_cast<CObject*>(ReadTaggedObject(&input, &tag)));
  EXPECT_EQ(tag, kTagSubMenu);
  EXPECT_EQ(input.status, 0);
  ClearDocumentInput();
  FreeMemoryStream(in);
  ASSERT_NE(dynamic_cast<RMenuList*>(list.get()), nullptr);
  ExpectSameList(*dynamic_cast<RMenuList*>(list.get()), *bar);
  auto* read = dynamic_cast<RSubMenu*>(sub.get());
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->SubMenu, nullptr);
  ExpectSameList(*read->SubMenu, *dynamic_cast<const RSubMenu*>(bar->GetAt(2))->SubMenu);
}

}  // namespace
