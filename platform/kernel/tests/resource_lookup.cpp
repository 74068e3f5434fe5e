// FindResource, LoadString and module selection over tables registered by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/resource.h"

namespace {

// Registers small resource tables under two module names and checks that look-ups by number, text
// or "#number" reach the right row and no other. Two modules are registered during static
// initialisation, before the tests run; a third is built up inside its own test, because there the
// order of registration and look-up matters. Payloads differ in length or text, so a returned size
// or string shows which row answered.
const BYTE kHello[] = {'H', 'e', 'l', 'l', 'o'};
const BYTE kOther[] = {'o', 't', 'h', 'e', 'r'};
// Shared by several rows that register 3, 2 or 1 of its bytes, so the size alone tells which row
// was found.
const BYTE kData[] = {1, 2, 3};

const ResourceItem kProgram[] = {
    {6, nullptr, 32768, nullptr, kHello, sizeof kHello},
    {6, nullptr, 8, nullptr, nullptr, 0},
    {10, nullptr, 0, "IDR_DEFMENU", kData, sizeof kData},
    {10, nullptr, 123, nullptr, kData, 2},
    {0, "TEMPLATES", 7, nullptr, kData, 1},
};
// Uses the same type and number as the "Hello" row, so a look-up in the wrong module shows as the
// wrong text.
const ResourceItem kLibrary[] = {
    {6, nullptr, 32768, nullptr, kOther, sizeof kOther},
};

const HINSTANCE kProgramModule = RegisterResourceTable("", kProgram, std::size(kProgram));
const HINSTANCE kLibraryModule = RegisterResourceTable("VELQTEST", kLibrary, std::size(kLibrary));

TEST(ResourceLookup, LoadStringCopiesAtMostSizeMinusOne) {
  struct Case {
    int size;
    int count;
    const char* text;
  };
  // The size counts the terminator: 5 leaves room for four characters, "Hell", and 1 leaves room
  // for the terminator alone, so the count is 0.
  const Case cases[] = {{100, 5, "Hello"}, {6, 5, "Hello"}, {5, 4, "Hell"}, {2, 1, "H"}, {1, 0, ""}};
  for (const Case& c : cases) {
    char buf[128];
    // The fill makes buf[c.size], the first byte past the stated size, a guard; the largest size,
    // 100, keeps that index inside the 128 bytes.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(nullptr, 32768, buf, c.size), c.count) << c.size;
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(buf[c.size], 'x') << "wrote past the buffer";
  }
}

TEST(ResourceLookup, LoadStringMissingOrBadArguments) {
  char buf[8] = "keep";
  EXPECT_EQ(LoadString(nullptr, 9999, buf, sizeof buf), 0);
  // A missing string still ends the buffer at its first byte, so the old "keep" must be gone.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(nullptr, 8, buf, sizeof buf), 0);  // an empty string
  EXPECT_EQ(LoadString(nullptr, 32768, nullptr, 10), 0);
  // Refilled because the calls above emptied it; a size of zero or less must leave the buffer
  // untouched.
  std::strcpy(buf, "keep");
  EXPECT_EQ(LoadString(nullptr, 32768, buf, 0), 0);
  EXPECT_EQ(LoadString(nullptr, 32768, buf, -3), 0);
  EXPECT_STREQ(buf, "keep");
  // The low 16 bits of this number are 32768, so cutting it to a WORD would wrongly find "Hello".
  EXPECT_EQ(LoadString(nullptr, 0x10000 + 32768, buf, sizeof buf), 0);
}

TEST(ResourceLookup, ModulesKeepTheirOwnTables) {
  EXPECT_EQ(GetModuleHandle(nullptr), kProgramModule);
  // Registered in capitals, so this match shows that case is ignored in module names.
  EXPECT_EQ(GetModuleHandle("velqtest"), kLibraryModule);
  EXPECT_EQ(GetModuleHandle("NOSUCHMODULE"), nullptr);
  char buf[16];
  EXPECT_EQ(LoadString(kLibraryModule, 32768, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "other");
  EXPECT_EQ(LoadString(kProgramModule, 32768, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  // The name exists only in the program's table; a named module must not fall back to it.
  EXPECT_EQ(FindResource(kLibraryModule, "IDR_DEFMENU", RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(reinterpret_cast<HINSTANCE>(&buf), "IDR_DEFMENU", RT_RCDATA), nullptr);
}

TEST(ResourceLookup, NamesAndTypesByNumberTextOrHash) {
  struct Case {
    LPCSTR name;
    LPCSTR type;
    DWORD size;  // 0: not found
  };
  // A number may come packed in the pointer or as "#" and digits; "123" without the sign is a text
  // name. "#", "#12a" and "#99999999" hold no digits, a stray letter and a value beyond 16 bits.
  // The last row matters because the "TEMPLATES" row carries type number 0 beside its text, and
  // "#0" must not match it.
  const Case cases[] = {
      {"IDR_DEFMENU", RT_RCDATA, 3},
      {"idr_defmenu", RT_RCDATA, 3},
      {"IDR_DEFMENU", "#10", 3},
      {MAKEINTRESOURCE(123), RT_RCDATA, 2},
      {"#123", RT_RCDATA, 2},
      {"#123", MAKEINTRESOURCE(10), 2},
      {MAKEINTRESOURCE(7), "templates", 1},
      {"#7", "TEMPLATES", 1},
      {"IDR_DEFMENU", RT_DIALOG, 0},
      {"123", RT_RCDATA, 0},
      {"#", RT_RCDATA, 0},
      {"#12a", RT_RCDATA, 0},
      {"#99999999", RT_RCDATA, 0},
      {"IDR_DEFMENUX", RT_RCDATA, 0},
      {MAKEINTRESOURCE(7), "#0", 0},
  };
  for (const Case& c : cases) {
    // A packed number is no address, so building a std::string from it would read invalid memory.
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(LOWORD(reinterpret_cast<std::uintptr_t>(c.name)))
                                        : std::string(c.name));
    HRSRC found = FindResource(nullptr, c.name, c.type);
    if (c.size == 0) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), c.size);
    HGLOBAL data = LoadResource(nullptr, found);
    // The same address as kData: callers get the registered bytes, not a copy.
    EXPECT_EQ(LockResource(data), static_cast<const void*>(kData));
    EXPECT_EQ(FreeResource(data), FALSE);
  }
}

// Of resources of one number in two tables of a module the first registered is found, also for a
// table registered after a look-up; those of text names are found beside them.
const BYTE kFirst[] = {'f', 'i', 'r', 's', 't'};
const BYTE kSecond[] = {'s', 'e', 'c', 'o', 'n', 'd'};
const ResourceItem kEarlier[] = {
    {6, nullptr, 40, nullptr, kFirst, sizeof kFirst},
    {6, nullptr, 41, nullptr, kFirst, sizeof kFirst},
    {6, nullptr, 40, nullptr, kSecond, sizeof kSecond},
    {10, nullptr, 40, nullptr, kData, 1},
};
const ResourceItem kLater[] = {
    {6, nullptr, 41, nullptr, kSecond, sizeof kSecond},
    {6, nullptr, 42, nullptr, kSecond, sizeof kSecond},
    {6, nullptr, 0, "FORTY", kSecond, sizeof kSecond},
    {0, "NUMBERS", 40, nullptr, kData, 2},
};

TEST(ResourceLookup, TheFirstRegisteredOfANumberIsFoundAlsoAfterMoreTablesCame) {
  const HINSTANCE module = RegisterResourceTable("VELQORDER", kEarlier, std::size(kEarlier));
  char buf[16];
  EXPECT_EQ(LoadString(module, 40, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "first");
  // The look-ups before the second registration matter: 42 is missing now and must be found later,
  // so an earlier miss may not stick.
  EXPECT_EQ(LoadString(module, 42, buf, sizeof buf), 0);
  // Registering under a known name adds to that module and returns the same handle.
  ASSERT_EQ(RegisterResourceTable("VELQORDER", kLater, std::size(kLater)), module);
  struct Case {
    WORD id;
    const char* text;
  };
  // 40 is doubled within the first table, 41 across the two, 42 is only in the later one and 43 in
  // neither.
  for (const Case& c : {Case{40, "first"}, Case{41, "first"}, Case{42, "second"}, Case{43, ""}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LoadString(module, c.id, buf, sizeof buf), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
  HRSRC data = FindResource(module, MAKEINTRESOURCE(40), RT_RCDATA);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(SizeofResource(module, data), 1u);
  EXPECT_EQ(SizeofResource(module, FindResource(module, "forty", RT_STRING)), sizeof kSecond);
  EXPECT_EQ(SizeofResource(module, FindResource(module, MAKEINTRESOURCE(40), "numbers")), 2u);
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(40), RT_DIALOG), nullptr);
}

TEST(ResourceLookup, NullHandlesAnswerNothing) {
  // A null name equals the packed number 0, which the "IDR_DEFMENU" row holds beside its text; it
  // must not match that row.
  EXPECT_EQ(FindResource(nullptr, nullptr, RT_RCDATA), nullptr);
  EXPECT_EQ(FindResource(nullptr, "IDR_DEFMENU", nullptr), nullptr);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

}  // namespace
