// OLE strings, variants and safe arrays, and the standard dispatch over a member table: names bound
// in any case, each call made to its listed slot with its listed argument types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ole.h"

namespace {

TEST(OleStrings, KeepTheirLengthAndReadAsCStrings) {
  BSTR text = SysAllocString("Velquist");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 8u);
  EXPECT_STREQ(text, "Velquist");
  // Copies the first three characters and ends them with a terminator of its own, so the part
  // reads as a C string.
  BSTR part = SysAllocStringLen(text, 3);
  EXPECT_STREQ(part, "Vel");
  // With no source text the length is still kept. It is 4 although the first character is a
  // terminator, so SysStringLen does not count up to one.
  BSTR blank = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(blank), 4u);
  EXPECT_EQ(blank[0], '\0');
  // Null in gives null out, and null counts as a string of length zero that may be freed.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(text);
  SysFreeString(part);
  SysFreeString(blank);
  SysFreeString(nullptr);
}

TEST(Variants, ConvertBetweenTheTypesTheDispatchTakes) {
  // number is the source value for the integer types and text for strings. The result is compared
  // with expected, or with expectedText when the target is a string.
  struct Case {
    VARTYPE from;
    LONG number;
    const char* text;
    VARTYPE to;
    HRESULT status;
    LONG expected;
    const char* expectedText;
  };
  // 40000 is past the 16-bit limit of 32767 and 99999999999 past the 32-bit one, so both overflow,
  // while "7x" is no number at all. Blanks around 77 are skipped, and any nonzero integer such as
  // 3 turns into VARIANT_TRUE.
  const Case cases[] = {
      {VT_I4, 12, nullptr, VT_I2, S_OK, 12, nullptr},
      {VT_I4, 40000, nullptr, VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I2, -5, nullptr, VT_I4, S_OK, -5, nullptr},
      {VT_BSTR, 0, " 77 ", VT_I4, S_OK, 77, nullptr},
      {VT_BSTR, 0, "7x", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_BSTR, 0, "99999999999", VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I4, 31, nullptr, VT_BSTR, S_OK, 0, "31"},
      {VT_I2, 3, nullptr, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
      {VT_I2, 3, nullptr, VT_UNKNOWN, DISP_E_TYPEMISMATCH, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    VARIANT source;
    VariantInit(&source);
    source.vt = c.from;
    if (c.from == VT_I2) source.iVal = static_cast<SHORT>(c.number);
    if (c.from == VT_I4) source.lVal = c.number;
    if (c.from == VT_BSTR) source.bstrVal = SysAllocString(c.text);
    VARIANT target;
    VariantInit(&target);
    EXPECT_EQ(VariantChangeType(&target, &source, 0, c.to), c.status);
    if (c.status == S_OK) {
      EXPECT_EQ(target.vt, c.to);
      // A string target yields 0 here, which its row lists as expected, and its text is compared
      // separately below.
      const LONG got = c.to == VT_I2     ? target.iVal
                       : c.to == VT_I4   ? target.lVal
                       : c.to == VT_BOOL ? target.boolVal
                                         : 0;
      EXPECT_EQ(got, c.expected);
      if (c.to == VT_BSTR) {
        EXPECT_STREQ(target.bstrVal, c.expectedText);
      }
    } else {
      EXPECT_EQ(target.vt, VT_EMPTY) << "a failed conversion leaves the target as it was";
    }
    // Frees the string that a conversion may have made. The source has its own string and is
    // cleared on its own.
    VariantClear(&target);
    VariantClear(&source);
  }
}

// An object whose references are counted, for arrays and variants that hold it.
class Counted final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++count; }
  // Does not delete at zero, as the object lives on the test's stack.
  ULONG Release() override { return --count; }
  ULONG count = 1;
};

TEST(SafeArrays, HoldOneDimensionAndFreeWhatTheirElementsHold) {
  Counted object;
  SAFEARRAYBOUND bound{3, 0};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 1, &bound);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  // More than one dimension is refused, and so is the element type VT_R8 below.
  SAFEARRAYBOUND two[2] = {{1, 0}, {1, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, two), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 1, &bound), nullptr);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_UNKNOWN;
  // Set without taking a reference, so value must not be cleared at the end.
  value.punkVal = &object;
  for (LONG i = 0; i < 3; ++i) ASSERT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
  // Every stored element is a copy with its own reference: 1 + 3 = 4.
  EXPECT_EQ(object.count, 4u);
  // With three elements from lower bound 0 the valid indexes are 0 to 2, so these are the nearest
  // ones on either side. The refused puts take no reference.
  const LONG outside[] = {-1, 3};
  for (LONG index : outside) EXPECT_EQ(SafeArrayPutElement(array, &index, &value), DISP_E_BADINDEX);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(upper, 2);
  // Dimensions are numbered from 1, so 2 is already outside this array.
  EXPECT_EQ(SafeArrayGetUBound(array, 2, &upper), DISP_E_BADINDEX);
  VARIANT read;
  const LONG index = 1;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
  EXPECT_EQ(read.vt, VT_UNKNOWN);
  EXPECT_EQ(object.count, 5u) << "a read element is the reader's reference";
  VariantClear(&read);
  void* data = nullptr;
  // Access locks the array. SafeArrayDestroy refuses until the matching unaccess, and the refused
  // attempt leaves the array usable.
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  // Clearing the copy that was read brought 5 back to 4, and destroying the array released its
  // three elements.
  EXPECT_EQ(object.count, 1u);
}

// The test class: one member of each call kind and result type, over a plain object and its table of
// procedures.
struct Sample {
  IUnknown* self = nullptr;
  std::string name = "first";
  LONG sum = 0;
  // One counter for each procedure, at its slot number less 3: Add in slot 3 counts in calls[0],
  // Nothing in slot 10 in calls[7].
  int calls[8] = {};
};

// Arguments arrive in the order of the parameter list and already converted, so the 16-bit Small
// is at 0 and the 32-bit Large at 1. The procedure reads the union members without checking the
// types.
HRESULT Add(void* object, VARIANTARG* arguments, VARIANT* result) {
  auto* s = static_cast<Sample*>(object);
  ++s->calls[0];
  result->vt = VT_I4;
  result->lVal = arguments[0].iVal + arguments[1].lVal;
  return S_OK;
}
HRESULT GetName(void* object, VARIANTARG*, VARIANT* result) {
  auto* s = static_cast<Sample*>(object);
  ++s->calls[1];
  result->vt = VT_BSTR;
  // A fresh string that passes to the caller, who frees it by clearing the result.
  result->bstrVal = SysAllocString(s->name.c_str());
  return S_OK;
}
HRESULT PutName(void* object, VARIANTARG* arguments, VARIANT*) {
  auto* s = static_cast<Sample*>(object);
  ++s->calls[2];
  // Copies the characters, so the caller may free its argument after the call.
  s->name = arguments[0].bstrVal;
  return S_OK;
}
HRESULT Self(void* object, VARIANTARG*, VARIANT* result) {
  auto* s = static_cast<Sample*>(object);
  ++s->calls[3];
  // The result carries a reference of its own, which the caller drops by clearing the variant.
  s->self->AddRef();
  result->vt = VT_DISPATCH;
  result->punkVal = s->self;
  return S_OK;
}
HRESULT Flag(void* object, VARIANTARG* arguments, VARIANT* result) {
  ++static_cast<Sample*>(object)->calls[4];
  result->vt = VT_BOOL;
  result->boolVal = arguments[0].boolVal;
  return S_OK;
}
// The call itself succeeds. The 1 is an ordinary result of type VT_ERROR, not the outcome of the
// call.
HRESULT Status(void* object, VARIANTARG*, VARIANT* result) {
  ++static_cast<Sample*>(object)->calls[5];
  result->vt = VT_ERROR;
  result->scode = 1;
  return S_OK;
}
HRESULT Small(void* object, VARIANTARG*, VARIANT* result) {
  ++static_cast<Sample*>(object)->calls[6];
  result->vt = VT_I2;
  result->iVal = 7;
  return S_OK;
}
// Leaves the result alone, in line with the VT_EMPTY listed for it.
HRESULT Nothing(void* object, VARIANTARG*, VARIANT*) {
  ++static_cast<Sample*>(object)->calls[7];
  return S_OK;
}

// The first three places, where a COM table has the IUnknown methods, are empty and no member
// refers to them. The positions here must agree with the slot numbers in kMembers.
const DispatchProcedure kSlots[] = {nullptr, nullptr, nullptr, Add,   GetName, PutName,
                                    Self,    Flag,    Status,  Small, Nothing};
const PARAMDATA kAddParams[] = {{"Small", VT_I2}, {"Large", VT_I4}};
const PARAMDATA kNameParams[] = {{"Name", VT_BSTR}};
const PARAMDATA kFlagParams[] = {{"Value", VT_BOOL}};
// A row gives the name, parameters, id, slot, calling convention, parameter count, call kind and
// result type. Add thus has id 1, slot 3 and two parameters. The two Name rows share id 2 and are
// told apart by their call kind, which leads to slot 4 or 5.
const METHODDATA kMembers[] = {
    {"Add", kAddParams, 1, 3, CC_CDECL, 2, DISPATCH_METHOD, VT_I4},
    {"Name", nullptr, 2, 4, CC_CDECL, 0, DISPATCH_PROPERTYGET, VT_BSTR},
    {"Name", kNameParams, 2, 5, CC_CDECL, 1, DISPATCH_PROPERTYPUT, VT_EMPTY},
    {"Self", nullptr, 3, 6, CC_CDECL, 0, DISPATCH_METHOD, VT_DISPATCH},
    {"Flag", kFlagParams, 4, 7, CC_CDECL, 1, DISPATCH_METHOD, VT_BOOL},
    {"Status", nullptr, 5, 8, CC_CDECL, 0, DISPATCH_METHOD, VT_ERROR},
    {"Small", nullptr, 6, 9, CC_CDECL, 0, DISPATCH_METHOD, VT_I2},
    {"Nothing", nullptr, 7, 10, CC_CDECL, 0, DISPATCH_METHOD, VT_EMPTY},
};
const INTERFACEDATA kTable = {kMembers, sizeof kMembers / sizeof kMembers[0]};

// The controlling unknown: answers IDispatch through the dispatch object, counts its references.
class Controlling final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    // The inner dispatch object answers, but the reference it hands out is counted on this object,
    // as the count of 2 after SetUp shows.
    if (IsEqualIID(iid, IID_IDispatch)) return dispatch->QueryInterface(iid, object);
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  // No deletion at zero, because the fixture or the test owns the object.
  ULONG Release() override { return --count; }
  ULONG count = 1;
  // The reference from CreateStdDispatch, released by the fixture in TearDown.
  IUnknown* dispatch = nullptr;
};

class StdDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sample_.self = &controlling_;
    ITypeInfo* info = nullptr;
    ASSERT_EQ(CreateDispTypeInfo(&kTable, LOCALE_SYSTEM_DEFAULT, &info), S_OK);
    // The 11 is the number of entries in kSlots and has to grow with the table.
    ASSERT_EQ(CreateStdDispatch(&controlling_, &sample_, kSlots, 11, info, &controlling_.dispatch), S_OK);
    // The dispatch object keeps the type information it needs, so the creator's reference can go
    // at once.
    info->Release();
    ASSERT_EQ(controlling_.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch_)), S_OK);
  }
  // The interface goes first and gives back its reference on controlling_. The inner object
  // follows, since the interface belongs to it.
  void TearDown() override {
    dispatch_->Release();
    controlling_.dispatch->Release();
    EXPECT_EQ(controlling_.count, 1u);
  }

  DISPID Id(const char* name) {
    // The names are passed as writable text, so the literal is copied into a string that lives
    // through the call.
    std::string copy = name;
    LPOLESTR names[] = {copy.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch_->GetIDsOfNames(IID_IUnknown, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK) << name;
    return id;
  }

  // Takes the arguments last first, as Invoke expects them. The vector copies the variants but not
  // the strings they point to, so freeing those stays with the caller.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> arguments, VARIANT* result,
               UINT* error = nullptr) {
    // A property put has to name its new value with this id. The other kinds of call pass no named
    // arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{arguments.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                      static_cast<UINT>(arguments.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    // Initialises without freeing, so a caller that reuses a result holding a string or an object
    // must clear it beforehand.
    VariantInit(result);
    return dispatch_->Invoke(id, IID_IUnknown, LOCALE_SYSTEM_DEFAULT, flags, &params, result, nullptr, error);
  }

  Controlling controlling_;
  Sample sample_;
  IDispatch* dispatch_ = nullptr;
};

VARIANT Long(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

TEST_F(StdDispatchTest, HoldingTheDispatchHoldsTheObject) {
  // One reference is the object's own and the other belongs to dispatch_.
  EXPECT_EQ(controlling_.count, 2u);
  UINT count = 9;
  EXPECT_EQ(dispatch_->GetTypeInfoCount(&count), S_OK);
  // Zero says that no type information is on offer, and the starting 9 shows that it was written.
  EXPECT_EQ(count, 0u);
}

TEST_F(StdDispatchTest, NamesBindInAnyCase) {
  const char* names[] = {"Add", "ADD", "add", "nAmE", "self", "FLAG", "status", "SMALL", "nothing"};
  const DISPID ids[] = {1, 1, 1, 2, 3, 4, 5, 6, 7};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) EXPECT_EQ(Id(names[i]), ids[i]) << names[i];
  std::string member = "add";
  std::string large = "LARGE";
  std::string unknown = "Huge";
  // The first name is the member and those after it are its parameters. "LARGE" is the second
  // parameter of Add and so gets id 1.
  LPOLESTR withParameter[] = {member.data(), large.data()};
  DISPID got[2] = {};
  ASSERT_EQ(dispatch_->GetIDsOfNames(IID_IUnknown, withParameter, 2, 0, got), S_OK);
  EXPECT_EQ(got[1], 1) << "a parameter's id is its index";
  LPOLESTR badParameter[] = {member.data(), unknown.data()};
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_IUnknown, badParameter, 2, 0, got), DISP_E_UNKNOWNNAME);
  // The name that failed is marked in its own place in the id array.
  EXPECT_EQ(got[1], DISPID_UNKNOWN);
  LPOLESTR badMember[] = {unknown.data()};
  EXPECT_EQ(dispatch_->GetIDsOfNames(IID_IUnknown, badMember, 1, 0, got), DISP_E_UNKNOWNNAME);
}

TEST_F(StdDispatchTest, EachCallReachesItsSlotWithItsListedTypes) {
  VARIANT result;
  // Arguments come last first: Large 40, then Small "2" as a text that becomes a 16-bit integer.
  VARIANT small;
  VariantInit(&small);
  small.vt = VT_BSTR;
  small.bstrVal = SysAllocString("2");
  ASSERT_EQ(Call(1, DISPATCH_METHOD, {Long(40), small}, &result), S_OK);
  SysFreeString(small.bstrVal);
  EXPECT_EQ(result.vt, VT_I4);
  // The text "2" was converted to the 16-bit Small, and 2 + 40 = 42 shows that the reversed
  // arguments reached the right parameters.
  EXPECT_EQ(result.lVal, 42);
  ASSERT_EQ(Call(2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_STREQ(result.bstrVal, "first");
  VariantClear(&result);
  VARIANT name;
  VariantInit(&name);
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString("second");
  // The same id as the read above; the flag alone directs it to PutName.
  ASSERT_EQ(Call(2, DISPATCH_PROPERTYPUT, {name}, &result), S_OK);
  VariantClear(&name);
  EXPECT_EQ(sample_.name, "second");
  ASSERT_EQ(Call(3, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DISPATCH);
  EXPECT_EQ(controlling_.count, 3u) << "the object result is the caller's reference";
  // Returns the reference taken by Self, without which TearDown would find the count too high.
  VariantClear(&result);
  // The integer 5 is converted to the listed VT_BOOL before Flag sees it, hence VARIANT_TRUE.
  ASSERT_EQ(Call(4, DISPATCH_METHOD, {Long(5)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  ASSERT_EQ(Call(5, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_ERROR);
  ASSERT_EQ(Call(6, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 7);
  ASSERT_EQ(Call(7, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_EMPTY);
  // One call through every slot and no more, so no call went to a neighbouring slot.
  for (int calls : sample_.calls) EXPECT_EQ(calls, 1);
}

TEST_F(StdDispatchTest, WrongCallsAreRefusedBeforeTheSlotRuns) {
  VARIANT result;
  UINT error = 9;
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {Long(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(99, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND) << "Name is no method";
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString("many");
  // The text stands first and is therefore meant for Large, the last parameter. "many" is no
  // number, and the reported position is 0 rather than the parameter index 1.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {text, Long(1)}, &result, &error), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(error, 0u) << "the position among the arguments as the caller passed them";
  SysFreeString(text.bstrVal);
  // 70000 is in second place and so goes to the 16-bit Small, which it overflows. The position
  // reported is 1.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {Long(1), Long(70000)}, &result, &error), DISP_E_OVERFLOW);
  EXPECT_EQ(error, 1u);
  // None of the refused calls so far got as far as Add.
  EXPECT_EQ(sample_.calls[0], 0);
  DISPID named = 0;
  VARIANT two[] = {Long(1), Long(2)};
  // Built by hand because Call names an argument just for property puts. The last field gives one
  // named argument, which a method call refuses.
  DISPPARAMS params{two, &named, 2, 1};
  EXPECT_EQ(dispatch_->Invoke(1, IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
}

TEST(StdDispatchTables, AreCheckedWhenMade) {
  ITypeInfo* info = nullptr;
  // Starts from a row that the full table proves valid and changes one field, so the refusal can
  // come from that field alone.
  METHODDATA pascal = kMembers[1];
  pascal.cc = CC_PASCAL;
  INTERFACEDATA table{&pascal, 1};
  EXPECT_EQ(CreateDispTypeInfo(&table, 0, &info), E_INVALIDARG);
  METHODDATA twoKinds = kMembers[1];
  // A row must stand for a single kind of call, which is why Name has separate rows for reading
  // and writing.
  twoKinds.wFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  table.pmethdata = &twoKinds;
  EXPECT_EQ(CreateDispTypeInfo(&table, 0, &info), E_INVALIDARG);
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(CreateDispTypeInfo(&kTable, 0, &info), S_OK);
  Controlling controlling;
  Sample sample;
  IUnknown* dispatch = nullptr;
  // Ten entries cover slots 0 to 9, while Nothing is listed in slot 10. The fixture passes 11 for
  // the same table and succeeds.
  EXPECT_EQ(CreateStdDispatch(&controlling, &sample, kSlots, 10, info, &dispatch), E_INVALIDARG)
      << "slot 10 is past a table of ten";
  EXPECT_EQ(dispatch, nullptr);
  // The failed creation leaves the test's reference to the type information in place, so it is
  // still released here.
  info->Release();
}

}  // namespace
