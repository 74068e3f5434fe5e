/*
 * Copies a document's information into a plain record, lets a modal dialog edit that record, and
 * writes a small part of it back after OK. Because the dialog works on copies, cancelling leaves
 * the document as it was. Variable fields are matched by field id on the way back, not by
 * position.
 */
#include "resource/catalogue/fileinfo.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "resource/views/viewhost.h"
#include "utils/handlelist.h"

namespace {

constexpr int kValueRoom = 256;

// The file name of a path, after its last folder separator.
std::string FileNameOf(LPCSTR path) {
  if (!path) return std::string();
  const char* name = path;
  // For "C:\DOCS\A.DAT" the start moves past the colon and then past each backslash, ending at
  // "A.DAT"; a path that ends in a separator gives an empty name.
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

// The value is read from the table's work record; without one the field shows no value. The first
// character that is not a blank returns the whole text, leading blanks included.
std::string FieldValueText(const TableDescriptor& table, const FieldDescriptor& field) {
  if (!table.workRecord) return std::string();
  char text[kValueRoom] = "";
  FormatFieldValue(text, sizeof text, table.workRecord + field.valueOffset, &field, 0);
  // A value of blanks shows nothing.
  for (const char* p = text; *p; ++p)
    if (*p != ' ') return text;
  return std::string();
}

}  // namespace

void FillFileInfoRecord(const DocumentData* d, FileInfoRecord* record) {
  *record = FileInfoRecord{};
  if (!d) return;
  // Whatever its type's name suggests, this structure also supplies the author, the texts, the
  // dates and the revision count.
  if (const RoutingSlip* info = d->info) {
    record->fileName = FileNameOf(d->path);
    record->author = GetStringText(info->author);
    record->text1 = GetStringText(info->description);
    record->text2 = GetStringText(info->keywords);
    record->createdDate = DocumentInfoDate(info->created);
    record->createdTime = DocumentInfoTime(info->created);
    record->revisedDate = DocumentInfoDate(info->revised);
    record->revisedTime = DocumentInfoTime(info->revised);
    record->revisions = info->revisions;
    // The route is shown from its last entry to its first.
    for (auto entry = info->recipients.rbegin(); entry != info->recipients.rend(); ++entry)
      record->route.emplace_back(GetStringText(*entry));
    record->routeEnabled = info->routeSteps != 0;
  }
  for (WORD i = 0; i < d->tableCount; ++i) record->tables.emplace_back(d->tables[i].name);
  if (d->macros) {
    // Empty slots are skipped, so a position in the shown list need not be the macro's index.
    for (WORD i = 0; i < d->macros->Count(); ++i)
      if (const Macro30* macro = d->macros->At(i)) record->macros.emplace_back(MacroName(macro));
  }
  if (d->views) {
    for (HandleListNode* node = d->views->head; node; node = node->next) {
      const auto view = reinterpret_cast<HANDLE>(node->value);
      // The name is copied while the record is locked, since the pointer is not to be used after
      // the unlock. A view that cannot be locked is left out and needs no unlock.
      if (const ViewRecord* v = LockViewRecord(view)) {
        record->views.emplace_back(v->name);
        UnlockViewRecord(view);
      }
    }
  }
  if (const TableDescriptor* pseudo = d->pseudoTable) {
    for (WORD i = 0; i < pseudo->fieldCount; ++i) {
      const FieldDescriptor& f = pseudo->fields[i];
      FileInfoRecord::Field field;
      field.name = f.name;
      // The whole option word is copied, though StoreFileInfoRecord takes just the mark bits back.
      field.flags = f.options;
      field.value = FieldValueText(*pseudo, f);
      field.id = f.fieldId;
      record->fields.push_back(std::move(field));
    }
  }
}

// Dates, revisions, lists, field values and the route in the record are not written back.
void StoreFileInfoRecord(const FileInfoRecord& record, DocumentData* d) {
  if (!d) return;
  if (RoutingSlip* info = d->info) {
    AssignStringText(info->author, record.author.c_str());
    AssignStringText(info->description, record.text1.c_str());
    AssignStringText(info->keywords, record.text2.c_str());
  }
  if (TableDescriptor* pseudo = d->pseudoTable) {
    for (const FileInfoRecord::Field& field : record.fields) {
      for (WORD i = 0; i < pseudo->fieldCount; ++i) {
        FieldDescriptor& f = pseudo->fields[i];
        // The search goes on after a match, so each field with this id gets the mark.
        if (f.fieldId != field.id) continue;
        // Just the mark bits come from the record and the other options stay as the document has
        // them. Were the mark 2, options 0x41 with flags 0x02 would give 0x43.
        f.options =
            static_cast<WORD>((f.options & ~kOptionFileInfoMark) | (field.flags & kOptionFileInfoMark));
      }
    }
  }
  d->modified = 1;
}

int RunFileInfoDialog(HWND owner) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d) return 0;
  // The dialog holds a pointer to this record, so it has to outlive the dialog.
  FileInfoRecord record;
  FillFileInfoRecord(d, &record);
  RFileInfoDialog dialog(owner, &record);
  if (dialog.DoModal() != IDOK) return 0;
  StoreFileInfoRecord(record, d);
  return 1;
}

int RunDocumentInfoDialog(HWND owner, HWND view) {
  const auto endFieldEdit = GetViewHost().endFieldEdit;
  // The hook is optional; when none is set the dialog opens directly.
  if (endFieldEdit && !endFieldEdit(view)) return 0;
  return RunFileInfoDialog(owner);
}
