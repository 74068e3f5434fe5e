#include "tools/makesample/sampledocument.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/joins.h"
#include "datamgr/records/tableaccess.h"
#include "kernel/memory.h"
#include "utils/submem.h"

namespace {

constexpr WORD kContacts = 1;
constexpr WORD kCalls = 2;
constexpr BYTE kBlank = 0x80;

struct SampleField {
  WORD type;
  WORD width;
  const char* name;
};

const SampleField kContactFields[] = {{kValueNumber, 4, "CONTACTNO"},
                                      {kValueText, 24, "NAME"},
                                      {kValueText, 16, "CITY"},
                                      {kValueMemo, 10, "NOTES"}};
const SampleField kCallFields[] = {{kValueNumber, 5, "CALLNO"},
                                   {kValueNumber, 4, "CONTACTNO"},
                                   {kValueText, 30, "SUBJECT"},
                                   {kValueMemo, 10, "DETAILS"}};

const char* const kNames[] = {
    "Ada Lindqvist", "Bruno Keller",   "Clara Novak",  "Dmitri Orlov",  "Elena Ruiz",   "Farid Haddad",
    "Greta Holm",    "Hugo Marchetti", "Ines Duarte",  "Jonas Berg",    "Kira Tanaka",  "Leo Brandt",
    "Mila Horvat",   "Nils Eriksen",   "Olga Petrova", "Pavel Dvorak",  "Quinn Walsh",  "Rosa Moretti",
    "Sven Aalto",    "Tara Singh",     "Ugo Bianchi",  "Vera Kowalska", "Wim de Vries", "Yara Costa"};
const char* const kCities[] = {"Lyon", "Porto", "Graz", "Turku", "Gent", "Brno"};
const char* const kSubjects[] = {"Order follow-up", "Invoice question", "Delivery date",
                                 "New catalogue",   "Price change",     "Meeting request"};

std::vector<BYTE> Entries(const SampleField* fields, WORD count) {
  std::vector<BYTE> entries(std::size_t{count} * kFieldEntrySize);
  for (WORD i = 0; i < count; ++i) {
    FieldEntry e{};
    e.type = fields[i].type;
    e.width = fields[i].width;
    std::snprintf(e.name, sizeof e.name, "%s", fields[i].name);
    StoreFieldEntry(e, entries.data() + std::size_t{i} * kFieldEntrySize);
  }
  return entries;
}

SHORT MakeTable(DocumentData* d, WORD id, const char* name, const std::string& path,
                const SampleField* fields, WORD count) {
  TableDescriptor* t = &d->tables[id - 1];
  t->tableId = id;
  std::snprintf(t->name, sizeof t->name, "%s", name);
  if (SetTableFileName(d, t, path.c_str()) != 0) return kOutOfMemory;
  GetDatabaseTypeId(&t->typeId, 0);
  t->typeIndex = 0;
  std::remove(path.c_str());
  const std::vector<BYTE> entries = Entries(fields, count);
  BYTE options[12] = {0x08};
  if (const SHORT status =
          CreateTableThroughDriver(0, 0, path.c_str(), count, entries.data(), &t->openTable, options))
    return status;
  return LoadTableFields(t, FALSE) && LayoutTableRecord(t) ? kEngineOk : kOutOfMemory;
}

// A record of the table from its values (numbers, texts; a memo's text is written after the insert).
SHORT AddRecord(TableDescriptor* t, const std::vector<std::string>& values) {
  std::vector<BYTE> image(t->recordLength, 0);
  image[0] = kSlicePresent;
  for (WORD i = 0; i < t->fieldCount && i < values.size(); ++i) {
    const FieldDescriptor& f = t->fields[i];
    BYTE* slot = image.data() + f.valueOffset;
    if (f.type == kValueNumber) {
      const double number = std::stod(values[i]);
      std::memcpy(slot + 1, &number, sizeof number);
    } else if (f.type == kValueText) {
      std::snprintf(reinterpret_cast<char*>(slot + 1), f.valueSize, "%s", values[i].c_str());
    } else {
      slot[0] = kBlank;
    }
  }
  if (const SHORT status = CallInsertRecord(t->openTable, image.data() + 1)) return status;
  const std::vector<DWORD> id = AlignedRecordId(image.data(), t);
  for (WORD i = 0; i < t->fieldCount && i < values.size(); ++i) {
    const FieldDescriptor& f = t->fields[i];
    if (f.type != kMemoFieldType || values[i].empty()) continue;
    const std::string& text = values[i];
    if (const SHORT status =
            CallWriteMemo(t->openTable, id.data(), f.driverFieldNumber, image.data() + f.valueOffset,
                          static_cast<DWORD>(text.size()), reinterpret_cast<const BYTE*>(text.data())))
      return status;
  }
  return kEngineOk;
}

SHORT FillTables(DocumentData* d) {
  for (int c = 1; c <= kSampleContacts; ++c) {
    const std::string notes = std::string(kNames[c - 1]) + " prefers to be called in the " +
                              (c % 2 ? "morning" : "afternoon") + ".\r\nCustomer since " +
                              std::to_string(1984 + c % 10) + ".";
    if (const SHORT status =
            AddRecord(&d->tables[kContacts - 1], {std::to_string(c), kNames[c - 1], kCities[c % 6], notes}))
      return status;
  }
  for (int k = 1; k <= kSampleCalls; ++k) {
    const int contact = (k * 7) % kSampleContacts + 1;
    const std::string details = std::string("Talked about ") + kSubjects[k % 6] + " with " +
                                kNames[contact - 1] + ".\r\nCall back " +
                                (k % 3 ? "next week." : "when the goods arrive.");
    if (const SHORT status =
            AddRecord(&d->tables[kCalls - 1],
                      {std::to_string(1000 + k), std::to_string(contact), kSubjects[k % 6], details}))
      return status;
  }
  for (WORD t = 0; t < d->tableCount; ++t) {
    DWORD count = 0;
    if (GetTableRecordCount(d->tables[t].openTable, &count, 0) == 0)
      d->tables[t].recordCount = static_cast<LONG>(count);
  }
  return kEngineOk;
}

}  // namespace

int MakeSampleDocument(const std::string& folder) {
  const std::string path = folder + "/SAMPLE.VLQ";
  DocumentData* d = NewDocumentData(path.c_str(), 0);
  if (!d) return kOutOfMemory;
  SetCurrentDocument(d);
  FreeSubmem(d->tables);
  d->tables = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, 2 * sizeof(TableDescriptor), d->pool));
  SHORT status = d->tables ? kEngineOk : kOutOfMemory;
  if (status == kEngineOk) {
    d->tableCount = 2;
    status = MakeTable(d, kContacts, "CONTACTS", folder + "/CONTACTS.DBF", kContactFields, 4);
  }
  if (status == kEngineOk) status = MakeTable(d, kCalls, "CALLS", folder + "/CALLS.DBF", kCallFields, 4);
  if (status == kEngineOk) status = FillTables(d);
  if (status == kEngineOk) {
    const bool laidOut =
        LayoutTableRecord(d->calcTable) && LayoutTableRecord(d->pseudoTable) && LayoutRecordSlices();
    const WORD join = laidOut ? AddJoin(d) : WORD{0};
    if (!join || SetJoinSides(d, join, kContacts, 0, kCalls, 0) != 0 ||
        AddJoinPair(d, join, MakeFieldId(kContacts, 1), MakeFieldId(kCalls, 2)) != 0 ||
        !BuildJoinPathMatrix(d))
      status = kOutOfMemory;
  }
  std::remove(path.c_str());
  if (status == kEngineOk) status = static_cast<SHORT>(WriteDocumentStorage(nullptr));
  FreeDocumentData(d, TRUE);
  SetCurrentDocument(nullptr);
  return status;
}
