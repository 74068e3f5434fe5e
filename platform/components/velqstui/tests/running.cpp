// Registration in the running object table through the library, the file part of a moniker's name,
// and pixels in HIMETRIC units on the screen and on a 300-dpi printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi.h"
#include "ole.h"
#include "platform/components/velqstui/velqstui.h"

namespace {

// Exercises running-object registration, file prefixes of monikers and pixel conversion. The
// fixture starts OLE before each of its tests and shuts it down afterwards, then requires the
// table to be empty. Tests that shut OLE down themselves must therefore start it again before they
// end, or the teardown would be one call too many. Probe's reference count shows whether the table
// holds an object, and the two moniker helpers hand back references that the test releases.
class Running : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OleInitialize(nullptr), S_OK); }
  void TearDown() override {
    OleUninitialize();
    EXPECT_TRUE(RunningMonikerNames().empty());
  }
};

// An object that counts its references, so that the table's hold shows.
class Probe final : public IUnknown {
 public:
  // Answers every interface id with the object itself, adding the reference that the caller then
  // owes.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count; }
  // Never deletes: probes live on the stack, and their count is read after the table has let go.
  ULONG Release() override { return --count; }
  ULONG count = 1;
};

IMoniker* File(LPCSTR path) {
  IMoniker* moniker = nullptr;
  EXPECT_EQ(CreateFileMoniker(path, &moniker), S_OK);
  return moniker;
}

// The composite keeps its own references to both parts, so the item is released here, while the
// file stays with the caller. The result must be released.
IMoniker* ViewUnder(IMoniker* file, LPCSTR view) {
  IMoniker* item = nullptr;
  EXPECT_EQ(CreateItemMoniker("!", view, &item), S_OK);
  IMoniker* composite = nullptr;
  EXPECT_EQ(CreateGenericComposite(file, item, &composite), S_OK);
  item->Release();
  return composite;
}

TEST_F(Running, RegisteredObjectsAreHeldUnderTheirNamesUntilRevoked) {
  Probe document;
  Probe view;
  IMoniker* file = File("/tmp/A.VLQ");
  IMoniker* composite = ViewUnder(file, "Form 1");
  DWORD documentCookie = 0;
  DWORD viewCookie = 0;
  ASSERT_EQ(OLESTDREGISTERASRUNNING(&document, file, &documentCookie), S_OK);
  ASSERT_EQ(OLESTDREGISTERASRUNNING(&view, composite, &viewCookie), S_OK);
  EXPECT_NE(documentCookie, 0u);
  EXPECT_NE(viewCookie, documentCookie);
  EXPECT_EQ(RunningMonikerNames(), (std::vector<std::string>{"/tmp/A.VLQ", "/tmp/A.VLQ!Form 1"}));
  // One reference is the probe's initial count, the other the table's.
  EXPECT_EQ(document.count, 2u);

  IRunningObjectTable* table = nullptr;
  ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
  // The path differs only in case, yet it must find the same registration.
  IMoniker* again = File("/TMP/a.vlq");
  IUnknown* found = nullptr;
  ASSERT_EQ(table->GetObject(again, &found), S_OK);
  EXPECT_EQ(found, &document);
  // GetObject handed out a reference; left unreleased, it would spoil the counts checked below.
  found->Release();
  EXPECT_EQ(table->IsRunning(composite), S_OK);
  // A file and a view of the same text are not the same name.
  IMoniker* item = nullptr;
  ASSERT_EQ(CreateItemMoniker("", "/tmp/A.VLQ", &item), S_OK);
  EXPECT_EQ(table->IsRunning(item), S_FALSE);
  item->Release();

  FILETIME stamp{7, 9};
  ASSERT_EQ(table->NoteChangeTime(viewCookie, &stamp), S_OK);
  FILETIME got{};
  ASSERT_EQ(table->GetTimeOfLastChange(composite, &got), S_OK);
  EXPECT_EQ(got.dwLowDateTime, 7u);
  EXPECT_EQ(got.dwHighDateTime, 9u);

  // Registering again under the same word revokes the first registration.
  const DWORD first = documentCookie;
  ASSERT_EQ(OLESTDREGISTERASRUNNING(&document, file, &documentCookie), S_OK);
  EXPECT_NE(documentCookie, first);
  // The first number is already gone from the table, so revoking it by hand fails.
  EXPECT_EQ(table->Revoke(first), E_INVALIDARG);
  // Still 2, not 3: the old registration's reference was dropped when the new one was taken.
  EXPECT_EQ(document.count, 2u);

  OLESTDREVOKEASRUNNING(&documentCookie);
  OLESTDREVOKEASRUNNING(&viewCookie);
  EXPECT_EQ(documentCookie, 0u);
  EXPECT_EQ(viewCookie, 0u);
  // A cleared cookie makes a second revoke do nothing.
  OLESTDREVOKEASRUNNING(&viewCookie);
  EXPECT_TRUE(RunningMonikerNames().empty());
  EXPECT_EQ(document.count, 1u);
  EXPECT_EQ(view.count, 1u);
  EXPECT_EQ(table->GetObject(again, &found), MK_E_UNAVAILABLE);
  again->Release();
  composite->Release();
  file->Release();
}

// Leaves the cookie unrevoked on purpose, to see when the table drops its objects.
TEST_F(Running, WhatIsLeftRegisteredGoesWithTheLastUninitialize) {
  Probe document;
  IMoniker* file = File("B.VLQ");
  DWORD cookie = 0;
  ASSERT_EQ(OLESTDREGISTERASRUNNING(&document, file, &cookie), S_OK);
  file->Release();
  // S_FALSE marks a nested start. Its matching shutdown only lowers the count, so the probe still
  // has 2 references; the next one empties the table and brings it to 1.
  ASSERT_EQ(OleInitialize(nullptr), S_FALSE);
  OleUninitialize();
  EXPECT_EQ(document.count, 2u);
  OleUninitialize();
  EXPECT_EQ(document.count, 1u);
  EXPECT_TRUE(RunningMonikerNames().empty());
  // Balances the shutdown in TearDown.
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
}

TEST_F(Running, NothingRegistersWithoutAnObjectOrANameOrBeforeOleStarts) {
  Probe document;
  IMoniker* file = File("C.VLQ");
  // Any nonzero number will do: it must be cleared even though the call is then rejected for its
  // null object.
  DWORD cookie = 5;
  EXPECT_EQ(OLESTDREGISTERASRUNNING(nullptr, file, &cookie), E_INVALIDARG);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(OLESTDREGISTERASRUNNING(&document, nullptr, &cookie), E_INVALIDARG);
  EXPECT_EQ(OLESTDREGISTERASRUNNING(&document, file, nullptr), E_INVALIDARG);
  // With OLE stopped, the table cannot be obtained, so the call fails before the probe gains a
  // reference.
  OleUninitialize();
  EXPECT_EQ(OLESTDREGISTERASRUNNING(&document, file, &cookie), CO_E_NOTINITIALIZED);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(document.count, 1u);
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
  file->Release();
}

TEST_F(Running, TheFilePartOfANameIsTheFileMonikersWhereverItStands) {
  IMoniker* file = File("C:\\DATA\\A.VLQ");
  IMoniker* view = ViewUnder(file, "Form 1");
  IMoniker* item = nullptr;
  ASSERT_EQ(CreateItemMoniker("!", "Form 1", &item), S_OK);
  IMoniker* nested = ViewUnder(view, "Inner");
  IMoniker* itemFirst = nullptr;
  // The file stands on the right here, so following the left end meets the item and gives 0.
  ASSERT_EQ(CreateGenericComposite(item, file, &itemFirst), S_OK);
  struct Case {
    IMoniker* moniker;
    ULONG length;
  };
  // The file's name has 13 characters, and items added after it, even nested ones, do not change
  // that.
  const Case cases[] = {{file, 13}, {view, 13}, {nested, 13}, {item, 0}, {itemFirst, 0}, {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(OLESTDGETLENFILEPREFIXOFMONIKER(c.moniker), c.length);
  EXPECT_EQ(MonikerDisplayName(nested), "C:\\DATA\\A.VLQ!Form 1!Inner");
  for (IMoniker* m : {file, view, item, nested, itemFirst}) m->Release();
}

TEST(Himetric, PixelsConvertAtTheContextsResolutionRoundedToTheNearest) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int screenPerInch = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // The expected values below hold only at 96 and 300 pixels per inch, so both resolutions are
  // checked first.
  ASSERT_EQ(screenPerInch, 96);
  HDC printer = CreateIC("PDF", "PDF Printer", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 300);
  struct Case {
    HDC dc;
    int pixels;
    int himetric;
  };
  // One screen pixel is 26.46 units and gives 26; three printer pixels are 25.4 and give 25. The
  // row of -96 covers the branch for negative values.
  const Case cases[] = {
      {nullptr, 96, 2540},   {nullptr, 192, 5080}, {nullptr, 1, 26}, {nullptr, 0, 0},
      {nullptr, -96, -2540}, {printer, 300, 2540}, {printer, 3, 25}, {printer, 150, 1270},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XFORMWIDTHINPIXELSTOHIMETRIC(c.dc, c.pixels), c.himetric) << c.pixels;
    EXPECT_EQ(XFORMHEIGHTINPIXELSTOHIMETRIC(c.dc, c.pixels), c.himetric) << c.pixels;
  }
  DeleteDC(printer);
}

}  // namespace
