// Menu trees in their stream form: every class read back identically, and bad streams refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "utils/docstream.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/menus/menuitems.h"

namespace {

std::vector<BYTE> WriteTree(const RMenuList& list) {
  MemoryStream* out = CreateMemoryStream();
  SetDocumentOutput(out);
  ArchiveStream stream;
  WriteMenuObject(&stream, &list);
  EXPECT_EQ(stream.status, 0);
  ClearDocumentOutput();
  std::vector<BYTE> bytes(GetMemoryStreamData(out), GetMemoryStreamData(out) + GetMemoryStreamSize(out));
  FreeMemoryStream(out);
  return bytes;
}

int ReadTree(const std::vector<BYTE>& bytes, std::unique_ptr<RMenuList>* list) {
  const BYTE none = 0;  // an empty vector may have no data pointer
  MemoryStream* in =
      CreateMemoryStreamFrom(bytes.empty() ? &none : bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(in);
  RMenuItem* item = nullptr;
  RMenuList* read = nullptr;
  const int status = ReadMenuObject(&item, &read);
  ClearDocumentInput();
  FreeMemoryStream(in);
  delete item;
  list->reset(read);
  return status;
}

// Every field of every class, as one line per item, nested lists indented.
void Describe(const RMenuList& list, std::string* out, int depth = 0) {
  *out += std::string(static_cast<std::size_t>(depth), ' ') + "list " + list.Name + "\n";
  for (int i = 0; i < list.GetCount(); ++i) {
    const RMenuItem* item = list.GetAt(i);
    *out += std::string(static_cast<std::size_t>(depth + 1), ' ') + std::to_string(item->GetTypeTag()) + " " +
            std::to_string(item->GetId()) + " " + item->Text;
    if (auto* c = dynamic_cast<const RMenuCommand*>(item)) *out += " key " + std::to_string(c->ShortcutKey);
    if (auto* m = dynamic_cast<const RMacroCommand*>(item))
      *out += " macro " + std::to_string(m->MacroNumber);
    if (auto* v = dynamic_cast<const RViewCommand*>(item)) *out += " view " + v->ViewName;
    if (auto* o = dynamic_cast<const ROwnerDrawCommand*>(item))
      *out += " value " + std::to_string(o->Value) + " break " + std::to_string(o->MenuBreak);
    *out += "\n";
    if (auto* s = dynamic_cast<const RSubMenu*>(item)) {
      if (s->SubMenu)
        Describe(*s->SubMenu, out, depth + 2);
      else
        *out += std::string(static_cast<std::size_t>(depth + 2), ' ') + "no list\n";
    }
  }
}

RMenuList SampleTree() {
  RMenuList inner;
  inner.Name = "inner";
  inner.AddTail(new RMacroCommand("Tidy", 116, 3));
  inner.AddTail(new RMacroCommand("", 0, -1));
  inner.AddTail(new ROwnerDrawCommand(4801, 0x00FF8040, 1));
  RMenuList bar;
  bar.Name = std::string(300, 'N');  // a name beyond 254 characters takes the long form
  bar.AddTail(new RMenuItem("plain", 0x00070000 | 12));
  bar.AddTail(new RMenuCommand("&Open...\tCtrl+O", 1002, 0));
  bar.AddTail(new RMenuSeparator());
  bar.AddTail(new RViewCommand("Orders", "Orders form"));
  bar.AddTail(new RSubMenu("&Run Macro", &inner, 851));
  bar.AddTail(new RSubMenu("empty", nullptr, 858));
  return bar;
}

TEST(MenuStream, EveryClassReadsBackIdentically) {
  RMenuList bar = SampleTree();
  const std::vector<BYTE> bytes = WriteTree(bar);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(ReadLE16(bytes.data()), 513);
  std::unique_ptr<RMenuList> back;
  ASSERT_EQ(ReadTree(bytes, &back), 0);
  ASSERT_NE(back, nullptr);
  std::string expected, actual;
  Describe(bar, &expected);
  Describe(*back, &actual);
  EXPECT_EQ(actual, expected);
  EXPECT_NE(actual.find("macro -1"), std::string::npos);
  EXPECT_NE(actual.find("5703 Tidy key 116 macro 3"), std::string::npos);
  EXPECT_EQ(WriteTree(*back), bytes);
}

TEST(MenuStream, MacroNumberIsStoredSignExtended) {
  RMenuList list;
  list.AddTail(new RMacroCommand("m", 0, -1));
  const std::vector<BYTE> bytes = WriteTree(list);
  // tag, count, name, then the item: tag, id, text "m", key, and the number's four bytes.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(ReadLE32(bytes.data() + bytes.size() - 4), 0xFFFFFFFFu);
}

TEST(MenuStream, TruncatedAndCorruptStreamsAreRefused) {
  const std::vector<BYTE> bytes = WriteTree(SampleTree());
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    std::unique_ptr<RMenuList> back;
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_NE(ReadTree(cut, &back), 0) << size;
    EXPECT_EQ(back, nullptr);
  }
  std::vector<BYTE> badTag = bytes;
  WriteLE16(badTag.data(), 600);
  std::unique_ptr<RMenuList> back;
  EXPECT_EQ(ReadTree(badTag, &back), -4);
  // Sub-menus nested far too deep end in an error, not a crash.
  std::vector<BYTE> deep;
  for (int i = 0; i < 10000; ++i) {
    const BYTE level[] = {0x01, 0x02, 1, 0, 0, 0, 0, 0x02, 0x02, 0, 0, 0, 0, 0};  // list of one sub-menu
    deep.insert(deep.end(), level, level + sizeof level);
  }
  EXPECT_EQ(ReadTree(deep, &back), -4);
}

}  // namespace
