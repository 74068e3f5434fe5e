// Document files as programs outside this one read them: python3-olefile opens the compound file, and
// the block reader in datamgr/tests/tools, which shares no code with the program, reads "DOCUMENT".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datamgr/builtin/dbffile.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tests/docfile_testing.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/driver.h"
#include "datamgr/finds/conditionsets.h"
#include "kernel/resource.h"
#include "testing/outsidetools.h"
#include "utils/memory.h"
#include "utils/submem.h"

using namespace vlqtest;

namespace {

class Outside : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velq-docout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string In(const std::string& leaf) const { return dir_ + "/" + leaf; }

  std::string dir_;
};

// What the hand-made document holds, as the checker's expectations: its table's fields, and the blocks
// after the tables (the connection apart).
const char kHandFields[] = R"([
  {"position": 0, "type": 0, "length": 10, "decimals": 2, "value_size": 8, "marks": 270, "options": 1,
   "options2": 32768, "name": "AMOUNT", "formula": {"flags": 32768, "reserve": 2, "code": "1910000000000000f03f00"},
   "summary": {"view": 0, "table": 1, "object": 77}, "default": {"kind": 1, "data": "2900000053455100"},
   "validation": {"first": 1, "second": 0, "list": {"element_size": 11, "kind": 0, "values": ["ONE", "TWO"]},
                  "second_list": null, "long": 5,
                  "formula": {"flags": 0, "reserve": 0, "code": "1910000000000000004000"}},
   "link_words": [3, 4]},
  {"position": 1, "type": 1, "length": 20, "value_size": 21, "marks": 2560, "name": "NAME", "picture": "40215800",
   "initial": {"size": 6, "first": 3, "text": "abc"}}])";
// The hand-made condition set as the block reader decodes it: the work buffer inside at its offset,
// no address and no running state, the one condition with its text.
const char kHandConditionSet[] = R"({"size": 1024, "record_size": 1024, "count": 1, "requests": 1, "rows": 4,
   "rows_in_use": 1, "rows_at": 1008, "value_low": 731, "work_buffer": 736, "work_size": 256, "work_inside": 1,
   "scan_depth": 0, "scan_stack": 992, "current_slot": 0, "calc_buffer": 0, "calc_size": 0,
   "level_slots_zero": true, "work_buffer_zero": true, "scan_stack_zero": true,
   "conditions": [{"type": 3, "case": 0, "link": 129, "field": 0, "table": 1,
                   "first": {"kind": 1, "done_by_index": 0, "blank": false, "text_flag": 0, "text": "ORD"},
                   "second": {"kind": 1001}}],
   "table_rows": [[1, 0], [43690, -1], [43690, -1], [43690, -1]]})";
const std::string kHandRest = R"(
 "variables": {"count": 1, "entries": [{"field": 2147287041, "view": 0, "word": 0, "object": 0}]},
 "joins": [{"pair_count": 2, "sides": [{"table": 1, "options": 0, "fields": [65537, 65538]},
                                       {"table": 2, "options": 1, "fields": [131073, 2147287041]}]}],
 "codes": [{"length": 15, "own_length": 15, "bytes": "0f00ffff1910000000000000084000"}],
 "finds": [{"use_count": 1, "conditions": ")" +
                              Hex(HandConditionSet().data(), HandConditionSet().size()) +
                              R"(", "condition_set": )" + kHandConditionSet + R"(,
            "key_block": "6b6579", "special_kind": 1, "special_keys": "6b73"},
           {"use_count": 0, "conditions": null, "key_block": null, "special_kind": 0, "special_keys": null}])";
const char kPseudoTables[] = R"(
  {"name": "Calculated Fields", "type_id": 32512, "fields": [], "type_name": null, "per_field_longs": []},
  {"name": "Pseudo", "fields": []})";

// The header the hand-made document has, under the file name given.
std::string HandHeader(const std::string& fileName, int connections) {
  return R"("header": {"file_name": ")" + fileName + R"(", "table_count": 2, "join_count": 1, "find_count": 2,
   "connection_count": )" +
         std::to_string(connections) +
         R"(, "view_name_counters": [1, 2, 3, 4, 5, 6, 7], "display_word": 258, "flags": 1024,
   "first_view": 0, "password_length": 16, "password": "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"})";
}

const std::string kHandExpectations =
    R"({"tags": [7, 1, 2, 2, 2, 2, 16, 13, 6, 9, 10, 10], )" + HandHeader("/tmp/hand.vlq", 1) +
    R"(, "tables": [{"file_name": "SALES\\ORDERS", "type_id": 65637, "connection": 1, "name": "Orders",
   "table_flags": 256, "values": [7, 8], "type_name": "ODBC", "per_field_longs": [11, 12], "fields": )" +
    kHandFields +
    R"(}, {"file_name": "SALES\\ITEMS", "name": "Items", "field_count": 1, "type_name": "ODBC"},)" +
    kPseudoTables + R"(],
 "connections": [{"type_id": 65637, "server": "server", "user": "clerk", "type_name": "ODBC"}],)" +
    kHandRest + "}";

// The n-th block of the tag.
Block& Nth(std::vector<Block>* blocks, WORD tag, int n = 0) {
  for (Block& b : *blocks) {
    if (b.tag == tag && n-- == 0) return b;
  }
  ADD_FAILURE() << "no block " << n << " of tag " << tag;
  return blocks->front();
}

TEST_F(Outside, CheckerReadsEveryBlockOfAHandMadeDocument) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  std::vector<Block> blocks = HandBlocks();
  // A join of two pairs is 2 + 2 x (4 + 8) bytes.
  EXPECT_EQ(Nth(&blocks, 6).payload.size(), 26u);
  ASSERT_EQ(WriteDocumentFile(In("hand.vlq"), Stream(blocks)), S_OK);
  EXPECT_EQ(CheckDocumentFile(In("hand.vlq"), kHandExpectations), "ok\n");
}

// Each spoilt file or wrong expectation is named in the checker's answer, so a pass means something.
struct Fault {
  const char* name;
  std::function<void(std::vector<Block>*, Container*)> spoil;
  const char* expectations;
  const char* answer;
};

const Fault kFaults[] = {
    {"version stream", [](auto*, Container* c) { c->version = std::string("\x44\x00\x00\x80", 4); }, "{}",
     "\"VERSION\" holds 44000080"},
    {"class id", [](auto*, Container* c) { c->clsid.Data1 = 0x00028702; }, "{}", "root class id"},
    {"user type", [](auto*, Container* c) { c->userType = "Velquist"; }, "{}", "user type 'Velquist'"},
    {"clipboard format", [](auto*, Container* c) { c->format = "FX"; }, "{}", "clipboard format 'FX'"},
    {"no document", [](auto*, Container* c) { c->withDocument = false; }, "{}", "\"DOCUMENT\" missing"},
    {"join before the tables", [](auto* b, auto*) { std::swap(Nth(b, 2), Nth(b, 6)); }, "{}", "block order"},
    {"second version block", [](auto* b, auto*) { b->push_back((*b)[0]); }, "{}", "block order"},
    {"join count",
     [](auto* b, auto*) { Nth(b, 6).payload = Bytes().Word(0).Word(1).Word(0).Word(2).Word(0); },
     R"({"joins": [{"pair_count": 1}]})", "joins[0].pair_count: expected 1, got 0"},
    {"header count", [](auto* b, auto*) { b->pop_back(); }, "{}",
     "header find_count 2, but 1 blocks of tag 10"},
    {"payload left over", [](auto* b, auto*) { Nth(b, 10).payload.Byte(0); }, "{}",
     "1 payload bytes left unread"},
    {"payload short", [](auto* b, auto*) { Nth(b, 10, 1).payload = Bytes().Word(0).Word(0).Long(0); }, "{}",
     "special kind needs 2 bytes, 0 left"},
    {"empty variables block", [](auto* b, auto*) { Nth(b, 16).payload = Bytes().Word(0); }, "{}",
     "a variables block without variables"},
    {"expected value", [](auto*, auto*) {}, R"({"header": {"table_count": 3}})",
     "header.table_count: expected 3, got 2"},
    {"expected entries", [](auto*, auto*) {}, R"({"codes": []})", "codes: expected 0 entries"},
};

TEST_F(Outside, CheckerNamesEachFault) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  for (const Fault& fault : kFaults) {
    std::vector<Block> blocks = HandBlocks();
    Container container;
    fault.spoil(&blocks, &container);
    ASSERT_EQ(WriteDocumentFile(In("fault.vlq"), Stream(blocks), container), S_OK) << fault.name;
    std::string answer = CheckDocumentFile(In("fault.vlq"), fault.expectations);
    EXPECT_NE(answer.find(fault.answer), std::string::npos) << fault.name << ": " << answer;
    EXPECT_EQ(answer.find("ok\n"), std::string::npos) << fault.name;
  }
}

TEST_F(Outside, CheckerRefusesBrokenFraming) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  const std::string whole = Stream(HandBlocks());
  const struct {
    std::string stream;
    const char* answer;
  } cases[] = {
      {whole.substr(0, whole.size() - 1), "runs past the stream's end"},
      {whole + std::string("\x05\x00\x00\x00\x02\x00", 6), "block length 5 is below its header"},
      {whole + std::string("\x06\x00", 2), "too few for a block header"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(WriteDocumentFile(In("framing.vlq"), c.stream), S_OK);
    std::string answer = CheckDocumentFile(In("framing.vlq"));
    EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
  }
}

// --- Documents the program saves -------------------------------------------------------------------

// JSON texts of the values the checker compares.
std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

template <class T, class F>
std::string List(const T* items, size_t count, F each) {
  std::string out = "[";
  for (size_t i = 0; i < count; ++i) out += (i ? ", " : "") + each(items[i]);
  return out + "]";
}

std::string HexOrNull(const BYTE* bytes, size_t size) {
  return bytes != nullptr ? Json(Hex(bytes, size)) : "null";
}

std::string FieldExpectation(const FieldDescriptor& f) {
  std::ostringstream o;
  o << "{\"position\": " << f.driverFieldNumber << ", \"type\": " << f.type << ", \"length\": " << f.length;
  if (f.type == 0) o << ", \"decimals\": " << f.decimals;
  o << ", \"value_size\": " << f.valueSize << ", \"options\": " << f.options
    << ", \"options2\": " << f.options2 << ", \"name\": " << Json(f.name) << "}";
  return o.str();
}

std::string TableExpectation(const TableDescriptor& t) {
  std::ostringstream o;
  o << "{\"file_name\": " << Json(GetTableFileName(&t)) << ", \"type_id\": " << t.typeId
    << ", \"connection\": 0, \"name\": " << Json(t.name) << ", \"field_count\": " << t.fieldCount
    << ", \"table_flags\": " << t.tableFlags << ", \"values\": [" << t.fileValues[0] << ", "
    << t.fileValues[1]
    << "], \"type_name\": null, \"fields\": " << List(t.fields, t.fieldCount, FieldExpectation) << "}";
  return o.str();
}

// What the block reader must decode from a stored set: no running state, the texts as held.
std::string ConditionSetExpectation(HGLOBAL set) {
  if (set == nullptr) return "null";
  const auto* s = static_cast<const BYTE*>(GlobalLock(set));
  std::string conditions;
  for (WORD i = 0; i < ConditionCount(s); ++i) {
    const FindCondition* c = ConditionAt(s, i);
    conditions += (i ? ", " : "") + std::string("{\"type\": ") + std::to_string(c->type) +
                  ", \"table\": " + std::to_string(c->tableId) + ", \"first\": {\"text\": " +
                  Json(reinterpret_cast<const char*>(s + OperandOffset(c->first) + 1)) + "}}";
  }
  GlobalUnlock(set);
  return "{\"work_inside\": 1, \"scan_depth\": 0, \"calc_buffer\": 0, \"calc_size\": 0, "
         "\"level_slots_zero\": true, \"work_buffer_zero\": true, \"scan_stack_zero\": true, "
         "\"conditions\": [" +
         conditions + "]}";
}

// What the checker must find in the file saved from the document, built from the document itself.
std::string Expectations(const DocumentData* d) {
  std::ostringstream o;
  o << "{\"header\": {\"file_name\": " << Json(d->path) << ", \"table_count\": " << d->tableCount
    << ", \"join_count\": " << d->joinCount << ", \"view_count\": 0, \"connection_count\": 0"
    << ", \"code_count\": " << d->codeCount << ", \"find_count\": " << d->findCount
    << ", \"view_name_counters\": " << List(d->viewNameCounters, 7, [](WORD w) { return std::to_string(w); })
    << ", \"display_word\": " << d->displayWord << ", \"flags\": " << d->flags
    << ", \"password_length\": " << int{d->passwordLength}
    << ", \"password\": " << Json(Hex(d->password, d->passwordLength)) << "}";
  std::vector<const TableDescriptor*> tables;
  for (WORD i = 0; i < d->tableCount; ++i) tables.push_back(&d->tables[i]);
  tables.push_back(d->calcTable);
  tables.push_back(d->pseudoTable);
  o << ", \"tables\": "
    << List(tables.data(), tables.size(), [](const TableDescriptor* t) { return TableExpectation(*t); });
  std::vector<const JoinRecord*> joins;
  for (const JoinRecord* j = d->joins; j != nullptr; j = j->next) joins.push_back(j);
  o << ", \"joins\": " << List(joins.data(), joins.size(), [](const JoinRecord* j) {
    auto side = [j](const JoinSide& s) {
      return "{\"table\": " + std::to_string(s.tableId) + ", \"options\": " + std::to_string(s.options) +
             ", \"fields\": " + List(s.fieldIds, j->pairCount, [](DWORD id) { return std::to_string(id); }) +
             "}";
    };
    return "{\"pair_count\": " + std::to_string(j->pairCount) + ", \"sides\": [" + side(j->sides[0]) + ", " +
           side(j->sides[1]) + "]}";
  });
  o << ", \"codes\": " << List(d->codeBlocks, d->codeCount, [](const CodeBlockEntry& c) {
    const WORD length = static_cast<WORD>(c.block[0] | (c.block[1] << 8));
    return "{\"length\": " + std::to_string(length) + ", \"bytes\": " + Json(Hex(c.block, length)) + "}";
  });
  o << ", \"finds\": " << List(d->finds, d->findCount, [](const StoredFind& f) {
    std::vector<BYTE> image(f.conditions ? ConditionSetImageSize(f.conditions) : 0);
    if (f.conditions) WriteConditionSetImage(f.conditions, image.data(), static_cast<DWORD>(image.size()));
    return "{\"use_count\": " + std::to_string(f.useCount) +
           ", \"conditions\": " + HexOrNull(f.conditions ? image.data() : nullptr, image.size()) +
           ", \"condition_set\": " + ConditionSetExpectation(f.conditions) +
           ", \"key_block\": " + HexOrNull(f.keyBlock, f.keyBlock ? GetSubmemSize(f.keyBlock) : 0) +
           ", \"special_kind\": " + std::to_string(f.specialKind) + "}";
  });
  o << ", \"variables\": ";
  if (d->variables == nullptr || d->variables->count == 0) {
    o << "null";
  } else {
    o << "{\"count\": " << d->variables->count << ", \"entries\": "
      << List(d->variables->entries, d->variables->count,
              [](const VariableEntry& v) {
                return "{\"field\": " + std::to_string(v.fieldId) +
                       ", \"view\": " + std::to_string(v.viewReference) +
                       ", \"word\": " + std::to_string(v.panel) +
                       ", \"object\": " + std::to_string(v.objectId) + "}";
              })
      << "}";
  }
  return o.str() + "}";
}

struct SavedCase {
  const char* name;
  WORD tables;
  std::vector<WORD> joinPairs;  // one join per entry, between tables 1 and 2, then 2 and 3
  WORD codeBlocks;
  std::vector<bool> findConditions;  // one find per entry: with a condition record or without
  WORD variables;
  const char* password;
  bool intoStorage;  // saved into a storage handed over, else into the document's own file
};

const SavedCase kSaved[] = {
    {"no tables", 0, {}, 0, {}, 0, "", false},
    {"one table", 1, {}, 1, {false}, 0, "Sixteen-chars-pw", false},
    {"three tables", 3, {1, 3}, 2, {true, false}, 2, "", false},
    {"three tables into a storage", 3, {3, 1}, 3, {true}, 1, "pw", true},
};

class Saved : public Outside {
 protected:
  void SetUp() override {
    Outside::SetUp();
    std::filesystem::create_directories(In("bin"));
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
    SetDriverDirectoryForTests(In("bin").c_str());
    DatabaseType* types = nullptr;
    WORD count = 0;
    ASSERT_EQ(BuildDatabaseTypeTable(GetModuleHandle(nullptr), &types, &count), 0);
    ASSERT_TRUE(AllocScratchBuffer());
  }
  void TearDown() override {
    if (document_ != nullptr) {
      SetCurrentDocument(nullptr);
      FreeDocumentData(document_, TRUE);
    }
    FreeDatabaseTypes();
    SetDriverDirectoryForTests(nullptr);
    Outside::TearDown();
  }

  // The document of the case, current, with its dBASE tables made and opened.
  void Build(const SavedCase& c) {
    document_ = NewDocumentData(In("saved.vlq").c_str(), 0);
    ASSERT_NE(document_, nullptr);
    DocumentData* d = document_;
    SetCurrentDocument(d);
    ASSERT_TRUE(SetTableCount(d, c.tables));
    const std::vector<dbftest::Field> fields = {{kValueNumber, 10, 2, "AMOUNT"},
                                                {kValueText, 20, 0, "NAME"},
                                                {kValueDate, 8, 0, "BORN"},
                                                {kValueBoolean, 1, 0, "PAID"}};
    for (WORD t = 1; t <= c.tables; ++t) {
      const std::string name = "TABLE" + std::to_string(t);
      ASSERT_NO_FATAL_FAILURE(dbftest::MakeTable(In(name + ".DBF"), fields, kTableDbase3));
      ASSERT_TRUE(NameTable(d, t, In(name + ".DBF"), name.c_str(), 0));
      ASSERT_TRUE(OpenNamedTable(t)) << name;
      ASSERT_EQ(d->tables[t - 1].fieldCount, fields.size());
    }
    for (size_t j = 0; j < c.joinPairs.size(); ++j) {
      const auto a = static_cast<WORD>(j + 1);
      const auto b = static_cast<WORD>(j + 2);
      std::vector<std::pair<DWORD, DWORD>> pairs;
      for (WORD p = 1; p <= c.joinPairs[j]; ++p) pairs.emplace_back(MakeFieldId(a, p), MakeFieldId(b, p));
      ASSERT_NE(AddJoin(d, a, b, pairs, 0, 1), nullptr);
    }
    for (WORD n = 1; n <= c.codeBlocks; ++n)
      ASSERT_EQ(AddDisplayFormat(d, reinterpret_cast<const BYTE*>(NumberCodeBlock(n).data())), n);
    for (size_t f = 0; f < c.findConditions.size(); ++f) {
      const std::string conditions = c.findConditions[f] ? "find " + std::to_string(f) : "";
      ASSERT_TRUE(AddFind(d, 1, conditions, c.findConditions[f] ? "key" : ""));
    }
    std::vector<VariableEntry> variables;
    for (WORD v = 1; v <= c.variables; ++v)
      variables.push_back(VariableEntry{MakeFieldId(kCalcTableId, v), 0, 0, 0, 0, nullptr});
    if (!variables.empty()) {
      ASSERT_TRUE(SetVariables(d, variables));
    }
    SetPassword(d, c.password);
  }

  // Saves the current document (into its own file, or into a new compound file at that name).
  void Save(const SavedCase& c) {
    if (!c.intoStorage) {
      ASSERT_EQ(WriteDocumentStorage(nullptr), 0);
      return;
    }
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(In("saved.vlq").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                               0, &root),
              S_OK);
    EXPECT_EQ(WriteDocumentStorage(root), 0);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
  }

  // With VELQ_WRITE_DOCUMENT_SEEDS set to a folder (datamgr/fuzz/corpus/document), the files made here
  // become the fuzz target's seeds.
  void KeepAsSeed(const std::string& file, std::string name) const {
    const char* seeds = std::getenv("VELQ_WRITE_DOCUMENT_SEEDS");
    if (seeds == nullptr) return;
    for (char& ch : name) ch = ch == ' ' ? '-' : ch;
    std::filesystem::copy_file(In(file), std::filesystem::path(seeds) / (name + ".vlq"),
                               std::filesystem::copy_options::overwrite_existing);
  }

  DocumentData* document_ = nullptr;
};

TEST_F(Saved, OutsideReadersFindTheDocumentAsHeld) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  for (const SavedCase& c : kSaved) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Build(c));
    ASSERT_NO_FATAL_FAILURE(Save(c));
    EXPECT_EQ(CheckDocumentFile(In("saved.vlq"), Expectations(document_)), "ok\n");
    KeepAsSeed("saved.vlq", c.name);
    SetCurrentDocument(nullptr);
    FreeDocumentData(document_, TRUE);
    document_ = nullptr;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    }
  }
}

// The hand-made document naming a dBASE table, read by the program and saved again: every field
// option, the variable, the join, the code block and both finds come out as they went in.
TEST_F(Saved, EveryBlockReadComesBackOutAsItWentIn) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  const std::vector<dbftest::Field> fields = {{kValueNumber, 10, 2, "AMOUNT"}, {kValueText, 20, 0, "NAME"}};
  ASSERT_NO_FATAL_FAILURE(dbftest::MakeTable(In("ORDERS.DBF"), fields, kTableDbase3));
  ASSERT_EQ(WriteDocumentFile(In("hand.vlq"), Stream(HandBlocks(In("ORDERS.DBF"), In("ITEMS.DBF")))), S_OK);
  OpenRequest request{};
  std::snprintf(request.fileName, sizeof request.fileName, "%s", In("hand.vlq").c_str());
  ASSERT_EQ(StgOpenStorage(request.fileName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                           &request.storage),
            S_OK);
  HANDLE first = nullptr;
  ASSERT_TRUE(ReadDocumentStorage(&request, kReadBlocksOnly | kReadConvertWithoutAsking, &first, nullptr));
  document_ = GetCurrentDocumentData();
  ASSERT_NE(document_, nullptr);
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfile(In("saved.vlq").c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                             &root),
            S_OK);
  EXPECT_EQ(WriteDocumentStorage(root), 0);
  root->Release();
  const std::string expectations =
      R"({"tags": [7, 1, 2, 2, 2, 2, 16, 6, 9, 10, 10, 11, 18], )" + HandHeader(In("hand.vlq"), 0) +
      R"(, "tables": [{"file_name": ")" + In("ORDERS.DBF") +
      R"(", "type_id": 1, "connection": 0, "name": "Orders", "table_flags": 256, "values": [7, 8],
     "type_name": null, "per_field_longs": [11, 12], "fields": )" +
      kHandFields + R"(}, {"file_name": ")" + In("ITEMS.DBF") +
      R"(", "name": "Items", "field_count": 1, "type_name": null},)" + kPseudoTables + "]," + kHandRest + "}";
  EXPECT_EQ(CheckDocumentFile(In("saved.vlq"), expectations), "ok\n");
  KeepAsSeed("hand.vlq", "every block");
  KeepAsSeed("saved.vlq", "every block saved");
}

}  // namespace
