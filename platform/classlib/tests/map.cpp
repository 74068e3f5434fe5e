// Maps: many keys, replacement, removal, iteration visits every entry once, rehashing.
#include "classlib/map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the hash maps with string, word and pointer keys. Entries are put in by SetAt or the
// index operator, then read back by Lookup or by walking the map with a POSITION. Counts are
// compared along the way, since a replaced key must not add an entry and a removed one must not
// linger.
TEST(Map, StringKeysManyEntries) {
  CMapStringToString m;
  for (int i = 0; i < 2000; ++i) m.SetAt(("key" + std::to_string(i)).c_str(), std::to_string(i * i).c_str());
  EXPECT_EQ(m.GetCount(), 2000);
  CString v;
  ASSERT_TRUE(m.Lookup("key1234", v));
  EXPECT_STREQ(v, "1522756");
  EXPECT_FALSE(m.Lookup("Key1234", v));  // keys are case-sensitive
  // The index operator returns a reference to the stored value, so assigning to an existing key
  // replaces its value and the count stays at 2000.
  m["key1234"] = "replaced";
  ASSERT_TRUE(m.Lookup("key1234", v));
  EXPECT_STREQ(v, "replaced");
  EXPECT_EQ(m.GetCount(), 2000);
  for (int i = 0; i < 2000; i += 2) EXPECT_TRUE(m.RemoveKey(("key" + std::to_string(i)).c_str()));
  EXPECT_FALSE(m.RemoveKey("key0"));
  EXPECT_EQ(m.GetCount(), 1000);
  EXPECT_FALSE(m.Lookup("key10", v));
  EXPECT_TRUE(m.Lookup("key11", v));
}

TEST(Map, IterationVisitsEveryEntryOnce) {
  CMapWordToPtr m;
  int anchor = 0;
  // The largest key is 299 * 7 = 2093, which fits a WORD, so the 300 keys stay distinct. The
  // stored pointers are never dereferenced; their distance from anchor is k, which key / 7 gives
  // back.
  for (WORD k = 0; k < 300; ++k) m[static_cast<WORD>(k * 7)] = &anchor + k;
  std::set<WORD> seen;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    WORD key;
    void* value;
    // Advances pos as well as filling key and value; pos becomes null after the last entry and
    // ends the loop.
    m.GetNextAssoc(pos, key, value);
    EXPECT_EQ(value, &anchor + key / 7);
    EXPECT_TRUE(seen.insert(key).second);
  }
  EXPECT_EQ(seen.size(), 300u);
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(Map, InitHashTableRedistributesEntries) {
  CMapPtrToWord m;
  int base[64];
  for (int i = 0; i < 64; ++i) m[&base[i]] = static_cast<WORD>(i);
  // Called on a filled map, so the entries have to move to the buckets that the new size gives
  // them. Left where they were, the lookups below would miss them.
  m.InitHashTable(101);
  EXPECT_EQ(m.GetHashTableSize(), 101u);
  for (int i = 0; i < 64; ++i) {
    WORD w = 0;
    ASSERT_TRUE(m.Lookup(&base[i], w));
    EXPECT_EQ(w, i);
  }
}

TEST(Map, OperatorIndexMakesEmptyValues) {
  CMapStringToOb obs;
  // Even reading through the index operator inserts the key, with a null value, hence the count of
  // 1 below.
  EXPECT_EQ(obs["new"], nullptr);
  EXPECT_EQ(obs.GetCount(), 1);
  CMapStringToPtr ptrs;
  CObject* found = &obs;
  EXPECT_FALSE(obs.Lookup("missing", found));
  EXPECT_EQ(found, &obs);  // untouched on a miss
  ptrs.SetAt("", &ptrs);
  void* p = nullptr;
  EXPECT_TRUE(ptrs.Lookup("", p));
  EXPECT_EQ(p, &ptrs);
  CMapWordToOb words;
  words.SetAt(0, &obs);
  CMapPtrToPtr pp;
  // A null pointer is an ordinary key here, as is the word 0 above.
  pp.SetAt(nullptr, &pp);
  EXPECT_TRUE(pp.Lookup(nullptr, p));
  EXPECT_TRUE(words.RemoveKey(0));
  EXPECT_TRUE(words.IsEmpty());
}

}  // namespace
