// The stream form of menu trees: one record per item under its type tag (MenuStreamTag).
#include <memory>

#include "utils/status.h"
#include "winmgr/menus/menuitems.h"

namespace {
// Menus nest a few levels; a stream nesting deeper is corrupt (and must not exhaust the stack).
constexpr int kMaxDepth = 32;
int g_depth = 0;

int ReadWord(WORD* value) {
  BYTE bytes[2];
  DWORD count = 2;
  const int status = ReadStreamBytes(bytes, &count);
  if (status == 0) *value = ReadLE16(bytes);
  return status;
}

int ReadLong(DWORD* value) {
  return ReadStreamLong(value);
}

// A length byte, or 255 and a 16-bit length, then the characters.
int ReadText(std::string* text) {
  BYTE first = 0;
  DWORD count = 1;
  int status = ReadStreamBytes(&first, &count);
  if (status) return status;
  WORD length = first;
  if (first == 255 && (status = ReadWord(&length)) != 0) return status;
  text->assign(length, '\0');
  count = length;
  return length ? ReadStreamBytes(text->data(), &count) : 0;
}

struct ItemPart {
  DWORD id = 0;
  std::string text;
  WORD key = 0;
};

int ReadItemPart(ItemPart* part, bool withKey) {
  int status = ReadLong(&part->id);
  if (!status) status = ReadText(&part->text);
  if (!status && withKey) status = ReadWord(&part->key);
  return status;
}

int ReadList(RMenuList** result) {
  DWORD count = 0;
  auto list = std::make_unique<RMenuList>();
  if (!list) return kOutOfMemory;
  int status = ReadLong(&count);
  if (!status) status = ReadText(&list->Name);
  for (DWORD i = 0; !status && i < count; ++i) {
    RMenuItem* item = nullptr;
    RMenuList* stray = nullptr;
    status = ReadMenuObject(&item, &stray);
    delete stray;
    if (!status && stray) status = kBadMenuTag;
    list->AddTail(item);
  }
  if (status) return status;
  *result = list.release();
  return 0;
}

int ReadItem(WORD tag, RMenuItem** result) {
  ItemPart part;
  const bool withKey = tag >= kTagCommand;
  int status = ReadItemPart(&part, withKey);
  if (status) return status;
  std::unique_ptr<RMenuItem> item;
  switch (tag) {
    case kTagItem:
      item = std::make_unique<RMenuItem>(part.text, part.id);
      break;
    case kTagSeparator: {
      auto separator = std::make_unique<RMenuSeparator>();
      if (!separator) return kOutOfMemory;
      separator->Text = part.text;
      separator->Id = part.id;
      item = std::move(separator);
      break;
    }
    case kTagCommand:
      item = std::make_unique<RMenuCommand>(part.text, part.id, part.key);
      break;
    case kTagMacro: {
      DWORD number = 0;
      if ((status = ReadLong(&number)) != 0) return status;
      auto macro = std::make_unique<RMacroCommand>(part.text, part.key, static_cast<SHORT>(LOWORD(number)));
      if (!macro) return kOutOfMemory;
      macro->Id = part.id;
      item = std::move(macro);
      break;
    }
    case kTagView: {
      std::string viewName;
      if ((status = ReadText(&viewName)) != 0) return status;
      auto view = std::make_unique<RViewCommand>(part.text, viewName);
      if (!view) return kOutOfMemory;
      view->Text = part.text;
      view->Id = part.id;
      view->ShortcutKey = part.key;
      item = std::move(view);
      break;
    }
    case kTagOwnerDraw: {
      DWORD value = 0;
      WORD menuBreak = 0;
      if ((status = ReadLong(&value)) != 0 || (status = ReadWord(&menuBreak)) != 0) return status;
      auto drawn = std::make_unique<ROwnerDrawCommand>(part.id, value, menuBreak);
      if (!drawn) return kOutOfMemory;
      drawn->Text = part.text;
      drawn->ShortcutKey = part.key;
      item = std::move(drawn);
      break;
    }
    case kTagSubMenu: {
      RMenuItem* strayItem = nullptr;
      RMenuList* subList = nullptr;
      if ((status = ReadMenuObject(&strayItem, &subList)) != 0) return status;
      if (strayItem) {
        delete strayItem;
        return kBadMenuTag;
      }
      auto sub = std::make_unique<RSubMenu>(part.text, nullptr, part.id);
      if (!sub) {
        delete subList;
        return kOutOfMemory;
      }
      sub->SubMenu = subList;
      item = std::move(sub);
      break;
    }
    default:
      return kBadMenuTag;
  }
  if (!item) return kOutOfMemory;
  *result = item.release();
  return 0;
}
}  // namespace

void RMenuItem::Write(ArchiveStream* stream) const {
  StreamWriteLong(stream, Id);
  StreamWriteString(stream, Text.c_str());
}

void RMenuCommand::Write(ArchiveStream* stream) const {
  RMenuItem::Write(stream);
  StreamWriteWord(stream, ShortcutKey);
}

void RMacroCommand::Write(ArchiveStream* stream) const {
  RMenuCommand::Write(stream);
  StreamWriteLong(stream, static_cast<DWORD>(static_cast<LONG>(MacroNumber)));
}

void RViewCommand::Write(ArchiveStream* stream) const {
  RMenuCommand::Write(stream);
  StreamWriteString(stream, ViewName.c_str());
}

void ROwnerDrawCommand::Write(ArchiveStream* stream) const {
  RMenuCommand::Write(stream);
  StreamWriteLong(stream, Value);
  StreamWriteWord(stream, MenuBreak);
}

void RSubMenu::Write(ArchiveStream* stream) const {
  RMenuItem::Write(stream);
  WriteMenuObject(stream, SubMenu);
}

void RMenuList::Write(ArchiveStream* stream) const {
  StreamWriteLong(stream, static_cast<DWORD>(m_items.size()));
  StreamWriteString(stream, Name.c_str());
  for (const RMenuItem* item : m_items) WriteMenuObject(stream, item);
}

void WriteMenuObject(ArchiveStream* stream, const RMenuItem* item) {
  StreamWriteWord(stream, item ? item->GetTypeTag() : 0);
  if (item) item->Write(stream);
}

void WriteMenuObject(ArchiveStream* stream, const RMenuList* list) {
  StreamWriteWord(stream, list ? list->GetTypeTag() : 0);
  if (list) list->Write(stream);
}

int ReadMenuListRecord(RMenuList** list) {
  *list = nullptr;
  return ReadList(list);
}

int ReadMenuObject(RMenuItem** item, RMenuList** list) {
  *item = nullptr;
  *list = nullptr;
  WORD tag = 0;
  if (const int status = ReadWord(&tag)) return status;
  if (tag == 0) return 0;
  if (g_depth >= kMaxDepth) return kBadMenuTag;
  ++g_depth;
  int status = kBadMenuTag;
  if (tag == kTagList)
    status = ReadList(list);
  else if (tag >= kTagSubMenu && tag <= kTagOwnerDraw)
    status = ReadItem(tag, item);
  --g_depth;
  return status;
}

namespace {

void* ReadTaggedMenuObject(WORD tag, DocumentInput* input) {
  if (input->status != 0) return nullptr;
  RMenuItem* item = nullptr;
  RMenuList* list = nullptr;
  const int status = tag == kTagList ? ReadList(&list) : ReadItem(tag, &item);
  if (status != 0) {
    input->status = status;
    return nullptr;
  }
  return list ? static_cast<CObject*>(list) : static_cast<CObject*>(item);
}

void WriteTaggedMenuObject(const void* object, WORD, ArchiveStream* stream) {
  const auto* base = static_cast<const CObject*>(object);
  if (const auto* list = dynamic_cast<const RMenuList*>(base))
    list->Write(stream);
  else if (const auto* item = dynamic_cast<const RMenuItem*>(base))
    item->Write(stream);
}

}  // namespace

void RegisterMenuStreamClasses() {
  for (WORD tag = kTagList; tag <= kTagOwnerDraw; ++tag)
    RegisterTaggedObjectClass(tag, &ReadTaggedMenuObject, &WriteTaggedMenuObject);
}
