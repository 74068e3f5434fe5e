// Archives: every value type, strings at each length form, objects with schemas and back
// references, and corrupt or truncated input raising CArchiveException.
#include "classlib/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classlib/alloc.h"

namespace {

class Node : public CObject {
  DECLARE_SERIAL(Node)
 public:
  ~Node() override { delete m_pNext; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_strName << m_lValue << m_pNext << m_pBack;
    } else {
      ar >> m_strName >> m_lValue >> m_pNext;
      CObject* p;
      ar >> p;
      m_pBack = static_cast<Node*>(p);
    }
  }
  CString m_strName;
  LONG m_lValue = 0;
  Node* m_pNext = nullptr;  // owned
  Node* m_pBack = nullptr;  // not owned
};
IMPLEMENT_SERIAL(Node, CObject, 2)

class Leaf : public Node {
  DECLARE_SERIAL(Leaf)
};
IMPLEMENT_SERIAL(Leaf, Node, 2)

// A class that reads its older layouts.
class Versioned : public CObject {
  DECLARE_SERIAL(Versioned)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_w << m_extra;
    } else {
      m_nSchemaSeen = ar.GetObjectSchema();
      ar >> m_w;
      if (m_nSchemaSeen >= 3) ar >> m_extra;
    }
  }
  WORD m_w = 0;
  WORD m_extra = 0;
  UINT m_nSchemaSeen = 0;
};
IMPLEMENT_SERIAL(Versioned, CObject, VERSIONABLE_SCHEMA | 3)

class NotSerial : public CObject {
  DECLARE_DYNAMIC(NotSerial)
};
IMPLEMENT_DYNAMIC(NotSerial, CObject)

std::vector<BYTE> Bytes(CMemFile& f) {
  const BYTE* p = f.GetBuffer();
  return std::vector<BYTE>(p, p + f.GetLength());
}

template <class F>
std::vector<BYTE> Store(F write) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    write(ar);
    ar.Close();
  }
  return Bytes(f);
}

// Runs the read over the bytes; the archive exception's cause, or -1 when none was raised.
template <class F>
int LoadCause(const std::vector<BYTE>& bytes, F read) {
  std::vector<BYTE> copy = bytes;
  CMemFile f(copy.data(), static_cast<UINT>(copy.size()));
  int cause = -1;
  TRY {
    CArchive ar(&f, CArchive::load, 16);  // a small buffer crosses refills often
    read(ar);
  }
  CATCH(CArchiveException, e) {
    cause = e->m_cause;
  }
  END_CATCH
  return cause;
}

TEST(Archive, ValuesAreLittleEndianFieldByField) {
  const auto bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<SHORT>(-2)
       << static_cast<LONG>(-100000) << static_cast<DWORD>(0xDEADBEEF) << 1.5f << -2.25;
  });
  const std::vector<BYTE> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0x60, 0x79, 0xFE, 0xFF,
                                      0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00, 0xC0, 0x3F, 0,
                                      0,    0,    0,    0,    0,    0x02, 0xC0};
  EXPECT_EQ(bytes, expected);
  BYTE by;
  WORD w;
  SHORT n;
  LONG l;
  DWORD dw;
  float f;
  double d;
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> by >> w >> n >> l >> dw >> f >> d; }), -1);
  EXPECT_EQ(by, 0xAB);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(n, -2);
  EXPECT_EQ(l, -100000);
  EXPECT_EQ(dw, 0xDEADBEEFu);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.25);
}

TEST(Archive, StringLengthForms) {
  struct Case {
    int length;
    std::vector<BYTE> prefix;
  };
  const Case cases[] = {
      {0, {0x00}},
      {10, {0x0A}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {300, {0xFF, 0x2C, 0x01}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CString s;
    if (c.length) s = CString('q', c.length);
    const auto bytes = Store([&](CArchive& ar) { ar << s; });
    ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<std::size_t>(c.length));
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
    CString back;
    EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> back; }), -1);
    EXPECT_TRUE(back == s);
  }
}

TEST(Archive, ObjectsWithClassTagsAndBackReferences) {
  Node* a = new Node;
  a->m_strName = "a";
  a->m_lValue = 7;
  a->m_pNext = new Leaf;
  a->m_pNext->m_strName = "b";
  a->m_pNext->m_pBack = a;
  Node* c = new Node;
  c->m_strName = "c";
  const auto bytes = Store([&](CArchive& ar) { ar << a << c << static_cast<CObject*>(nullptr); });
  delete a;
  delete c;

  // First object: new class Node (schema 2), then its fields; its child a new class Leaf; the
  // child's back reference is object index 2 (index 1 is class Node); c reuses class index 1.
  const std::vector<BYTE> head = {0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00, 'N', 'o',
                                  'd',  'e',  0x01, 'a',  7,    0,    0,   0};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  const std::vector<BYTE> tail = {0x01, 0x80, 0x01, 'c', 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), bytes.rbegin()));

  Node* ra = nullptr;
  Node* rc = nullptr;
  Node* rnull = reinterpret_cast<Node*>(1);
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> ra >> rc >> rnull; }), -1);
  ASSERT_NE(ra, nullptr);
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rnull, nullptr);
  EXPECT_STREQ(ra->m_strName, "a");
  EXPECT_EQ(ra->m_lValue, 7);
  ASSERT_NE(ra->m_pNext, nullptr);
  EXPECT_TRUE(ra->m_pNext->IsKindOf(RUNTIME_CLASS(Leaf)));
  EXPECT_EQ(ra->m_pNext->m_pBack, ra);
  EXPECT_STREQ(rc->m_strName, "c");
  delete ra;
  delete rc;
}

TEST(Archive, VersionableSchemaReadsOlderLayout) {
  // Schema 2 of Versioned had only the one word.
  const std::vector<BYTE> old = {0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00, 'V',  'e', 'r',
                                 's',  'i',  'o',  'n',  'e',  'd',  0x34, 0x12};
  Versioned* p = nullptr;
  EXPECT_EQ(LoadCause(old, [&](CArchive& ar) { ar >> p; }), -1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nSchemaSeen, 2u);
  EXPECT_EQ(p->m_w, 0x1234);
  delete p;

  Versioned v;
  v.m_w = 5;
  v.m_extra = 6;
  const auto now = Store([&](CArchive& ar) { ar << &v; });
  EXPECT_EQ(now[2], 3);  // the stored schema is the number without the flag
  EXPECT_EQ(LoadCause(now, [&](CArchive& ar) { ar >> p; }), -1);
  EXPECT_EQ(p->m_nSchemaSeen, 3u);
  EXPECT_EQ(p->m_extra, 6);
  delete p;
}

TEST(Archive, ManyObjectsSwitchToLongTags) {
  std::vector<Node*> nodes;
  for (DWORD i = 0; i < CArchive::kMaxShortIndex + 3; ++i) nodes.push_back(new Node);
  const auto bytes = Store([&](CArchive& ar) {
    for (Node* n : nodes) ar.MapObject(n);
    ar << nodes[0];  // a reference written short
    Node* fresh = new Node;
    ar << fresh << fresh;  // a new class and object past the short range, then a long back reference
    delete fresh;
  });
  const std::vector<BYTE> expectedTail = {0xFF, 0x7F, 0x03, 0x80, 0x00, 0x00};
  EXPECT_TRUE(std::equal(expectedTail.rbegin(), expectedTail.rend(), bytes.rbegin()));
  EXPECT_EQ(LoadCause(bytes,
                      [&](CArchive& ar) {
                        for (Node* n : nodes) ar.MapObject(n);
                        Node* first;
                        Node* a;
                        Node* b;
                        ar >> first >> a >> b;
                        EXPECT_EQ(first, nodes[0]);
                        EXPECT_EQ(a, b);
                        delete a;
                      }),
            -1);
  for (Node* n : nodes) delete n;
}

TEST(Archive, CorruptInputRaisesTheCause) {
  const std::vector<BYTE> newNode = {0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00, 'N', 'o', 'd', 'e'};
  auto withBody = [&](std::vector<BYTE> extra) {
    std::vector<BYTE> v = newNode;
    v.insert(v.end(), {0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00});
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
  };
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    int cause;
  };
  const Case cases[] = {
      {"unknown class",
       {0xFF, 0xFF, 0x02, 0x00, 0x04, 0x00, 'N', 'o', 'p', 'e'},
       CArchiveException::badClass},
      {"class without schema",
       {0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x00, 'N', 'o', 't', 'S', 'e', 'r', 'i', 'a', 'l'},
       CArchiveException::badClass},
      {"wrong schema",
       {0xFF, 0xFF, 0x05, 0x00, 0x04, 0x00, 'N', 'o', 'd', 'e'},
       CArchiveException::badSchema},
      {"name too long", {0xFF, 0xFF, 0x02, 0x00, 0xFF, 0x00}, CArchiveException::badClass},
      {"class index never defined", {0x05, 0x80}, CArchiveException::badIndex},
      {"object index never defined", {0x09, 0x00}, CArchiveException::badIndex},
      {"long class index never defined", {0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}, CArchiveException::badIndex},
      {"object index used as class", withBody({0x02, 0x80}), CArchiveException::badIndex},
      {"class index used as object", withBody({0x01, 0x00}), CArchiveException::badIndex},
      {"empty", {}, CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadCause(c.bytes,
                        [](CArchive& ar) {
                          Node* a;
                          Node* b;
                          ar >> a;
                          Node* keep = a;
                          try {
                            ar >> b;
                          } catch (...) {
                            delete keep;
                            throw;
                          }
                          delete a;
                          if (b != a) delete b;
                        }),
              c.cause);
  }
}

TEST(Archive, HugeStringLengthRunsOutOfDataNotMemory) {
  const std::vector<BYTE> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
  CString s = "kept";
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> s; }), CArchiveException::endOfFile);
  EXPECT_STREQ(s, "kept");
}

TEST(Archive, RequestedClassMustMatch) {
  Node n;
  const auto bytes = Store([&](CArchive& ar) { ar << &n; });
  Leaf* leaf = nullptr;
  EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { ar >> leaf; }), CArchiveException::badClass);
  EXPECT_EQ(leaf, nullptr);
}

TEST(Archive, EveryTruncationRaisesAndLeaksNothing) {
  Node* a = new Node;
  a->m_strName = CString('x', 300);
  a->m_pNext = new Node;
  a->m_pNext->m_pBack = a;
  a->m_pNext->m_strName = "second";
  const auto full = Store([&](CArchive& ar) { ar << a; });
  delete a;
  for (std::size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE(len);
    const std::vector<BYTE> cut(full.begin(), full.begin() + static_cast<long>(len));
    Node* p = nullptr;
    EXPECT_EQ(LoadCause(cut, [&](CArchive& ar) { ar >> p; }), CArchiveException::endOfFile);
  }
}

TEST(Archive, WritingUnserialisableOrWrongDirection) {
  NotSerial ns;
  EXPECT_EQ(LoadCause({}, [&](CArchive& ar) { ar << static_cast<BYTE>(1); }), CArchiveException::readOnly);
  CMemFile f;
  int cause = -1;
  TRY {
    CArchive ar(&f, CArchive::store);
    ar << &ns;
  }
  CATCH(CArchiveException, e) {
    cause = e->m_cause;
  }
  END_CATCH
  EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST(Archive, ReadStringSplitsLines) {
  const auto bytes = Store([](CArchive& ar) { ar.WriteString("one\r\ntwo\nlast"); });
  EXPECT_EQ(LoadCause(bytes,
                      [](CArchive& ar) {
                        char buf[8];
                        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
                        EXPECT_STREQ(buf, "one");
                        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
                        EXPECT_STREQ(buf, "two");
                        ASSERT_NE(ar.ReadString(buf, sizeof buf), nullptr);
                        EXPECT_STREQ(buf, "last");
                        EXPECT_EQ(ar.ReadString(buf, sizeof buf), nullptr);
                      }),
            -1);
}

}  // namespace
