// What the block tests share: memory inputs and outputs, little-endian byte texts, a document to
// read into, and builders of the option records a field holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentdata.h"
#include "kernel/memory.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace blocktest {

// The braces pick the initializer-list constructor, so each value becomes one character and zero
// bytes are kept: 0x0102 gives the bytes 02 01.
inline std::string Le16(WORD v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string Le32(DWORD v) {
  // The low word goes first, so 0x00010065 comes out as 65 00 01 00.
  return Le16(static_cast<WORD>(v & 0xFFFF)) + Le16(static_cast<WORD>(v >> 16));
}
// The count leaves out its own two bytes and is cut to 16 bits, so the text must stay below 65,536
// bytes.
inline std::string Counted(const std::string& s) {
  return Le16(static_cast<WORD>(s.size())) + s;
}
// The 6 is the header itself, four bytes of length and two of tag; a payload of 3 bytes is stored
// with length 9.
inline std::string Block(WORD tag, const std::string& payload) {
  return Le32(static_cast<DWORD>(payload.size() + 6)) + Le16(tag) + payload;
}

// Everything the writer puts out, as bytes.
inline std::string Written(const std::function<int()>& write) {
  MemoryStream* s = CreateMemoryStream();
  SetDocumentOutput(s);
  int status = write();
  // Asked only when the writer succeeded, so that a writer's own failure code is the one reported.
  if (status == 0) status = CheckStreamBlockFull();
  // EXPECT rather than ASSERT: the function returns a value, and the output must still be cleared
  // and the stream freed after a failure.
  EXPECT_EQ(status, 0);
  // The bytes are copied out while the stream still exists, and by size, since they may contain
  // zeros.
  std::string bytes(reinterpret_cast<const char*>(GetMemoryStreamData(s)), GetMemoryStreamSize(s));
  ClearDocumentOutput();
  FreeMemoryStream(s);
  return bytes;
}

// Reads the document input's first block header, then runs the reader over its payload and clears
// the input; the reader's answer.
inline int ReadInputFirstBlock(const std::function<int(WORD tag)>& read) {
  DWORD payload = 0;
  WORD tag = 0;
  int status = ReadBlockHeader(&payload, &tag);
  if (status == 0) status = read(tag);
  ClearDocumentInput();
  return status;
}

// ReadInputFirstBlock over the bytes as a memory input.
inline int ReadFirstBlock(const std::string& bytes, const std::function<int(WORD tag)>& read) {
  MemoryStream* s = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(s);
  const int status = ReadInputFirstBlock(read);
  // Freed only after ReadInputFirstBlock has cleared the document input that was set to this
  // stream.
  FreeMemoryStream(s);
  return status;
}

// Runs the reader over every block in turn (its index counted from 0); the first failure.
inline int ReadEveryBlock(const std::string& bytes, const std::function<int(WORD tag, int index)>& read) {
  MemoryStream* s = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  SetDocumentInput(s);
  int status = 0;
  for (int index = 0; status == 0; ++index) {
    DWORD payload = 0;
    WORD tag = 0;
    status = ReadBlockHeader(&payload, &tag);
    // A header read that succeeds with tag 0 ends the walk, and the answer is then 0. Both
    // variables start at zero on each turn, so no tag is carried over from the block before.
    if (status || tag == 0) break;
    status = read(tag, index);
  }
  ClearDocumentInput();
  FreeMemoryStream(s);
  return status;
}

// A number literal and the end byte: the least sound code.
inline std::vector<BYTE> NumberCode(double value) {
  // One opcode byte, eight bytes of the double, and a last byte left at 0 as the end.
  std::vector<BYTE> code(10, 0);
  code[0] = 16;
  std::memcpy(&code[1], &value, sizeof value);
  return code;
}

class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set here and again in TearDown, so a test that switches the stream version does not pass it
    // on to the next.
    SetStreamVersion(kCurrentDocumentVersion);
    ResetShownMessages();
    doc_ = NewDocumentData("C:\\DOCS\\TEST.VLQ", 0);
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override {
    for (DocumentData* d : {doc_, other_}) {
      if (!d) continue;
      // The special keys are separate global blocks reached through the document, so they are
      // freed before it goes.
      for (WORD i = 0; i < d->findCount; ++i)
        if (d->finds && d->finds[i].specialKeys) GlobalFree(d->finds[i].specialKeys);
      FreeDocumentData(d, TRUE);
    }
    SetStreamVersion(kCurrentDocumentVersion);
  }
  // A second document to read into.
  DocumentData* Other() {
    if (!other_) other_ = NewDocumentData("C:\\DOCS\\OTHER.VLQ", 0);
    return other_;
  }

  // Pool 0 stands for the first document's pool. The size is narrowed to a WORD, so it must stay
  // below 65,536. The memory comes zeroed, and the builders below count on that for terminators
  // and padding.
  BYTE* Pool(DWORD size, WORD pool = 0) {
    return static_cast<BYTE*>(AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(size), pool ? pool : doc_->pool));
  }
  // Lays out head, code, then reserve zero bytes in one block; the reserve is also recorded as the
  // summary size.
  FormulaRecordHead* Formula(const std::vector<BYTE>& code, WORD flags = 0, WORD reserve = 0) {
    auto* f = reinterpret_cast<FormulaRecordHead*>(Pool(kFormulaHeadSize + code.size() + reserve));
    f->flags = flags;
    f->summarySize = reserve;
    f->codeLength = static_cast<WORD>(code.size());
    std::memcpy(reinterpret_cast<BYTE*>(f) + kFormulaHeadSize, code.data(), code.size());
    return f;
  }
  DefaultValueHead* Default(WORD kind, const std::string& data) {
    auto* d = reinterpret_cast<DefaultValueHead*>(Pool(sizeof(DefaultValueHead) + data.size()));
    d->kind = kind;
    d->length = static_cast<WORD>(data.size());
    std::memcpy(d + 1, data.data(), data.size());
    return d;
  }
  // A text list of entries of the given size.
  std::string TextList(BYTE kind, WORD size, const std::vector<std::string>& entries) {
    std::string list =
        Le16(static_cast<WORD>(entries.size())) + Le16(size) + std::string(1, static_cast<char>(kind));
    // Each entry is filled with zeros up to size: with size 4, "ab" gets two. An entry must not be
    // longer than size, because the unsigned difference would wrap to a huge count.
    for (const std::string& e : entries) list += e + std::string(size - e.size(), '\0');
    return list;
  }
  // Packs head, range, list and formula into one block and reaches the parts by offsets from its
  // start.
  void* Validation(BYTE required, BYTE unique, const std::string& range, const std::string& list, DWORD field,
                   const FormulaRecordHead* formula) {
    // The size of the whole formula block, so any reserve behind its code is copied too.
    const DWORD formulaSize = formula ? GetSubmemSize(formula) : 0;
    const DWORD rangeAt = sizeof(ValidationHead);
    const DWORD listAt = rangeAt + range.size();
    // Rounds up to a multiple of 4: a list ending at 21 puts the formula at 24, with zero bytes
    // between.
    const DWORD formulaAt = (listAt + list.size() + 3) & ~3u;
    BYTE* record = Pool(formulaAt + formulaSize);
    // Offset 0 marks an absent part; it cannot be a real position, since the head lies there.
    ValidationHead head{required,
                        unique,
                        static_cast<WORD>(range.empty() ? 0 : rangeAt),
                        static_cast<WORD>(list.empty() ? 0 : listAt),
                        static_cast<WORD>(formula ? formulaAt : 0),
                        field};
    std::memcpy(record, &head, sizeof head);
    std::copy(range.begin(), range.end(), record + rangeAt);
    std::copy(list.begin(), list.end(), record + listAt);
    if (formula) std::memcpy(record + formulaAt, formula, formulaSize);
    return record;
  }
  char* Text(const std::string& s) {
    char* t = reinterpret_cast<char*>(Pool(s.size() + 1));
    // copy writes no terminator; the extra zeroed byte serves as one.
    s.copy(t, s.size());
    return t;
  }
  BYTE* Initial(const std::string& s) {
    // Two bytes of length, low byte first, the text, and a closing zero: "abc" becomes 03 00, the
    // letters, 00.
    BYTE* r = Pool(s.size() + 3);
    r[0] = static_cast<BYTE>(s.size());
    r[1] = static_cast<BYTE>(s.size() >> 8);
    std::copy(s.begin(), s.end(), r + 2);
    return r;
  }
  SummaryDefinition* Summary(WORD view, WORD second, DWORD object) {
    auto* s = reinterpret_cast<SummaryDefinition*>(Pool(sizeof(SummaryDefinition)));
    s->viewNumber = view;
    s->second = second;
    s->objectId = object;
    return s;
  }
  // Gives the document count zeroed tables, ids 1 to count.
  static void SetTables(DocumentData* d, WORD count) {
    // What the descriptors own is released before their array. Pointers to the old tables are
    // invalid after this call.
    for (WORD i = 0; i < d->tableCount; ++i) FreeTableDescriptor(&d->tables[i]);
    FreeSubmem(d->tables);
    // Room for one descriptor is taken even when count is 0, so the request is never for zero
    // bytes.
    d->tables = static_cast<TableDescriptor*>(AllocSubmem(
        GMEM_ZEROINIT, static_cast<WORD>((count ? count : 1) * sizeof(TableDescriptor)), d->pool));
    d->tableCount = count;
    for (WORD i = 0; i < count; ++i) d->tables[i].tableId = static_cast<WORD>(i + 1);
  }
  // Gives the table count fields (their array made anew).
  void SetFields(TableDescriptor* t, WORD count) {
    if (t->fields) {
      for (WORD i = 0; i < t->fieldCount; ++i) FreeFieldDescriptorRecords(&t->fields[i]);
      FreeGlobalBlock(t->fields);
    }
    const DWORD records = count ? count : 1;
    t->fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(records * sizeof(FieldDescriptor)));
    // The allocation asks for no zeroing, so it is done here; Field relies on it for the end of
    // the name.
    std::memset(t->fields, 0, records * sizeof(FieldDescriptor));
    t->fieldCount = count;
  }
  // SetFields must have made more than i fields first, and its next call invalidates the returned
  // reference.
  FieldDescriptor& Field(TableDescriptor* t, WORD i, WORD type, WORD length, const char* name) {
    FieldDescriptor& f = t->fields[i];
    f.driverFieldNumber = i;
    f.type = type;
    f.length = length;
    f.decimals = type == 0 ? 2 : 0;
    // Derived from the type and length given here; a test that changes either afterwards must set
    // it again.
    f.valueSize = FieldValueSize(type, length);
    // Copies at most one byte less than the array holds, so a long name is cut and still ends in
    // zero.
    std::strncpy(f.name, name, sizeof f.name - 1);
    return f;
  }

  DocumentData* doc_ = nullptr;
  DocumentData* other_ = nullptr;
};

}  // namespace blocktest
