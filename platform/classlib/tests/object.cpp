// Run-time class records: kinds across a hierarchy, dynamic creation by name, schemas.
#include "classlib/object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "classlib/array.h"

namespace {

// Builds a small class tree to check the run-time class records: Heron derives from Bird, Bird
// from Animal, and Stone stands beside them directly under CObject. The macro pairs differ in what
// they give a class: the dynamic pair its name and kind, the dyncreate pair also a factory, the
// serial pair also a schema number. The tests reach the records through objects, through
// RUNTIME_CLASS and by name, and do not change them.
class Animal : public CObject {
  DECLARE_DYNAMIC(Animal)
};
IMPLEMENT_DYNAMIC(Animal, CObject)

class Bird : public Animal {
  DECLARE_DYNCREATE(Bird)
 public:
  int wings = 2;
};
IMPLEMENT_DYNCREATE(Bird, Animal)

class Heron : public Bird {
  DECLARE_SERIAL(Heron)
 public:
  // The initial value shows in the creation test that the factory ran the constructor.
  double legLength = 0.5;
};
IMPLEMENT_SERIAL(Heron, Bird, 3)

class Stone : public CObject {
  DECLARE_DYNAMIC(Stone)
};
IMPLEMENT_DYNAMIC(Stone, CObject)

TEST(RuntimeClass, IsKindOfFollowsTheWholeChain) {
  Heron heron;
  Bird bird;
  EXPECT_TRUE(heron.IsKindOf(RUNTIME_CLASS(Heron)));
  EXPECT_TRUE(heron.IsKindOf(RUNTIME_CLASS(Bird)));
  EXPECT_TRUE(heron.IsKindOf(RUNTIME_CLASS(Animal)));
  EXPECT_TRUE(heron.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(heron.IsKindOf(RUNTIME_CLASS(Stone)));
  EXPECT_FALSE(bird.IsKindOf(RUNTIME_CLASS(Heron)));
  Stone stone;
  // A common base is not enough: the search goes up from Stone to CObject and never sideways to
  // Animal.
  EXPECT_FALSE(stone.IsKindOf(RUNTIME_CLASS(Animal)));
  // Asked through the base type, the object must still answer with the record of its real class.
  const CObject& asObject = heron;
  EXPECT_STREQ(asObject.GetRuntimeClass()->m_lpszClassName, "Heron");
  EXPECT_EQ(RUNTIME_CLASS(Heron)->m_pBaseClass, RUNTIME_CLASS(Bird));
  // The null base at CObject ends the chain that IsKindOf follows.
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

TEST(RuntimeClass, RecordsCarrySizeAndSchema) {
  EXPECT_EQ(RUNTIME_CLASS(Heron)->m_nObjectSize, static_cast<int>(sizeof(Heron)));
  EXPECT_EQ(RUNTIME_CLASS(Heron)->m_wSchema, 3u);
  // Bird can be created by name but has no schema, which goes with IsSerializable being false for
  // it below.
  EXPECT_EQ(RUNTIME_CLASS(Bird)->m_wSchema, kNoSchema);
  Heron heron;
  Bird bird;
  EXPECT_TRUE(heron.IsSerializable());
  EXPECT_FALSE(bird.IsSerializable());
}

TEST(RuntimeClass, CreatesObjectsByName) {
  CObject* p = CRuntimeClass::CreateObject("Heron");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(Heron));
  EXPECT_DOUBLE_EQ(static_cast<Heron*>(p)->legLength, 0.5);
  // The caller owns what CreateObject returns and has to delete it.
  delete p;

  CObject* q = RUNTIME_CLASS(Bird)->CreateObject();
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->IsKindOf(RUNTIME_CLASS(Bird)));
  delete q;

  // The class library's own serialisable classes are found as well.
  CObject* array = CRuntimeClass::CreateObject("CDWordArray");
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->IsKindOf(RUNTIME_CLASS(CDWordArray)));
  delete array;
}

TEST(RuntimeClass, NoFactoryOrUnknownNameGivesNull) {
  // Animal has a record but no factory, so creation gives null just as for an unknown or null
  // name. FromName below still finds Stone, which has no factory either: looking up and creating
  // are separate questions.
  EXPECT_EQ(CRuntimeClass::CreateObject("Animal"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject(nullptr), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("Stone"), RUNTIME_CLASS(Stone));
}

}  // namespace
