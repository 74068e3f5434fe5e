// The part the index modules share: the index files attached to each open table, kept up to date on
// every record write page by page. A change marks its file from its first write until the engine
// ends the message (ordinal 8), so that a file whose change was cut short, or which lacks records the
// table has, is made again from the table when it is next attached. File is a module's file type with:
//   SHORT Load(const char* path, const std::vector<TableField>& fields);   header, tags and a check
//                                     of every node, counting the entries (no nodes: headersOnly)
//   BOOL Holds(DWORD records) const;  every tag has one entry per record
//   SHORT Update(const std::vector<TableField>&, const BYTE* old, const BYTE* now, DWORD position);
//   void Clear();  void Add(const std::vector<TableField>&, const BYTE* record, DWORD position);
//   void Order();  SHORT Save();      every key again, written as a new file
//   std::string path;
//   static constexpr const char* kExtension;   given to a name that has none
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel.h"
#include "kernel/file.h"
#include "platform/components/kix3/changemark.h"
#include "platform/components/kix3/indexfilewrite.h"
#include "platform/components/kix3/keyexpr.h"
#include "platform/components/kix3/moduleentries.h"

inline constexpr DWORD kRecordsUnknown = 0xFFFFFFFF;

template <typename File>
class IndexModule {
 public:
  SHORT Attach(const IndexedTable* t, LPCSTR name) {
    Files& files = tables_[t->identity];
    if (files.fields.empty()) {
      SHORT status = ReadTableFields(t->dbf, &files.fields);
      if (status != 0) {
        tables_.erase(t->identity);
        return status;
      }
    }
    std::string path = Resolve(t, name);
    for (Held& h : files.list)
      if (Same(h.file->path, path)) return 0;
    Held h{std::make_unique<File>(), {}, {}, {}, FALSE};
    if (ResolveDosPath(path.c_str(), &h.system) != 0) h.system = path;
    IndexMarkState state = h.mark.TakeOver(h.system);
    SHORT status = h.file->Load(path.c_str(), files.fields);
    // A change cut short may have left nodes that do not read: the headers are enough to make it again.
    if (status == kEngineDamaged && state == kMarkLeftOver) {
      h.file = std::make_unique<File>();
      h.file->headersOnly = TRUE;
      status = h.file->Load(path.c_str(), files.fields);
      h.file->headersOnly = FALSE;
    }
    if (status == 0) status = Settle(t, files.fields, state, &h);
    if (status != 0) {
      if (files.list.empty()) tables_.erase(t->identity);
      return status;
    }
    h.stamp = StampSystemFile(h.system);
    files.list.push_back(std::move(h));
    return 0;
  }

  SHORT CloseAll(const IndexedTable* t) {
    auto it = tables_.find(t->identity);
    if (it == tables_.end()) return 0;
    Flush(it->second);
    tables_.erase(it);
    return 0;
  }

  SHORT Detach(const IndexedTable* t, LPCSTR name) {
    auto it = tables_.find(t->identity);
    if (it == tables_.end()) return 0;
    std::string path = Resolve(t, name);
    auto& list = it->second.list;
    for (size_t i = 0; i < list.size(); ++i)
      if (Same(list[i].file->path, path)) {
        if (!list[i].failed) list[i].mark.End();
        list.erase(list.begin() + static_cast<long>(i));
        if (list.empty()) tables_.erase(it);
        return 0;
      }
    return 0;
  }

  SHORT UpdateKeys(const IndexedTable* t, const BYTE* oldRecord, const BYTE* newRecord, DWORD position) {
    auto it = tables_.find(t->identity);
    if (it == tables_.end() || newRecord == nullptr) return 0;
    SHORT result = 0;
    for (Held& h : it->second.list) {
      // Another program may have written the file since: its header and tags are read again.
      if (!(StampSystemFile(h.system) == h.stamp)) {
        auto fresh = std::make_unique<File>();
        fresh->headersOnly = TRUE;
        if (fresh->Load(h.file->path.c_str(), it->second.fields) == 0) h.file = std::move(fresh);
      }
      SHORT status = h.mark.Begin(h.system);
      if (status == 0) status = h.file->Update(it->second.fields, oldRecord, newRecord, position);
      h.stamp = StampSystemFile(h.system);
      if (status != 0) {
        result = status;
        h.failed = TRUE;
      }
    }
    return result;
  }

  // Every key again from the table file, after its records were renumbered.
  SHORT Rebuild(const IndexedTable* t) {
    auto it = tables_.find(t->identity);
    if (it == tables_.end()) return 0;
    std::vector<File*> files;
    for (Held& h : it->second.list) files.push_back(h.file.get());
    SHORT status = MakeAgain(t, it->second.fields, files);
    for (Held& h : it->second.list) {
      if (status == 0) {
        h.mark.End();
        h.failed = FALSE;
      }
      h.stamp = StampSystemFile(h.system);
    }
    return status;
  }

  SHORT FlushTable(const IndexedTable* t) {
    auto it = tables_.find(t->identity);
    if (it != tables_.end()) Flush(it->second);
    return 0;
  }

 private:
  struct Held {
    std::unique_ptr<File> file;
    IndexFileStamp stamp;  // as the file stood when last read or written
    IndexChangeMark mark;  // set while a change of the file is under way
    std::string system;    // the file's name as the system has it
    BOOL failed = FALSE;   // a change was not written whole: the mark stays for the next open
  };
  struct Files {
    std::vector<TableField> fields;
    std::vector<Held> list;
  };

  // A file whose last change was cut short, or which lacks records of the table, is made again; one
  // that another program is changing right now is taken as it stands.
  static SHORT Settle(const IndexedTable* t, const std::vector<TableField>& fields, IndexMarkState state,
                      Held* h) {
    if (state == kMarkHeld) return 0;
    if (state == kMarkNone && (t->records == kRecordsUnknown || h->file->Holds(t->records))) return 0;
    SHORT status = MakeAgain(t, fields, {h->file.get()});
    if (status == 0) h->mark.End();
    return status;
  }

  static SHORT MakeAgain(const IndexedTable* t, const std::vector<TableField>& fields,
                         const std::vector<File*>& files) {
    BYTE head[12];
    if (_llseek(t->dbf, 0, FILE_BEGIN) != 0 || _lread(t->dbf, head, 12) != 12) return kEngineDamaged;
    DWORD count = t->records != kRecordsUnknown ? t->records : ReadLE32(head + 4);
    WORD headerLength = ReadLE16(head + 8);
    WORD length = ReadLE16(head + 10);
    std::vector<BYTE> record(length);
    for (File* f : files) f->Clear();
    for (DWORD p = 1; p <= count; ++p) {
      LONG at = static_cast<LONG>(headerLength + (p - 1) * length);
      if (_llseek(t->dbf, at, FILE_BEGIN) != at || _lread(t->dbf, record.data(), length) != length)
        return kEngineDamaged;
      for (File* f : files) f->Add(fields, record.data(), p);
    }
    SHORT result = 0;
    for (File* f : files) {
      f->Order();
      SHORT status = f->Save();
      f->Clear();
      // The new file's headers (its roots, its size) replace the old ones.
      const std::string path = f->path;
      f->headersOnly = TRUE;
      if (status == 0) status = f->Load(path.c_str(), fields);
      f->headersOnly = FALSE;
      if (status != 0) result = status;
    }
    return result;
  }

  // A name without a folder lies beside the table file; one without an extension gets the
  // module's own.
  static std::string Resolve(const IndexedTable* t, LPCSTR name) {
    std::string file = name;
    size_t base = file.find_last_of("\\/:");
    if (file.find('.', base == std::string::npos ? 0 : base + 1) == std::string::npos)
      file += File::kExtension;
    if (base != std::string::npos) return file;
    std::string path = t->path;
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? file : path.substr(0, cut + 1) + file;
  }
  static BOOL Same(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
  }
  // The changes of the message are complete, the table's records included.
  static void Flush(Files& files) {
    for (Held& h : files.list)
      if (!h.failed) h.mark.End();
  }

  std::map<const void*, Files> tables_;
};

// Takes the record's entry out from under its old key (from wherever it is when the old key does
// not find it) and puts the entry under its new key in place; less orders by key, then record.
template <typename Entry, typename Less>
void ReplaceInOrder(std::vector<Entry>* entries, const Entry* old, Entry now, Less less) {
  // A key that stays leaves the entries as they are, as the files' upkeep does.
  if (old != nullptr && !less(*old, now) && !less(now, *old)) return;
  if (old != nullptr) {
    auto it = std::lower_bound(entries->begin(), entries->end(), *old, less);
    if (it != entries->end() && !less(*old, *it)) {
      entries->erase(it);
    } else {
      DWORD record = old->record;
      entries->erase(std::remove_if(entries->begin(), entries->end(),
                                    [record](const Entry& e) { return e.record == record; }),
                     entries->end());
    }
  }
  // An append told twice keeps one entry.
  auto at = std::lower_bound(entries->begin(), entries->end(), now, less);
  if (old == nullptr && at != entries->end() && !less(now, *at)) return;
  entries->insert(at, std::move(now));
}

// The upkeep of files of several tags. Each tag has its entries (key and record) in order; key(tag,
// fields, record, &bytes) makes a tag's key of a raw record and compare(tag, a, b) orders two
// entries (by key, then record).
template <typename Tag, typename Key, typename Compare>
void ReplaceInTags(std::vector<Tag>* tags, const std::vector<TableField>& fields, const BYTE* old,
                   const BYTE* now, DWORD position, Key key, Compare compare) {
  for (Tag& tag : *tags) {
    using Entry = typename decltype(tag.entries)::value_type;
    auto less = [&tag, &compare](const Entry& a, const Entry& b) { return compare(tag, a, b) < 0; };
    Entry before{{}, position};
    if (old != nullptr) key(tag, fields, old, &before.key);
    Entry after{{}, position};
    key(tag, fields, now, &after.key);
    ReplaceInOrder(&tag.entries, old != nullptr ? &before : nullptr, std::move(after), less);
  }
}

template <typename Tag, typename Key>
void AddToTags(std::vector<Tag>* tags, const std::vector<TableField>& fields, const BYTE* record,
               DWORD position, Key key) {
  for (Tag& tag : *tags) {
    typename decltype(tag.entries)::value_type e{{}, position};
    key(tag, fields, record, &e.key);
    tag.entries.push_back(std::move(e));
  }
}

template <typename Tag, typename Compare>
void OrderTags(std::vector<Tag>* tags, Compare compare) {
  for (Tag& tag : *tags) {
    using Entry = typename decltype(tag.entries)::value_type;
    std::stable_sort(tag.entries.begin(), tag.entries.end(),
                     [&tag, &compare](const Entry& a, const Entry& b) { return compare(tag, a, b) < 0; });
  }
}

// A record's keys replaced tag by tag, in the file opened for the first tag whose key changes:
// key(tag, fields, record, &bytes) makes a tag's key; change(tag, file, its size, old key or null, new
// key) moves the entry in the tag's tree. 0 or the last failure.
template <typename Tag, typename Key, typename Change>
SHORT ReplaceTagKeys(const std::string& path, std::vector<Tag>* tags, const std::vector<TableField>& fields,
                     const BYTE* old, const BYTE* now, Key key, Change change) {
  HFILE f = HFILE_ERROR;
  DWORD size = 0;
  SHORT result = 0;
  for (Tag& tag : *tags) {
    std::vector<BYTE> before;
    std::vector<BYTE> after;
    key(tag, fields, now, &after);
    if (old != nullptr) {
      key(tag, fields, old, &before);
      if (before == after) continue;
    }
    if (f == HFILE_ERROR) {
      f = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_NONE);
      if (f == HFILE_ERROR) return kEngineWriteFailed;
      LONG end = _llseek(f, 0, FILE_END);
      size = end > 0 ? static_cast<DWORD>(end) : 0;
    }
    SHORT status = change(tag, f, size, old != nullptr ? &before : nullptr, after);
    if (status != 0) result = status;
  }
  if (f != HFILE_ERROR) _lclose(f);
  return result;
}

// The ordinal table of the module that keeps files of the type File.
template <typename File>
struct IndexModuleEntries {
  static IndexModule<File>& Get() {
    static IndexModule<File> module;
    return module;
  }
  static SHORT Attach(const IndexedTable* t, LPCSTR name) { return Get().Attach(t, name); }
  static SHORT Close(const IndexedTable* t) { return Get().CloseAll(t); }
  static SHORT Detach(const IndexedTable* t, LPCSTR name) { return Get().Detach(t, name); }
  static SHORT Update(const IndexedTable* t, const BYTE* o, const BYTE* n, DWORD p) {
    return Get().UpdateKeys(t, o, n, p);
  }
  static SHORT Rebuild(const IndexedTable* t) { return Get().Rebuild(t); }
  // The engine's table of open files is not needed: files are opened only while read or written.
  static SHORT Initialise(void*, WORD*, DWORD*, WORD*) { return 0; }
  static SHORT Flush(const IndexedTable* t) { return Get().FlushTable(t); }

  static void* ByOrdinal(WORD ordinal) { return OutsideModuleEntry<IndexModuleEntries>(ordinal); }
};
