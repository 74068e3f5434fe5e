// Field descriptor copies: a deep copy owns a duplicate of every block (the source's freed, the copy
// still whole, as the sanitizer checks), a shallow one owns nothing, and a serial-number default
// takes its sequence's current value from the source table first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/documents/fielddescriptorcopy.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/engine/dispatch.h"
#include "utils/submem.h"

namespace {

// Blocks of source and copy alike come from the pool of doc_, a fresh document for each test, so a
// test must free its descriptors before TearDown frees the document.
class FieldCopies : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    doc_ = NewDocumentData("", 0);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override {
    // The document goes first, while the type table and program folder that the base class removes
    // still exist.
    FreeDocumentData(doc_, TRUE);
    EngineHome::TearDown();
  }

  // Each caller passes its own fill byte, so a block copied into the wrong field shows up when
  // bytes are compared.
  void* Block(WORD size, BYTE fill) {
    auto* b = static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, size, doc_->pool));
    std::memset(b, fill, size);
    return b;
  }
  // A field holding every kind of owned block, a serial-number default of value 5 among them.
  FieldDescriptor Owning() {
    FieldDescriptor f{};
    f.type = 0;
    f.length = 8;
    std::snprintf(f.name, sizeof f.name, "SERIAL");
    f.fieldId = MakeFieldId(1, 1);
    f.formula = static_cast<FormulaRecordHead*>(Block(20, 0x11));
    void* second = Block(12, 0x22);
    *static_cast<void**>(second) = nullptr;
    // The chain has two blocks, each starting with a pointer to the next; the null link in the
    // second ends it. The fill survives only after the link.
    f.blockChain = Block(16, 0x23);
    *static_cast<void**>(f.blockChain) = second;
    // The default's kind is a 16-bit value at offset 0, another 16-bit value sits at offset 2, and
    // the sequence's current value is 32 bits at offset 4, where the tests read it back.
    auto* serial = static_cast<BYTE*>(Block(12, 0));
    WriteLE16(serial, kDefaultSerialNumber);
    WriteLE16(serial + 2, 8);
    WriteLE32(serial + 4, 5);
    f.defaultValue = reinterpret_cast<DefaultValueHead*>(serial);
    f.validation = Block(14, 0x44);
    f.pictureOptions = Block(9, 0x55);
    f.initialValue = static_cast<BYTE*>(Block(7, 0x66));
    f.extraOptions[0] = Block(5, 0x77);
    f.extraOptions[1] = Block(6, 0x88);
    // Nonzero on purpose: the tests expect a copy to hold zeros here, which an already zero source
    // could not show.
    f.working[0] = 3;
    f.working[1] = 4;
    return f;
  }
  // The order matters: index 1 is the block chain, which the deep copy test skips by number.
  static std::vector<const void*> Blocks(const FieldDescriptor& f) {
    return {f.formula,        f.blockChain,   f.defaultValue,    f.validation,
            f.pictureOptions, f.initialValue, f.extraOptions[0], f.extraOptions[1]};
  }
  // The length comes from the allocator, so comparing two results checks block sizes as well as
  // contents. A null block gives an empty string.
  static std::string Bytes(const void* block) {
    return block ? std::string(static_cast<const char*>(block), GetSubmemSize(block)) : std::string();
  }

  DocumentData* doc_ = nullptr;
};

TEST_F(FieldCopies, ADeepCopyOwnsADuplicateOfEveryBlock) {
  FieldDescriptor source = Owning();
  // Taken before the copy, since the source's blocks are already freed when the contents are
  // compared.
  std::vector<std::string> contents;
  for (const void* b : Blocks(source)) contents.push_back(Bytes(b));
  FieldDescriptor copy{};
  ASSERT_EQ(CopyFieldDescriptor(&source, &copy, TRUE, nullptr, doc_->pool), 1);
  EXPECT_STREQ(copy.name, "SERIAL");
  EXPECT_EQ(copy.fieldId, source.fieldId);
  EXPECT_EQ(copy.working[0], 0);
  EXPECT_EQ(copy.working[1], 0);
  const std::vector<const void*> mine = Blocks(copy);
  const std::vector<const void*> theirs = Blocks(source);
  for (size_t i = 0; i < mine.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(mine[i], nullptr);
    EXPECT_NE(mine[i], theirs[i]);
  }
  // Duplicating only the first block would leave its link pointing at the source's second block,
  // which is freed below.
  const void* secondCopy = *static_cast<void* const*>(copy.blockChain);
  ASSERT_NE(secondCopy, nullptr);
  EXPECT_NE(secondCopy, *static_cast<void* const*>(source.blockChain));
  // The source's blocks go; the copy's stay readable and equal to what they were.
  FreeFieldDescriptorRecords(&source);
  for (size_t i = 0; i < mine.size(); ++i) {
    // The chain's link differs by design; its payload after the link does not.
    if (i == 1) continue;
    EXPECT_EQ(Bytes(mine[i]), contents[i]) << i;
  }
  // With 8-byte pointers this compares the last 12 - 8 = 4 bytes, all 0x22.
  EXPECT_EQ(Bytes(secondCopy).substr(sizeof(void*)), std::string(12 - sizeof(void*), '\x22'));
  FreeFieldDescriptorRecords(&copy);
}

TEST_F(FieldCopies, AShallowCopyOwnsNothing) {
  FieldDescriptor source = Owning();
  FieldDescriptor copy{};
  // Filling the target with junk makes every pointer non-null, so the nulls expected below must
  // have been written by the copy itself.
  std::memset(&copy, 0x5A, sizeof copy);
  ASSERT_EQ(CopyFieldDescriptor(&source, &copy, FALSE, nullptr, doc_->pool), 1);
  EXPECT_STREQ(copy.name, "SERIAL");
  EXPECT_EQ(copy.length, 8);
  for (const void* b : Blocks(copy)) EXPECT_EQ(b, nullptr);
  EXPECT_EQ(copy.working[0], 0);
  EXPECT_EQ(copy.indexRequest.keyList, nullptr);
  FreeFieldDescriptorRecords(&source);
}

TEST_F(FieldCopies, ASerialNumberTakesItsSequencesCurrentValueFirst) {
  WORD dbase4 = 0;
  ASSERT_TRUE(FindDatabaseType(&dbase4, kTypeDbase4, 0));
  FieldEntry number{};
  number.type = kValueNumber;
  number.width = 8;
  std::snprintf(number.name, sizeof number.name, "SERIAL");
  BYTE entry[kFieldEntrySize];
  StoreFieldEntry(number, entry);
  const std::string path = (root_ / "SERIALS.DBF").string();
  BYTE options[12] = {};
  TableDescriptor table{};
  ASSERT_EQ(CreateTableThroughDriver(dbase4, 0, path.c_str(), 1, entry, &table.openTable, options), 0);
  DWORD reference = 0;
  // The sequence is set to 57 while the field's option holds 5, so the value found in a copy tells
  // which of the two it came from.
  ASSERT_EQ(CallWriteSequence(table.openTable, &reference, 0, 57, kSequenceUpper, kSequenceLower, 1, 0), 0);
  FieldDescriptor source = Owning();
  FieldDescriptor copy{};
  // Without a source table the value stays as the option holds it.
  ASSERT_EQ(CopyFieldDescriptor(&source, &copy, TRUE, nullptr, doc_->pool), 1);
  EXPECT_EQ(ReadLE32(reinterpret_cast<BYTE*>(copy.defaultValue) + 4), 5u);
  // The same descriptor is the next copy's target, so its blocks are freed before their pointers
  // are overwritten.
  FreeFieldDescriptorRecords(&copy);
  ASSERT_EQ(CopyFieldDescriptor(&source, &copy, TRUE, &table, doc_->pool), 1);
  EXPECT_EQ(ReadLE32(reinterpret_cast<BYTE*>(copy.defaultValue) + 4), 57u);
  // The source changes from 5 to 57 too: a deep copy given a table updates the option of the
  // descriptor it copies from.
  EXPECT_EQ(ReadLE32(reinterpret_cast<BYTE*>(source.defaultValue) + 4), 57u);
  FreeFieldDescriptorRecords(&copy);
  FreeFieldDescriptorRecords(&source);
  // Closed here because TearDown deletes the folder that holds the table's file.
  CallCloseTable(table.openTable);
}

}  // namespace
