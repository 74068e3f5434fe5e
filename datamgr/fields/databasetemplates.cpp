/*
 * Turns the packed template resource into a linked list and a chosen template into the fields of a
 * table. LoadDatabaseTemplates must come first; its resource stays loaded with the list until
 * FreeDatabaseTemplates releases both. AddTemplateFields then walks one entry's field data,
 * decoding each field with ReadTemplateField and passing the usable ones to AddFieldToTable.
 */
#include "datamgr/fields/databasetemplates.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/fieldlists.h"
#include "kernel.h"
#include "utils/databasetemplates_ids.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

// The value type of a type name id, -1 for another id.
int TypeOfName(WORD id) {
  switch (id) {
    case kTypeNameNumeric:
      return 0;
    case kTypeNameText:
      return 1;
    case kTypeNameDate:
      return 2;
    case kTypeNameTime:
      return 3;
    case kTypeNameMemo:
      return 4;
    case kTypeNameBoolean:
      return 5;
    case kTypeNamePicture:
      return 6;
    default:
      return -1;
  }
}

void ReportMissingResource() {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(IDS_INTERNAL_ERROR_RESOURCES);
  info.messageId = IDS_INTERNAL_ERROR_RESOURCES;
  ReportError(&info);
}

// The next field of a template's field data as a new field (name, type, length, decimals, the
// new-field mark); *usable is false for a field without a name or of a type the templates do not use.
const BYTE* ReadTemplateField(const BYTE* at, const BYTE* end, FieldDescriptor* f, bool* usable) {
  std::memset(f, 0, sizeof *f);
  const BYTE* p = SkipText(at, end);
  // The distance p - at counts the name's ending zero: "City" gives 5, so 4 characters are copied.
  // A longer name is cut to kFieldNameRoom - 1, and the memset above supplies its zero.
  const size_t nameLength = std::min<size_t>(static_cast<size_t>(p - at), kFieldNameRoom) - 1;
  std::memcpy(f->name, at, nameLength);
  WORD words[3] = {};
  // Words past the third are read but dropped, so that p still ends up behind the zero word, at
  // the next field's name. A field with only a type word keeps length and decimals 0.
  for (int i = 0; end - p >= 2;) {
    const WORD word = ReadLE16(p);
    p += 2;
    if (word == 0) break;
    if (i < 3) words[i++] = word;
  }
  const int type = TypeOfName(words[0]);
  *usable = f->name[0] && type >= 0;
  f->type = static_cast<WORD>(type < 0 ? 0 : type);
  f->length = words[1];
  f->decimals = type == 0 ? words[2] : kNoDecimals;
  f->marks = kMarkNewField;
  return p;
}

}  // namespace

int LoadDatabaseTemplates(HGLOBAL* resource, DatabaseTemplate** list) {
  *resource = nullptr;
  *list = nullptr;
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_DATABASE_TEMPLATES), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) {
    ReportMissingResource();
    return 0;
  }
  *resource = loaded;
  const BYTE* end = data + SizeofResource(instance, found);
  DatabaseTemplate** tail = list;
  DatabaseTemplateEntry entry;
  // The list ends either when no further template can be read or at an entry with an empty name.
  for (const BYTE* at = data; (at = ReadDatabaseTemplate(at, end, &entry)) && entry.name[0];) {
    auto* made = static_cast<DatabaseTemplate*>(AllocGlobalBlock(sizeof(DatabaseTemplate)));
    if (!made) {
      // Each chained entry already has a null next, so the partly built list can be walked and
      // freed here.
      FreeDatabaseTemplates(resource, list);
      ShowMemoryMessage(kMemoryMessageFailed);
      return 0;
    }
    static_cast<DatabaseTemplateEntry&>(*made) = entry;
    made->next = nullptr;
    *tail = made;
    // Keeping the address of the last next pointer appends in resource order without a special
    // case for the first entry.
    tail = &made->next;
  }
  return 1;
}

void FreeDatabaseTemplates(HGLOBAL* resource, DatabaseTemplate** list) {
  for (DatabaseTemplate* t = *list; t;) {
    DatabaseTemplate* next = t->next;
    FreeGlobalBlock(t);
    t = next;
  }
  *list = nullptr;
  if (*resource) FreeResource(*resource);
  *resource = nullptr;
}

int AddTemplateFields(DocumentData* d, WORD tableId, const DatabaseTemplate* entry) {
  TableDescriptor* t = GetTableDescriptor(d, tableId);
  if (!t || !entry) return 0;
  t->builtOrder = static_cast<BYTE>(kFieldOrderCustom);
  // All three arrays are set up afresh before the first template field is added. A failure here or
  // below returns at once and does not bring the former fields back.
  for (WORD table : {tableId, kCalcTableId, kPseudoTableId}) {
    if (!InitFieldArray(d, table)) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return 0;
    }
  }
  for (const BYTE* at = entry->fields; at && at < entry->fieldsEnd && *at != 0;) {
    FieldDescriptor field;
    bool usable = false;
    at = ReadTemplateField(at, entry->fieldsEnd, &field, &usable);
    // An unusable field is skipped and the walk goes on; only a usable field that cannot be added
    // ends it, with the fields added before it left in the table.
    if (usable && AddFieldToTable(&field, d, tableId) == 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return 0;
    }
  }
  return 1;
}
