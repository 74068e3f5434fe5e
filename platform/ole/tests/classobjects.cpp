// Class ids as texts, program ids, OLE's start and end, class-object registration and lookup, the
// running object table, external locks and the embedding helper.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "ole.h"
#include "platform/kernel/tests/file_testdir.h"
#include "shell.h"

namespace {

// As text, the first two bytes of the last field form the fourth group and the other six the
// fifth. The leading 0xC0 here gives "C000-000000000046" and the 0xD0 of kDocClass gives
// "D000-000000000046".
constexpr CLSID kAppClass = {0x00028700, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID kDocClass = {0x00028701, 0x0000, 0x0000, {0xD0, 0, 0, 0, 0, 0, 0, 0x46}};

// An object that counts its references and answers IUnknown and IClassFactory; its CreateInstance
// makes another of itself.
class Counted final : public IClassFactory {
 public:
  // The out pointer is cleared before the test of the id, so a refused request leaves null behind.
  // On success the caller gets a reference that it must release.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return ++count; }
  // Tests keep these objects on the stack, where reaching zero must not delete. Just the instances
  // made by CreateInstance are marked owned, and the count is copied first because the member is
  // gone after the delete.
  ULONG Release() override {
    const ULONG left = --count;
    if (left == 0 && owned) delete this;
    return left;
  }
  // The new object starts with one reference and QueryInterface adds the caller's. The Release
  // below then drops the first one, which leaves 1 on success and destroys the object if the
  // interface was refused.
  HRESULT CreateInstance(IUnknown* outerGiven, REFIID iid, void** object) override {
    ++created;
    // Kept for comparison in the tests, without taking a reference.
    outer = outerGiven;
    auto* made = new Counted;
    made->owned = true;
    made->count = 1;
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

  // The initial 1 stands for the test's own hold, so a count back at 1 shows that OLE has let go
  // of the object.
  ULONG count = 1;
  bool owned = false;
  int created = 0;
  IUnknown* outer = nullptr;
};

// Runs each test between one start and one end of OLE. A test must return with exactly one start
// outstanding, or the check in TearDown fails.
class ComTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // dir_ belongs to the base fixture, so this follows the base SetUp. It comes before
    // OleInitialize so that the variable is already in place when OLE starts.
    setenv("VELQUIST_HOME", dir_.c_str(), 1);
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    OleUninitialize();
    EXPECT_FALSE(OleIsInitialized());
    TempFolderTest::TearDown();
    unsetenv("VELQUIST_HOME");
  }
};

TEST(GuidText, BracedTextsGoBothWays) {
  char text[kGuidTextSize];
  ASSERT_EQ(StringFromGUID2(kDocClass, text, sizeof text), kGuidTextSize);
  EXPECT_STREQ(text, "{00028701-0000-0000-D000-000000000046}");
  EXPECT_EQ(StringFromGUID2(kDocClass, text, kGuidTextSize - 1), 0) << "one short of room";
  CLSID read{};
  ASSERT_EQ(CLSIDFromString("{00028701-0000-0000-d000-000000000046}", &read), S_OK) << "lower case is read";
  EXPECT_TRUE(IsEqualCLSID(read, kDocClass));
  // Each of these spoils one thing: missing braces, a last group one digit short, one digit too
  // many, a letter that is no hex digit, a plus for a hyphen, a parenthesis for the closing brace.
  const char* bad[] = {"",
                       "00028701-0000-0000-D000-000000000046",
                       "{00028701-0000-0000-D000-00000000004}",
                       "{00028701-0000-0000-D000-0000000000461}",
                       "{0002870G-0000-0000-D000-000000000046}",
                       "{00028701+0000-0000-D000-000000000046}",
                       "{00028701-0000-0000-D000-000000000046)"};
  for (const char* text2 : bad) {
    SCOPED_TRACE(text2);
    EXPECT_EQ(CLSIDFromString(text2, &read), CO_E_CLASSSTRING);
  }
  EXPECT_EQ(CLSIDFromString(nullptr, &read), CO_E_CLASSSTRING);
}

TEST_F(ComTest, ProgramIdsAreReadFromTheRegistrationDatabase) {
  CLSID read{};
  EXPECT_EQ(CLSIDFromProgID("Velquist.Application", &read), REGDB_E_CLASSNOTREG);
  // The two directions use separate keys: this one leads from the name to the class id, the next
  // from the class id back to the name.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Velquist.Application\\CLSID", REG_SZ,
                        "{00028700-0000-0000-C000-000000000046}", 0),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{00028700-0000-0000-C000-000000000046}\\ProgID", REG_SZ,
                        "Velquist.Application", 0),
            ERROR_SUCCESS);
  ASSERT_EQ(CLSIDFromProgID("velquist.application", &read), S_OK) << "keys are compared without case";
  EXPECT_TRUE(IsEqualCLSID(read, kAppClass));
  LPSTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kAppClass, &progId), S_OK);
  EXPECT_STREQ(progId, "Velquist.Application");
  // The text was allocated for the caller, who frees it with the task allocator.
  CoTaskMemFree(progId);
  EXPECT_EQ(ProgIDFromCLSID(kDocClass, &progId), REGDB_E_CLASSNOTREG);
  // progId still held the freed address before the failed call, so null here shows that the call
  // itself cleared it.
  EXPECT_EQ(progId, nullptr);
}

TEST(OleStart, InitialisationNestsAndTheBuildVersionHasATestHook) {
  // The major number is in the high word and the minor in the low one, so 23 and 700 give 23 *
  // 65536 + 700 = 1508028.
  EXPECT_EQ(OleBuildVersion(), (23u << 16) | 700u);
  SetOleBuildVersionForTest((23u << 16) | 638u);
  EXPECT_EQ(OleBuildVersion(), (23u << 16) | 638u);
  // Zero removes the override and brings the built-in number back.
  SetOleBuildVersionForTest(0);
  EXPECT_EQ(OleBuildVersion(), (23u << 16) | 700u);
  int dummy = 0;
  EXPECT_EQ(OleInitialize(&dummy), E_INVALIDARG) << "no task allocator of the caller's own";
  EXPECT_FALSE(OleIsInitialized());
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  // A repeated start succeeds with S_FALSE and still counts, so it needs its own OleUninitialize.
  // The first of the two ends below therefore leaves OLE running.
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  OleUninitialize();
  EXPECT_TRUE(OleIsInitialized());
  OleUninitialize();
  EXPECT_FALSE(OleIsInitialized());
  Counted factory;
  // Starts away from zero so that the check below proves the failing call writes the cookie.
  DWORD cookie = 7;
  EXPECT_EQ(CoRegisterClassObject(kAppClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(factory.count, 1u);
}

TEST_F(ComTest, ClassObjectsAreFoundByClassAndContextAndHeldWhileRegistered) {
  Counted local;
  Counted inproc;
  DWORD localCookie = 0;
  DWORD inprocCookie = 0;
  // Both factories go under the same class id, and the context alone tells them apart.
  ASSERT_EQ(
      CoRegisterClassObject(kDocClass, &local, CLSCTX_LOCAL_SERVER, REGCLS_MULTI_SEPARATE, &localCookie),
      S_OK);
  ASSERT_EQ(
      CoRegisterClassObject(kDocClass, &inproc, CLSCTX_INPROC_SERVER, REGCLS_MULTI_SEPARATE, &inprocCookie),
      S_OK);
  EXPECT_NE(localCookie, 0u);
  EXPECT_NE(localCookie, inprocCookie);
  EXPECT_EQ(local.count, 2u);
  struct Case {
    DWORD context;
    Counted* expected;
  };
  // CLSCTX_ALL matches both entries. The in-process one is chosen although it was registered
  // second.
  const Case cases[] = {
      {CLSCTX_LOCAL_SERVER, &local}, {CLSCTX_INPROC_SERVER, &inproc}, {CLSCTX_ALL, &inproc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    IClassFactory* found = nullptr;
    ASSERT_EQ(
        CoGetClassObject(kDocClass, c.context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&found)),
        S_OK);
    EXPECT_EQ(found, c.expected);
    // Gives back the reference that came with the lookup, which the count of local checked after
    // its revocation relies on.
    found->Release();
  }
  IUnknown* none = nullptr;
  EXPECT_EQ(CoGetClassObject(kAppClass, CLSCTX_ALL, nullptr, IID_IUnknown, reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG);
  // The class is found here but its object refuses the interface, a different error from the
  // unknown class above.
  EXPECT_EQ(CoGetClassObject(kDocClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IDispatch,
                             reinterpret_cast<void**>(&none)),
            E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  IUnknown* made = nullptr;
  ASSERT_EQ(CoCreateInstance(kDocClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&made)),
            S_OK);
  EXPECT_EQ(local.created, 1);
  // This is the last reference to an owned instance, so it deletes the object.
  made->Release();
  EXPECT_EQ(CoRevokeClassObject(localCookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(localCookie), CO_E_OBJNOTREG);
  EXPECT_EQ(local.count, 1u);
  EXPECT_EQ(CoRegisteredClassObjectCount(), 1u);
  EXPECT_EQ(CoRegisterClassObject(kDocClass, &local, 8, 0, &localCookie), E_INVALIDARG) << "no such context";
  // inproc is a local that dies before TearDown ends OLE. Its registration has to go first, or
  // that end would release a dead object.
  EXPECT_EQ(CoRevokeClassObject(inprocCookie), S_OK);
}

TEST_F(ComTest, TheLastUninitialiseRevokesWhatIsLeftAndReleasesIt) {
  Counted factory;
  Counted active;
  Counted locked;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kAppClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  // The class object's cookie is overwritten on purpose, because the final OleUninitialize has to
  // clean up without any cookie.
  ASSERT_EQ(RegisterActiveObject(&active, kAppClass, ACTIVEOBJECT_STRONG, &cookie), S_OK);
  ASSERT_EQ(CoLockObjectExternal(&locked, TRUE, TRUE), S_OK);
  ASSERT_EQ(CoLockObjectExternal(&locked, TRUE, TRUE), S_OK);
  // Each lock takes a reference of its own: 1 + 2 = 3.
  EXPECT_EQ(locked.count, 3u);
  ASSERT_EQ(OleInitialize(nullptr), S_FALSE);
  OleUninitialize();
  EXPECT_EQ(CoRegisteredClassObjectCount(), 1u) << "a nested end leaves them";
  OleUninitialize();
  EXPECT_EQ(CoRegisteredClassObjectCount(), 0u);
  EXPECT_EQ(RunningObjectCount(), 0u);
  EXPECT_EQ(factory.count, 1u);
  EXPECT_EQ(active.count, 1u);
  EXPECT_EQ(locked.count, 1u);
  // The test has used up the fixture's start, so another is made for TearDown to end.
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
}

TEST_F(ComTest, TheActiveObjectOfAClassIsHandedOutWithAReference) {
  Counted strong;
  Counted weak;
  DWORD strongCookie = 0;
  DWORD weakCookie = 0;
  ASSERT_EQ(RegisterActiveObject(&strong, kAppClass, ACTIVEOBJECT_STRONG, &strongCookie), S_OK);
  ASSERT_EQ(RegisterActiveObject(&weak, kDocClass, ACTIVEOBJECT_WEAK, &weakCookie), S_OK);
  EXPECT_EQ(strong.count, 2u);
  // A weak registration takes no reference, so the object must outlive its entry or be revoked
  // first.
  EXPECT_EQ(weak.count, 1u);
  IUnknown* found = nullptr;
  ASSERT_EQ(GetActiveObject(kAppClass, nullptr, &found), S_OK);
  EXPECT_EQ(found, static_cast<IUnknown*>(&strong));
  // One for the test, one for the strong registration and one for the pointer just returned.
  EXPECT_EQ(strong.count, 3u);
  found->Release();
  EXPECT_EQ(RevokeActiveObject(strongCookie, nullptr), S_OK);
  EXPECT_EQ(strong.count, 1u);
  EXPECT_EQ(GetActiveObject(kAppClass, nullptr, &found), MK_E_UNAVAILABLE);
  // found still pointed at the strong object, so the failed lookup must have reset it.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(RevokeActiveObject(strongCookie, nullptr), CO_E_OBJNOTREG);
  EXPECT_EQ(RevokeActiveObject(weakCookie, nullptr), S_OK);
  EXPECT_EQ(weak.count, 1u);
}

// The handler below captures nothing, so it leaves the object it was told about here.
IUnknown* g_disconnected = nullptr;

TEST_F(ComTest, TheLastExternalUnlockDisconnectsWhenAsked) {
  Counted object;
  SetDisconnectHandler([](IUnknown* gone) { g_disconnected = gone; });
  ASSERT_EQ(CoLockObjectExternal(&object, TRUE, TRUE), S_OK);
  ASSERT_EQ(CoLockObjectExternal(&object, TRUE, TRUE), S_OK);
  // The third argument asks for a disconnection at the last unlock. Two locks were taken, so this
  // one brings the count from 3 to 2 and the handler stays silent.
  ASSERT_EQ(CoLockObjectExternal(&object, FALSE, TRUE), S_OK);
  EXPECT_EQ(g_disconnected, nullptr) << "a lock is still held";
  EXPECT_EQ(object.count, 2u);
  ASSERT_EQ(CoLockObjectExternal(&object, FALSE, TRUE), S_OK);
  EXPECT_EQ(g_disconnected, static_cast<IUnknown*>(&object));
  EXPECT_EQ(object.count, 1u);
  EXPECT_EQ(CoLockObjectExternal(&object, FALSE, TRUE), S_OK) << "an unlock too many changes nothing";
  EXPECT_EQ(object.count, 1u);
  // Cleared so that the later check can be met by CoDisconnectObject alone.
  g_disconnected = nullptr;
  ASSERT_EQ(CoLockObjectExternal(&object, TRUE, FALSE), S_OK);
  ASSERT_EQ(CoDisconnectObject(&object, 0), S_OK);
  EXPECT_EQ(object.count, 1u) << "disconnection drops the external locks";
  EXPECT_EQ(g_disconnected, static_cast<IUnknown*>(&object));
  SetDisconnectHandler(nullptr);
}

TEST_F(ComTest, TheEmbeddingHelperMakesTheRealObjectAtItsFirstOtherRequest) {
  Counted factory;
  Counted outer;
  IUnknown* helper = nullptr;
  ASSERT_EQ(OleCreateEmbeddingHelper(kDocClass, &outer, EMBDHLP_INPROC_SERVER | EMBDHLP_DELAYCREATE, &factory,
                                     IID_IUnknown, reinterpret_cast<void**>(&helper)),
            S_OK);
  EXPECT_EQ(factory.created, 0) << "delayed";
  // The helper holds the factory for as long as it may still have to create from it.
  EXPECT_EQ(factory.count, 2u);
  IClassFactory* real = nullptr;
  // The earlier request for IUnknown was answered by the helper itself. Asking for another
  // interface makes it call the factory, passing on the outer object.
  ASSERT_EQ(helper->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&real)), S_OK);
  EXPECT_EQ(factory.created, 1);
  EXPECT_EQ(factory.outer, static_cast<IUnknown*>(&outer));
  EXPECT_NE(real, static_cast<IClassFactory*>(&factory));
  real->Release();
  IUnknown* again = nullptr;
  // real has been released by now, yet no second object is made, so the helper keeps its own hold
  // on the first.
  ASSERT_EQ(helper->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(factory.created, 1) << "made once";
  again->Release();
  helper->Release();
  EXPECT_EQ(factory.count, 1u);
  IUnknown* now = nullptr;
  ASSERT_EQ(OleCreateEmbeddingHelper(kDocClass, nullptr, EMBDHLP_INPROC_SERVER, &factory, IID_IUnknown,
                                     reinterpret_cast<void**>(&now)),
            S_OK);
  // One instance came from the delayed helper above, and this call adds the second before any
  // interface is requested.
  EXPECT_EQ(factory.created, 2) << "made at once without the delay";
  now->Release();
}

}  // namespace
