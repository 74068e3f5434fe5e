// The menu trees the frame shows: one list class and the item classes, each turned into a Windows
// menu only when it is shown.
#pragma once

#include <string>
#include <vector>

#include "classlib/object.h"
#include "user.h"
#include "utils/docstream.h"
#include "winmgr/program/command_ids.h"
#include "wintypes.h"

class RMenuList;

// The type tags of the items' records in the stream form.
enum MenuStreamTag : WORD {
  kTagList = 513,
  kTagSubMenu = 514,
  kTagItem = 515,
  kTagSeparator = 516,
  kTagCommand = 517,  // this tag and those after it carry a shortcut key
  kTagMacro = 518,
  kTagView = 519,
  kTagOwnerDraw = 520,
};
// The read status of a stream record whose tag is no menu item.
inline constexpr int kBadMenuTag = -4;

// Items come from one pool of fixed blocks (the size of the largest item class) with room for this
// many made at the start; beyond them it grows.
inline constexpr int kMenuItemPoolSize = 800;

struct MenuItemPoolStats {
  int live;      // items now allocated
  int reserved;  // blocks the pool holds (live or free)
};
MenuItemPoolStats GetMenuItemPoolStats();

class RMenuItem : public CObject {
  DECLARE_DYNAMIC(RMenuItem)
 public:
  RMenuItem(std::string text, DWORD id) : Text(std::move(text)), Id(id) {}
  RMenuItem(const RMenuItem& other) : CObject(), Text(other.Text), Id(other.Id) {}
  RMenuItem& operator=(const RMenuItem&) = delete;
  ~RMenuItem() override = default;

  // From the item pool; null (and no constructor run) when no block can be had.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  virtual WORD GetTypeTag() const { return kTagItem; }
  // The record of the stream form, without the type tag.
  virtual void Write(ArchiveStream* stream) const;
  virtual RMenuItem* Clone() const { return new RMenuItem(*this); }
  virtual int UpdatePopup(HMENU) { return 0; }
  virtual void UpdateItemState(HMENU menu, UINT position);
  virtual BOOL IsEnabled() const { return 0; }
  virtual BOOL IsChecked() const { return 0; }
  virtual BOOL AppendToMenu(HMENU menu);
  virtual void ForgetMenuHandle() {}
  DWORD GetId() const { return Id; }
  WORD CommandId() const { return LOWORD(Id); }
  WORD ExtraWord() const { return HIWORD(Id); }

  std::string Text;
  DWORD Id;
};

class RMenuSeparator : public RMenuItem {
  DECLARE_DYNAMIC(RMenuSeparator)
 public:
  RMenuSeparator() : RMenuItem("", IDM_SEPARATOR) {}
  WORD GetTypeTag() const override { return kTagSeparator; }
  RMenuItem* Clone() const override { return new RMenuSeparator(*this); }
  BOOL IsEnabled() const override { return 1; }
  BOOL AppendToMenu(HMENU menu) override;
};

// What the texts of the rewritten built-in commands depend on.
struct CommandTextTerms {
  bool embeddedServer = false;   // running as an embedded OLE server
  std::string containerName;     // the container document's name then
  WORD mode = 0;                 // the current view state's mode word
  WORD viewKind = 0;             // the current view's kind (0: no view)
  bool viewRecord = false;       // a current view record exists
  bool designSelection = false;  // in design: a selection or a selected panel
  bool focusedObject = false;
  WORD focusedCopyAnswer = 0;  // a sheet's focused object's answer to message 92 with 0x4000
};
// The text a command with this id shows now; `text` for ids that are never rewritten.
std::string RewriteCommandText(WORD id, const std::string& text, const CommandTextTerms& terms);
// The terms as they stand for the frame's current view.
CommandTextTerms CurrentCommandTextTerms();

class RMenuCommand : public RMenuItem {
  DECLARE_DYNAMIC(RMenuCommand)
 public:
  RMenuCommand(std::string text, DWORD id, WORD shortcutKey)
      : RMenuItem(std::move(text), id), ShortcutKey(shortcutKey) {}
  WORD GetTypeTag() const override { return kTagCommand; }
  void Write(ArchiveStream* stream) const override;
  RMenuItem* Clone() const override { return new RMenuCommand(*this); }
  BOOL IsEnabled() const override;
  BOOL IsChecked() const override;
  BOOL AppendToMenu(HMENU menu) override;

  WORD ShortcutKey;
};

class RMacroCommand : public RMenuCommand {
  DECLARE_DYNAMIC(RMacroCommand)
 public:
  RMacroCommand(std::string text, WORD shortcutKey, SHORT macroNumber);
  WORD GetTypeTag() const override { return kTagMacro; }
  void Write(ArchiveStream* stream) const override;
  RMenuItem* Clone() const override { return new RMacroCommand(*this); }
  BOOL IsEnabled() const override;
  BOOL AppendToMenu(HMENU menu) override;

  SHORT MacroNumber;
};

class RViewCommand : public RMenuCommand {
  DECLARE_DYNAMIC(RViewCommand)
 public:
  RViewCommand(std::string text, std::string viewName);
  WORD GetTypeTag() const override { return kTagView; }
  void Write(ArchiveStream* stream) const override;
  RMenuItem* Clone() const override { return new RViewCommand(*this); }
  BOOL IsEnabled() const override { return 1; }
  BOOL IsChecked() const override { return 0; }
  BOOL AppendToMenu(HMENU menu) override;

  std::string ViewName;
};

class ROwnerDrawCommand : public RMenuCommand {
  DECLARE_DYNAMIC(ROwnerDrawCommand)
 public:
  ROwnerDrawCommand(DWORD id, DWORD value, WORD menuBreak)
      : RMenuCommand("", id, 0), Value(value), MenuBreak(menuBreak) {}
  WORD GetTypeTag() const override { return kTagOwnerDraw; }
  void Write(ArchiveStream* stream) const override;
  RMenuItem* Clone() const override { return new ROwnerDrawCommand(*this); }
  BOOL IsChecked() const override { return 0; }
  BOOL AppendToMenu(HMENU menu) override;

  DWORD Value;
  WORD MenuBreak;
};

class RSubMenu : public RMenuItem {
  DECLARE_DYNAMIC(RSubMenu)
 public:
  // Keeps a copy of subList (null stays null); the given list remains the caller's.
  RSubMenu(std::string text, const RMenuList* subList, DWORD id);
  RSubMenu(const RSubMenu& other);
  ~RSubMenu() override;
  WORD GetTypeTag() const override { return kTagSubMenu; }
  void Write(ArchiveStream* stream) const override;
  RMenuItem* Clone() const override { return new RSubMenu(*this); }
  int UpdatePopup(HMENU menu) override;
  void UpdateItemState(HMENU menu, UINT position) override;
  BOOL IsEnabled() const override;
  BOOL AppendToMenu(HMENU menu) override;
  void ForgetMenuHandle() override;

  RMenuList* SubMenu = nullptr;
};

class RMenuList : public CObject {
  DECLARE_DYNAMIC(RMenuList)
 public:
  // From the general heap; null (and no constructor run) when it has no room.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  RMenuList() = default;
  RMenuList(const RMenuList& other) : CObject() { Assign(other); }
  RMenuList& operator=(const RMenuList&) = delete;
  ~RMenuList() override;

  WORD GetTypeTag() const { return kTagList; }
  void Write(ArchiveStream* stream) const;
  // Takes ownership; a null item (failed allocation) is dropped.
  void AddTail(RMenuItem* item);
  void RemoveAll();
  int GetCount() const { return static_cast<int>(m_items.size()); }
  RMenuItem* GetAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
  void Assign(const RMenuList& other);
  // Builds a new Windows menu (a bar when menuBar is nonzero) after destroying the one held.
  HMENU BuildMenu(BOOL menuBar);
  void DestroyMenuHandle();
  // Clears the handles of this list and the lists below without destroying them (a parent menu
  // destroys its pop-ups itself).
  void ForgetMenuHandles();
  // Refreshes the items of `menu` when this tree built it: 1 when found.
  int UpdatePopup(HMENU menu);

  std::string Name;
  HMENU MenuHandle = nullptr;

 private:
  std::vector<RMenuItem*> m_items;
};

// Stream form: each object as its 16-bit type tag and its record (tag 0 alone for none).
void WriteMenuObject(ArchiveStream* stream, const RMenuItem* item);
void WriteMenuObject(ArchiveStream* stream, const RMenuList* list);
// Reads one tagged menu object from the current document input: an item or a list (the other
// answer null). 0, or the failing read's status (kBadMenuTag for a tag that is no menu object).
int ReadMenuObject(RMenuItem** item, RMenuList** list);
// Reads a list's record (no type tag before it) from the current document input: 0 with the new
// list, or the failing read's status.
int ReadMenuListRecord(RMenuList** list);
// Registers the menu classes' readers and writers with the object stream (their objects travel as
// CObject pointers).
void RegisterMenuStreamClasses();
