// Document files as programs outside this one read them: python3-olefile opens the compound file, and
// the block reader in datamgr/tests/tools, which shares no code with the program, reads "DOCUMENT".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datamgr/documents/tests/docfile_testing.h"
#include "testing/outsidetools.h"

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

// What the hand-made document holds, as the checker's expectations.
const char kHandExpectations[] = R"({
 "tags": [7, 1, 2, 2, 2, 16, 13, 6, 9, 10, 10],
 "header": {"file_name": "/tmp/hand.vlq", "table_count": 1, "join_count": 1, "find_count": 2,
            "view_name_counters": [1, 2, 3, 4, 5, 6, 7], "display_word": 258, "flags": 1024,
            "first_view": 0, "password_length": 16, "password": "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"},
 "tables": [
  {"file_name": "SALES\\ORDERS", "type_id": 65637, "connection": 1, "name": "Orders", "table_flags": 256,
   "values": [7, 8], "type_name": "ODBC", "per_field_longs": [11, 12],
   "fields": [
    {"position": 0, "type": 0, "length": 10, "decimals": 2, "value_size": 8, "marks": 270, "options": 1,
     "options2": 32768, "name": "AMOUNT", "formula": {"flags": 32768, "reserve": 2, "code": "01020304"},
     "summary": {"view": 1, "table": 0, "object": 77}, "default": {"kind": 2, "data": "2900000053455100"},
     "validation": {"first": 1, "second": 0, "list": {"element_size": 11, "kind": 1, "values": ["ONE", "TWO"]},
                    "second_list": null, "long": 5, "formula": null},
     "link_words": [3, 4]},
    {"position": 1, "type": 1, "length": 20, "value_size": 21, "name": "NAME", "picture": "40215800",
     "initial": {"size": 6, "first": 0, "text": "abc"}}]},
  {"name": "Calculated Fields", "type_id": 32512, "fields": [], "type_name": null, "per_field_longs": []},
  {"name": "Pseudo", "fields": []}],
 "variables": {"count": 1, "entries": [{"field": 2147287041, "view": 0, "word": 0, "object": 0}]},
 "connections": [{"type_id": 65637, "server": "server", "user": "clerk", "type_name": "ODBC"}],
 "joins": [{"pair_count": 3, "sides": [{"table": 1, "options": 0, "fields": [65537, 65538, 65539]},
                                       {"table": 2, "options": 1, "fields": [131073, 131074, 131075]}]}],
 "codes": [{"length": 6, "own_length": 6, "bytes": "060010203040"}],
 "finds": [{"use_count": 1, "conditions": "28000000050505050505050505050505050505050505050505050505050505050505050505050505",
            "key_block": "6b6579", "special_kind": 1, "special_keys": "6b73"},
           {"use_count": 0, "conditions": null, "key_block": null, "special_kind": 0, "special_keys": null}]
})";

TEST_F(Outside, CheckerReadsEveryBlockOfAHandMadeDocument) {
  VELQ_REQUIRE_TOOL(HaveOlefile(), "python3-olefile is not installed");
  std::vector<Block> blocks = HandBlocks();
  // A join of three pairs is 2 + 2 x (4 + 12) bytes.
  EXPECT_EQ(blocks[7].payload.size(), 34u);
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
    {"join before the tables", [](auto* b, auto*) { std::swap((*b)[2], (*b)[7]); }, "{}", "block order"},
    {"second version block", [](auto* b, auto*) { b->push_back((*b)[0]); }, "{}", "block order"},
    {"join count", [](auto* b, auto*) { (*b)[7].payload = Bytes().Word(0).Word(1).Word(0).Word(2).Word(0); },
     R"({"joins": [{"pair_count": 1}]})", "joins[0].pair_count: expected 1, got 0"},
    {"header count", [](auto* b, auto*) { b->pop_back(); }, "{}",
     "header find_count 2, but 1 blocks of tag 10"},
    {"payload left over", [](auto* b, auto*) { (*b)[9].payload.Byte(0); }, "{}",
     "1 payload bytes left unread"},
    {"payload short", [](auto* b, auto*) { (*b)[10].payload = Bytes().Word(0).Word(0).Long(0); }, "{}",
     "special kind needs 2 bytes, 0 left"},
    {"empty variables block", [](auto* b, auto*) { (*b)[5].payload = Bytes().Word(0); }, "{}",
     "a variables block without variables"},
    {"expected value", [](auto*, auto*) {}, R"({"header": {"table_count": 2}})",
     "header.table_count: expected 2, got 1"},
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
      {whole + "\x06\x00", "too few for a block header"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(WriteDocumentFile(In("framing.vlq"), c.stream), S_OK);
    std::string answer = CheckDocumentFile(In("framing.vlq"));
    EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
  }
}

}  // namespace
