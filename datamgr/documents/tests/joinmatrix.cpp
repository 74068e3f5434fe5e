// The join path table: entry (a, b) is the table next to b on the path from a to b, for joins that
// form a tree, a chain or a loop, and for tables no join reaches; the fill always ends.
#include <queue>
#include <utility>

#include "datamgr/documents/tests/docblocks_testing.h"

using namespace blocktest;

namespace {

using Joins = std::vector<std::pair<WORD, WORD>>;

class JoinMatrix : public BlockTest {
 protected:
  void Build(WORD tables, const Joins& joins) {
    SetTables(doc_, tables);
    JoinRecord** link = &doc_->joins;
    for (const auto& [a, b] : joins) {
      auto* j = reinterpret_cast<JoinRecord*>(Pool(sizeof(JoinRecord)));
      j->sides[0].tableId = a;
      j->sides[1].tableId = b;
      *link = j;
      link = &j->next;
    }
    ASSERT_EQ(BuildJoinPathMatrix(doc_), 1);
  }
  WORD At(WORD a, WORD b) const { return doc_->joinMatrix[(a - 1) * doc_->tableCount + (b - 1)]; }
  // The entries a search from each table gives: the table each one was reached from.
  static std::vector<std::vector<WORD>> Parents(WORD n, const Joins& joins) {
    std::vector<std::vector<WORD>> parents(n + 1, std::vector<WORD>(n + 1, 0));
    for (WORD a = 1; a <= n; ++a) {
      std::vector<bool> seen(n + 1, false);
      std::queue<WORD> next;
      next.push(a);
      seen[a] = true;
      while (!next.empty()) {
        const WORD x = next.front();
        next.pop();
        for (const auto& [e, f] : joins) {
          for (const auto& [from, to] : {std::pair{e, f}, std::pair{f, e}}) {
            if (from == x && to <= n && !seen[to]) {
              seen[to] = true;
              parents[a][to] = x;
              next.push(to);
            }
          }
        }
      }
    }
    return parents;
  }
  // Every entry names a table joined to b, and walking back from b through row a reaches a.
  void ExpectPathsHold(WORD n, const Joins& joins) {
    const auto parents = Parents(n, joins);
    for (WORD a = 1; a <= n; ++a) {
      for (WORD b = 1; b <= n; ++b) {
        SCOPED_TRACE(testing::Message() << a << " to " << b);
        const bool reached = a != b && parents[a][b] != 0;
        EXPECT_EQ(At(a, b) != 0, reached);
        if (!reached) continue;
        WORD x = b;
        for (int steps = 0; x != a && steps < n; ++steps) x = At(a, x);
        EXPECT_EQ(x, a);
      }
    }
  }
};

TEST_F(JoinMatrix, ATreeGivesTheTableBeforeEachOnItsPath) {
  const Joins joins = {{1, 2}, {1, 3}, {3, 4}, {4, 5}};
  Build(5, joins);
  const auto parents = Parents(5, joins);
  for (WORD a = 1; a <= 5; ++a)
    for (WORD b = 1; b <= 5; ++b) EXPECT_EQ(At(a, b), parents[a][b]) << a << " to " << b;
  EXPECT_EQ(At(2, 5), 4);
  EXPECT_EQ(At(5, 2), 1);
}

TEST_F(JoinMatrix, AChainAndALoopEndWithEveryPathThatExists) {
  struct Case {
    const char* name;
    WORD tables;
    Joins joins;
  };
  for (const Case& c : {Case{"chain", 6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}},
                        Case{"chain joined backwards", 4, {{4, 3}, {3, 2}, {2, 1}}},
                        Case{"loop", 4, {{1, 2}, {2, 3}, {3, 1}, {3, 4}}},
                        Case{"two joins of one pair", 3, {{1, 2}, {2, 1}, {2, 3}}}}) {
    SCOPED_TRACE(c.name);
    Build(c.tables, c.joins);
    ExpectPathsHold(c.tables, c.joins);
    for (JoinRecord* j = doc_->joins; j;) {
      JoinRecord* next = j->next;
      FreeSubmem(j);
      j = next;
    }
    doc_->joins = nullptr;
  }
}

TEST_F(JoinMatrix, TablesNoJoinReachesKeepEmptyEntries) {
  const Joins joins = {{1, 2}, {4, 5}, {2, 9}, {3, 3}};  // 9 is no table, 3 joined to itself
  Build(6, joins);
  ExpectPathsHold(6, {{1, 2}, {4, 5}});
  for (WORD b = 1; b <= 6; ++b) EXPECT_EQ(At(3, b), 0);
  EXPECT_EQ(At(1, 5), 0);
}

TEST_F(JoinMatrix, OneTableHasNoTable) {
  Build(2, {{1, 2}});
  ASSERT_NE(doc_->joinMatrix, nullptr);
  Build(1, {});
  EXPECT_EQ(doc_->joinMatrix, nullptr);
}

}  // namespace
