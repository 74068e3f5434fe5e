// The automation objects through their dispatch: the standard members, the lookup of an ancestor by
// class, the enumerator, and the counts of objects and collections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "ole.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/automationobject.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/program/winmgr_ids.h"

namespace {

// Calls a member by name (in the case given) through the object's IDispatch.
HRESULT CallByName(IUnknown* object, const char* name, WORD flags, std::vector<VARIANT> arguments,
                   VARIANT* result) {
  IDispatch* dispatch = nullptr;
  HRESULT hr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return hr;
  // GetIDsOfNames takes names as writable text, so it is given a copy rather than the caller's
  // constant.
  std::string copy = name;
  LPOLESTR names[] = {copy.data()};
  DISPID id = 0;
  hr = dispatch->GetIDsOfNames(IID_IUnknown, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
  // DISPPARAMS holds its arguments last first; the callers here pass one at most, so the order
  // does not show. The arguments stay the caller's to clear.
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  // Done before the lookup is judged, so that an unknown name leaves VT_EMPTY in the result and
  // the caller can still clear it.
  VariantInit(result);
  if (SUCCEEDED(hr)) hr = dispatch->Invoke(id, IID_IUnknown, 0, flags, &params, result, nullptr, nullptr);
  dispatch->Release();
  return hr;
}

std::string Text(IUnknown* object, const char* name) {
  VARIANT result;
  EXPECT_EQ(CallByName(object, name, DISPATCH_METHOD, {}, &result), S_OK) << name;
  std::string text = result.vt == VT_BSTR && result.bstrVal ? result.bstrVal : "<none>";
  VariantClear(&result);
  return text;
}

// The VARIANT owns a newly allocated string: the caller clears it after the call, since CallByName
// does not.
VARIANT TextArgument(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

// Owns no memory, so it can be passed as a temporary and needs no clearing.
VARIANT LongArgument(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// The object a Parent(CLASS) call answers (no reference kept), null for none.
AutomationObject* ParentOfClass(AutomationObject* object, const char* className) {
  VARIANT argument = TextArgument(className);
  VARIANT result;
  EXPECT_EQ(CallByName(object, "parent", DISPATCH_METHOD, {argument}, &result), S_OK);
  VariantClear(&argument);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  AutomationObject* answer = nullptr;
  // No ancestor is still a successful call: the type is VT_DISPATCH and the pointer null.
  if (result.pdispVal) {
    IUnknown* unknown = nullptr;
    // Asking for IUnknown gives the object's identity pointer, which can be cast back to
    // AutomationObject and compared. The reference is dropped at once, so the answer is good for
    // comparing only while something else keeps the object alive.
    result.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    answer = static_cast<AutomationObject*>(unknown);
    unknown->Release();
  }
  VariantClear(&result);
  return answer;
}

// A class whose name is one of the program's long texts.
class LongNamed final : public AutomationObject {
 public:
  WORD ClassNameId() const override { return IDS_NEED_SHARE; }
};

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parts and the server come before the documents, because each new document is expected to
    // appear in the application's Files. The tests rely on the order: documents[0] is CUSTOMER.VLQ
    // and documents[1] is ORDERS.VLQ.
    InstallWindowDocumentParts();
    ASSERT_EQ(StartOleServer(), S_OK);
    first_ = NewDocumentData("C:\\DATA\\CUSTOMER.VLQ", 0);
    second_ = NewDocumentData("C:\\OTHER\\ORDERS.VLQ", 0);
    ASSERT_NE(first_, nullptr);
    ASSERT_NE(second_, nullptr);
    files_ = GetOleDocList(ApplicationObject);
    ASSERT_EQ(files_->documents.size(), 2u);
  }
  void TearDown() override {
    FreeDocumentData(first_, TRUE);
    FreeDocumentData(second_, TRUE);
    StopOleServer();
    SetDocumentParts(nullptr);
    // Checked after both documents and the server are gone, so every counted object must have been
    // given up by then.
    EXPECT_EQ(ServerObjectCount, 0);
  }

  AutomationObject* App() { return ApplicationObject; }

  DocumentData* first_ = nullptr;
  DocumentData* second_ = nullptr;
  FilesCollection* files_ = nullptr;
};

TEST_F(AutomationTest, TheStandardMembersAnswerInAnyCase) {
  EXPECT_EQ(Text(App(), "application"), "Velquist");
  EXPECT_EQ(Text(App(), "CLASS"), "Application");
  EXPECT_EQ(Text(files_, "Class"), "Files");
  EXPECT_EQ(Text(files_->documents[0], "cLaSs"), "File");
  VARIANT result;
  ASSERT_EQ(CallByName(App(), "Parent", DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(result.pdispVal, nullptr) << "the application has no parent";
  ASSERT_EQ(CallByName(files_->documents[1], "Name", DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_STREQ(result.bstrVal, "C:\\OTHER\\ORDERS.VLQ");
  VariantClear(&result);
  LongNamed named;
  BSTR cut = named.Class();
  // A class name is cut to 39 characters: this text would reach the end of "SHARE.EXE" at 40, so
  // the answer stops at "SHARE.EX".
  EXPECT_EQ(SysStringLen(cut), 39u);
  EXPECT_EQ(std::string(cut),
            std::string("You must exit Windows and load SHARE.EXE before running Velquist.").substr(0, 39));
  SysFreeString(cut);
}

TEST_F(AutomationTest, ParentByClassFindsTheNearestAncestorOrNothing) {
  AutomationObject* file = files_->documents[0];
  struct Case {
    const char* name;
    AutomationObject* expected;
  };
  // The search starts at the object itself, so "FILE" answers the file and not something above it;
  // it then climbs to Files and the application. "Layout" is not on that path and gives null. The
  // dispatch call and the direct function must agree on each name.
  const Case cases[] = {
      {"FILE", file}, {"files", files_}, {"Application", App()}, {"Layout", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParentOfClass(file, c.name), c.expected);
    EXPECT_EQ(FindAutomationObjectByName(file, c.name), c.expected);
  }
}

TEST_F(AutomationTest, ACollectionCountsInItsParent) {
  // AddRef answers the new count, so this reference is already part of the number. If it is 5, a
  // reference to Files makes the application's count 6 and its release 5 again.
  const ULONG before = App()->AddRef();
  EXPECT_EQ(files_->AddRef(), before + 1);
  EXPECT_EQ(files_->Release(), before);
  App()->Release();
  VARIANT result;
  ASSERT_EQ(CallByName(App(), "Files", DISPATCH_METHOD, {}, &result), S_OK);
  // With 5 as the starting number, the release above left 4, the Files held in the result makes 5,
  // and this AddRef answers 6. Without the collection's hold it would answer 5.
  EXPECT_EQ(App()->AddRef(), before + 1) << "the Files handed out holds the application";
  App()->Release();
  VariantClear(&result);
}

TEST_F(AutomationTest, FilesGetFindsByFullNameThenByBareName) {
  struct Case {
    const char* name;
    AutomationObject* expected;
  };
  // The first name matches a full path in another case. The second has a different folder and
  // extension, so only its bare name ORDERS can match, as with the third. The last matches neither
  // way and answers a null object with S_OK, not an error.
  const Case cases[] = {{"c:\\data\\customer.vlq", files_->documents[0]},
                        {"D:\\ELSEWHERE\\ORDERS.DBF", files_->documents[1]},
                        {"orders", files_->documents[1]},
                        {"NOTHERE.VLQ", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT argument = TextArgument(c.name);
    VARIANT result;
    ASSERT_EQ(CallByName(files_, "Get", DISPATCH_METHOD, {argument}, &result), S_OK);
    VariantClear(&argument);
    // Stays null when nothing was found, and the cast keeps it null, so one comparison serves both
    // outcomes.
    IUnknown* unknown = nullptr;
    if (result.pdispVal) result.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    EXPECT_EQ(static_cast<AutomationObject*>(unknown), c.expected);
    if (unknown) unknown->Release();
    VariantClear(&result);
  }
}

TEST_F(AutomationTest, TheEnumeratorStopsAtTheEndAndSkipsWithinItsBounds) {
  VARIANT enumerator;
  ASSERT_EQ(CallByName(files_, "NewEnum", DISPATCH_PROPERTYGET, {}, &enumerator), S_OK);
  ASSERT_EQ(enumerator.vt, VT_DISPATCH);
  ASSERT_NE(enumerator.pdispVal, nullptr);
  // Borrowed from the VARIANT, which holds the only reference taken here; it must not be used once
  // that is cleared at the end.
  IUnknown* e = enumerator.pdispVal;
  auto next = [&]() {
    VARIANT result;
    EXPECT_EQ(CallByName(e, "Next", DISPATCH_METHOD, {}, &result), S_OK);
    IUnknown* unknown = nullptr;
    if (result.pdispVal) result.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
    // The identity pointer has its own reference, so the result can be cleared first.
    VariantClear(&result);
    if (unknown) unknown->Release();
    return static_cast<AutomationObject*>(unknown);
  };
  auto skip = [&](LONG count) {
    VARIANT result;
    EXPECT_EQ(CallByName(e, "skip", DISPATCH_METHOD, {LongArgument(count)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_ERROR);
    // The call itself succeeds and the outcome travels inside the VARIANT as an error code: 0 for
    // S_OK, 1 for S_FALSE.
    return result.scode;
  };
  EXPECT_EQ(next(), files_->documents[0]);
  EXPECT_EQ(next(), files_->documents[1]);
  EXPECT_EQ(next(), nullptr) << "no object after the last";
  EXPECT_EQ(next(), nullptr);
  // Skip answers by where it ends up. With two objects the position is now 2, the end, so even a
  // move of 0 answers 1.
  EXPECT_EQ(skip(0), 1) << "still at the end: Next did not move";
  EXPECT_EQ(skip(5), 1);
  VARIANT reset;
  ASSERT_EQ(CallByName(e, "RESET", DISPATCH_METHOD, {}, &reset), S_OK);
  // From position 0 a skip of 1 lands on the second object, which is within the bounds, and the
  // following Next returns it and reaches the end.
  EXPECT_EQ(skip(1), 0);
  EXPECT_EQ(next(), files_->documents[1]);
  // From position 2 a move of -9 would give -7; it stops at 0, so the answer is 0 and Next returns
  // the first object again.
  EXPECT_EQ(skip(-9), 0) << "kept at the start";
  EXPECT_EQ(next(), files_->documents[0]);
  VariantClear(&enumerator);
}

TEST_F(AutomationTest, AnEnumeratorTakesOnlyAnArrayFromIndexZero) {
  // Two elements with a lower bound of 1, so the valid indexes are 1 and 2 and there is no element
  // 0.
  SAFEARRAYBOUND bound{2, 1};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  // A pointer that is not null to begin with, so finding null afterwards shows that the refused
  // call wrote it.
  AutomationObject* enumerator = reinterpret_cast<AutomationObject*>(1);
  EXPECT_EQ(BuildObjectEnumerator(array, &enumerator), E_INVALIDARG);
  EXPECT_EQ(enumerator, nullptr);
  EXPECT_EQ(BuildObjectEnumerator(nullptr, &enumerator), E_INVALIDARG);
  // A refused array remains the caller's to destroy.
  SafeArrayDestroy(array);
}

}  // namespace
