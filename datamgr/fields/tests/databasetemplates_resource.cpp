// The database templates of the program's resource: the list as loaded, the shipped data within its
// limits, a cut resource read within its bounds, and a template's fields put into a table.
#include "datamgr/fields/databasetemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/tests/docmemory.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/fieldlists.h"
#include "kernel.h"
#include "utils/message.h"

namespace {

// Loads the list afresh for every test; if loading fails, the assertion in SetUp keeps the test
// body from running.
class DatabaseTemplates : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(LoadDatabaseTemplates(&resource_, &list_), 1); }
  void TearDown() override { FreeDatabaseTemplates(&resource_, &list_); }
  // Finds a template by its exact name, or gives null. The result belongs to the list and ends
  // with it.
  const DatabaseTemplate* Named(const char* name) const {
    for (const DatabaseTemplate* t = list_; t; t = t->next)
      if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
  }
  // The templates' field pointers lead into this resource's data, so the list can be read only
  // while the resource is held.
  HGLOBAL resource_ = nullptr;
  DatabaseTemplate* list_ = nullptr;
};

TEST_F(DatabaseTemplates, TheListHoldsEveryTemplateInOrder) {
  std::vector<std::string> names, files;
  for (const DatabaseTemplate* t = list_; t; t = t->next) {
    names.emplace_back(t->name);
    files.emplace_back(t->file);
    EXPECT_EQ(t->word, kDatabaseTemplateWord) << t->name;
    EXPECT_LE(std::strlen(t->name), 21u) << t->name;
    EXPECT_LE(std::strlen(t->file), 8u) << t->name;
    // Field names of at most 23 characters, each with a type the templates know.
    for (const BYTE* at = t->fields; at < t->fieldsEnd && *at;) {
      // The walk ends at the end of the data or at an empty name, whichever comes first.
      // ReadTemplateEntry returns the place of the next entry.
      char name[64];
      SHORT type, length, decimals;
      at = ReadTemplateEntry(at, t->fieldsEnd, name, sizeof name, &type, &length, &decimals);
      EXPECT_LE(std::strlen(name), 23u) << name;
      // The accepted codes have a gap: 150 is not among them.
      EXPECT_TRUE((type >= 144 && type <= 149) || type == 151) << name;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Blank Database", "Accounts", "Contacts", "Inventory", "Recipes",
                                             "Workout Log"}));
  EXPECT_EQ(files, (std::vector<std::string>{"", "Accounts", "Contacts", "Stock", "Recipes", "Workouts"}));
  // The single byte left is the empty name that closes a field list.
  EXPECT_EQ(list_->fields + 1, list_->fieldsEnd);  // a blank database has no fields
}

TEST_F(DatabaseTemplates, AccountsCarriesItsThirtyCharacterField) {
  const DatabaseTemplate* accounts = Named("Accounts");
  ASSERT_NE(accounts, nullptr);
  // An entry is the name with its null, then type, length and decimals as words with the low byte
  // first: 145, 30 and 0 here.
  const BYTE field[] = {'A', 'c', 'c', 'o', 'u', 'n', 't', ' ', 'N', 'a', 'm', 'e', 0, 145, 0, 30, 0, 0, 0};
  const BYTE* found = std::search(accounts->fields, accounts->fieldsEnd, std::begin(field), std::end(field));
  EXPECT_NE(found, accounts->fieldsEnd);
}

TEST_F(DatabaseTemplates, ACutResourceIsReadWithinItsBounds) {
  const BYTE* data = static_cast<const BYTE*>(LockResource(resource_));
  // The cuts run through the whole of the first two templates and 64 bytes into what follows, so
  // they fall inside names, entries and the gaps between templates.
  const BYTE* end = list_->next->fieldsEnd + 64;
  for (size_t cut = 0; cut < static_cast<size_t>(end - data); ++cut) {
    // A copy of exactly the cut length puts the following bytes outside the vector, where the full
    // resource would have supplied valid data to a reader that went too far.
    std::vector<BYTE> copy(data, data + cut);
    const BYTE* first = copy.data();
    const BYTE* last = first + copy.size();
    DatabaseTemplateEntry entry;
    int count = 0;
    // Reading stops at a null return or an empty name. The limit of 100 turns a reader that no
    // longer moves forward into a failed check, not an endless loop.
    for (const BYTE* at = first;
         (at = ReadDatabaseTemplate(at, last, &entry)) && entry.name[0] && count < 100;) {
      EXPECT_LE(at, last);
      EXPECT_LE(entry.fieldsEnd, last);
      ++count;
    }
    EXPECT_LT(count, 100) << cut;
  }
}

TEST_F(DatabaseTemplates, ATemplatesFieldsReplaceTheTablesFields) {
  DocumentData* d = NewDocumentData("/tmp/TEMPLATE.VLQ", 0);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(vlqtest::SetTableCount(d, 1));
  // The table and the calculated fields begin with fields of their own, so that replacing them can
  // be told from adding to them.
  ASSERT_TRUE(vlqtest::SetMemoryFields(&d->tables[0], 3));
  ASSERT_TRUE(vlqtest::SetMemoryFields(d->calcTable, 2));
  ASSERT_EQ(AddTemplateFields(d, 1, Named("Accounts")), 1);
  const TableDescriptor& t = d->tables[0];
  // Types are translated on the way in: Account Name is stored as type 145 with 0 decimals and
  // arrives as type 1 with kNoDecimals. Only the number fields keep a count of decimals.
  struct Expect {
    const char* name;
    WORD type, length, decimals;
  } expected[] = {{"Account Number", 0, 10, 0},         {"Account Name", 1, 30, kNoDecimals},
                  {"Account Type", 1, 15, kNoDecimals}, {"Opening Balance", 0, 12, 2},
                  {"Opened", 2, 0, kNoDecimals},        {"Active", 5, 0, kNoDecimals},
                  {"Notes", 4, 0, kNoDecimals}};
  ASSERT_EQ(t.fieldCount, std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(t.fields[i].name, expected[i].name);
    EXPECT_EQ(t.fields[i].type, expected[i].type) << i;
    EXPECT_EQ(t.fields[i].length, expected[i].length) << i;
    EXPECT_EQ(t.fields[i].decimals, expected[i].decimals) << i;
    EXPECT_EQ(t.fields[i].marks & kMarkNewField, kMarkNewField) << i;
  }
  EXPECT_EQ(d->calcTable->fieldCount, 0);
  EXPECT_EQ(t.builtOrder, kFieldOrderCustom);
  // A template without fields still succeeds, and it empties the table that Accounts has just
  // filled.
  ASSERT_EQ(AddTemplateFields(d, 1, Named("Blank Database")), 1);
  EXPECT_EQ(d->tables[0].fieldCount, 0);
  FreeDocumentData(d, TRUE);
}

TEST_F(DatabaseTemplates, FreeingClearsBoth) {
  // TearDown frees the same pair again afterwards, so freeing must also accept a null resource and
  // an empty list.
  FreeDatabaseTemplates(&resource_, &list_);
  EXPECT_EQ(resource_, nullptr);
  EXPECT_EQ(list_, nullptr);
}

}  // namespace
