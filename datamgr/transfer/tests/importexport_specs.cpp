// Import and export specifications: new ones, copies that own their maps and descriptors, and the
// export's options block set from the international list separator.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/transfer/importexport.h"
#include "kernel/profile.h"
#include "utils/intl.h"
#include "utils/memory.h"
#include "utils/tests/strings_testhome.h"

namespace {

// A map of count entries whose flags are 1..count.
LPVOID NumberedMap(WORD count) {
  auto* map = static_cast<BYTE*>(AllocFieldPairArray(count));
  for (WORD i = 0; i < count; ++i)
    map[static_cast<size_t>(i) * kFieldPairEntrySize] = static_cast<BYTE>(i + 1);
  return map;
}

void GiveFields(TableDescriptor* table, WORD count) {
  table->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(DWORD{count} * sizeof(FieldDescriptor)));
  table->fieldCount = count;
  for (WORD i = 0; i < count; ++i) std::snprintf(table->fields[i].name, kFieldNameRoom, "FIELD%u", i + 1u);
}

TEST(ImportSpecs, ANewSpecificationIsZeroThroughout) {
  ImportSpec* spec = NewImportSpec();
  ASSERT_NE(spec, nullptr);
  const auto* bytes = reinterpret_cast<const BYTE*>(spec);
  for (size_t i = 0; i < sizeof *spec; ++i) ASSERT_EQ(bytes[i], 0) << i;
  FreeImportSpec(spec);
}

TEST(ImportSpecs, ACopyOutlivesItsSource) {
  ImportSpec* source = NewImportSpec();
  source->mapping.options = kImportUpdateAndAdd;
  source->mapping.matchKeyCount = 1;
  source->mapping.entryCount = 3;
  source->mapping.fieldMap = NumberedMap(3);
  std::strcpy(source->source.fileName, "/data/CALLS.DBF");
  source->source.typeIndex = 2;
  std::strcpy(source->sourceTable.name, "CALLS");
  source->sourceTable.typeId = 0x11;
  GiveFields(&source->sourceTable, 4);

  ImportSpec* copy = NewImportSpec();
  // A map the target had before goes.
  copy->mapping.fieldMap = NumberedMap(1);
  copy->mapping.entryCount = 1;
  ASSERT_EQ(CopyImportSpec(copy, source), 0);
  EXPECT_NE(copy->mapping.fieldMap, source->mapping.fieldMap);
  EXPECT_NE(copy->sourceTable.fields, source->sourceTable.fields);
  FreeImportSpec(source);

  EXPECT_EQ(copy->mapping.options, kImportUpdateAndAdd);
  EXPECT_EQ(copy->mapping.matchKeyCount, 1);
  ASSERT_EQ(copy->mapping.entryCount, 3);
  const auto* map = static_cast<const BYTE*>(copy->mapping.fieldMap);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(map[i * kFieldPairEntrySize], i + 1);
  EXPECT_STREQ(copy->source.fileName, "/data/CALLS.DBF");
  EXPECT_EQ(copy->source.typeIndex, 2);
  EXPECT_STREQ(copy->sourceTable.name, "CALLS");
  EXPECT_EQ(copy->sourceTable.typeId, 0x11u);
  ASSERT_EQ(copy->sourceTable.fieldCount, 4);
  EXPECT_STREQ(copy->sourceTable.fields[3].name, "FIELD4");
  FreeImportSpec(copy);
}

TEST(ImportSpecs, ACopyOfASpecificationWithoutMapHasNone) {
  ImportSpec* source = NewImportSpec();
  ImportSpec* copy = NewImportSpec();
  copy->mapping.fieldMap = NumberedMap(2);
  copy->mapping.entryCount = 2;
  ASSERT_EQ(CopyImportSpec(copy, source), 0);
  EXPECT_EQ(copy->mapping.fieldMap, nullptr);
  EXPECT_EQ(copy->mapping.entryCount, 0);
  EXPECT_EQ(copy->sourceTable.fields, nullptr);
  EXPECT_EQ(CopyImportSpec(nullptr, source), 0);
  EXPECT_EQ(CopyImportSpec(copy, nullptr), 0);
  FreeImportSpec(copy);
  FreeImportSpec(source);
}

TEST(ExportSpecs, ANewSpecificationStartsWithTheListSeparatorAnsiAndNames) {
  ASSERT_TRUE(WriteProfileString("intl", "sList", ";"));
  FreeIntlSettings();
  ExportSpec* spec = NewExportSpec();
  ASSERT_NE(spec, nullptr);
  ASSERT_NE(spec->target, nullptr);
  ASSERT_NE(spec->options, nullptr);
  EXPECT_EQ(spec->options->text.separator, ';');
  EXPECT_EQ(spec->options->text.characterSet, 0);
  EXPECT_EQ(spec->options->text.firstRowNames, 1);
  EXPECT_EQ(spec->mapping.fieldMap, nullptr);
  FreeExportSpec(spec);
  WriteProfileString("intl", nullptr, nullptr);
  FreeIntlSettings();
}

TEST(ExportSpecs, ACopyKeepsItsOwnBlocksAndFillsThem) {
  ExportSpec* source = NewExportSpec();
  std::strcpy(source->target->fileName, "/data/OUT.TXT");
  source->options->text.separator = '\t';
  source->options->text.characterSet = 1;
  source->foundSetOnly = 1;
  source->mapping.entryCount = 2;
  source->mapping.fieldMap = NumberedMap(2);

  ExportSpec* target = NewExportSpec();
  OpenRequest* file = target->target;
  ExportOptions* options = target->options;
  ASSERT_EQ(CopyExportSpec(target, source), 0);
  EXPECT_EQ(target->target, file);
  EXPECT_EQ(target->options, options);
  EXPECT_NE(target->mapping.fieldMap, source->mapping.fieldMap);
  FreeExportSpec(source);

  EXPECT_STREQ(file->fileName, "/data/OUT.TXT");
  EXPECT_EQ(options->text.separator, '\t');
  EXPECT_EQ(options->text.characterSet, 1);
  EXPECT_EQ(target->foundSetOnly, 1);
  ASSERT_EQ(target->mapping.entryCount, 2);
  EXPECT_EQ(static_cast<const BYTE*>(target->mapping.fieldMap)[kFieldPairEntrySize], 2);
  FreeExportSpec(target);
}

TEST(TransferEntries, WithoutTheImportAndExportBothAnswerCancelled) {
  const TransferServices previous = SetTransferServices(TransferServices{});
  ImportSpec* spec = NewImportSpec();
  EXPECT_EQ(ImportFromDatabase(spec, 1), 0);
  EXPECT_EQ(ImportFromDatabase(nullptr, 0), 0);
  EXPECT_EQ(ExportData(nullptr, 0), 0);
  // Nothing was put into the import's set-up.
  EXPECT_EQ(spec->mapping.fieldMap, nullptr);
  MappingRecord mapping{};
  EXPECT_EQ(RunFieldMappingDialog(nullptr, nullptr, kMappingDatabases, &mapping), 0);
  FreeImportSpec(spec);
  SetTransferServices(previous);
}

}  // namespace
