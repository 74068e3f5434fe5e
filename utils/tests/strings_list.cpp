// Counted text lists: copies and reading from a document stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "heap.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/stringlist.h"

namespace {

// The stream's text form: a 16-bit length and the characters.
std::vector<BYTE> StoredTexts(const std::vector<std::string>& texts) {
  std::vector<BYTE> bytes;
  for (const std::string& text : texts) {
    BYTE length[2];
    WriteLE16(length, static_cast<WORD>(text.size()));
    bytes.insert(bytes.end(), length, length + 2);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  return bytes;
}

std::vector<std::string> Texts(const StringList& list) {
  std::vector<std::string> texts;
  for (WORD i = 0; list.items != nullptr && i < list.count; ++i) texts.emplace_back(list.items[i]);
  return texts;
}

class StringListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = MemPoolCount(MemDefaultPool());
    ResetMemoryMessageCount();
  }
  void TearDown() override {
    MemDebugFailAfter(-1);
    ClearDocumentInput();
    FreeMemoryStream(stream_);
    EXPECT_EQ(MemPoolCount(MemDefaultPool()), liveBefore_) << "blocks leaked";
  }
  // Makes the stored bytes the current document input.
  void Input(const std::vector<BYTE>& bytes) {
    stream_ = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
    ASSERT_NE(stream_, nullptr);
    SetDocumentInput(stream_);
  }
  // A list record as just read: used word and count (the array word is passed to the reader).
  static StringList Record(WORD used, WORD count) { return StringList{used, count, nullptr}; }

  MemoryStream* stream_ = nullptr;
  std::size_t liveBefore_ = 0;
};

TEST_F(StringListTest, ReadsTheTexts) {
  std::string longText(300, 'x');
  Input(StoredTexts({"ann@example", "", longText, "bob"}));
  StringList list = Record(1, 4);
  ASSERT_EQ(ReadStringList(list, 0x12345678), 0);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"ann@example", "", std::string(255, 'x'), "bob"}));
  EXPECT_EQ(MemSizePtr(list.items[0]), 12u);
  EXPECT_EQ(GetMemoryStreamPosition(stream_), GetMemoryStreamSize(stream_))
      << "the rest of a long text is read";
  FreeStringList(list);
  EXPECT_EQ(list.items, nullptr);
  EXPECT_EQ(list.count, 0);
}

TEST_F(StringListTest, AbsentListReadsNothing) {
  Input(StoredTexts({"a"}));
  const struct {
    WORD used, count;
    DWORD array;
  } cases[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
  for (const auto& c : cases) {
    StringList list = Record(c.used, c.count);
    EXPECT_EQ(ReadStringList(list, c.array), 0);
    EXPECT_EQ(list.items, nullptr);
  }
  EXPECT_EQ(GetMemoryStreamPosition(stream_), 0u);
}

TEST_F(StringListTest, TruncatedStreamAnswersItsStatus) {
  std::vector<BYTE> whole = StoredTexts({"first", "second"});
  for (size_t cut : {whole.size() - 2, static_cast<size_t>(8)}) {  // inside a text, inside a length
    ClearDocumentInput();
    FreeMemoryStream(stream_);
    Input(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    StringList list = Record(1, 2);
    EXPECT_EQ(ReadStringList(list, 1), -3) << "cut at " << cut;
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
  }
  EXPECT_EQ(GetMemoryMessageCount(), 0);
}

TEST_F(StringListTest, NoInputAnswersTheReadFailure) {
  StringList list = Record(1, 1);
  EXPECT_EQ(ReadStringList(list, 1), -1);
  EXPECT_EQ(list.items, nullptr);
}

TEST_F(StringListTest, MemoryFailureShowsTheMessageOnce) {
  Input(StoredTexts({"a", "b", "c"}));
  for (long allowed : {0L, 1L, 3L}) {  // the array, the first text, the last text
    SetMemoryStreamPosition(stream_, 0);
    ResetMemoryMessageCount();
    StringList list = Record(1, 3);
    MemDebugFailAfter(allowed);
    int status = ReadStringList(list, 1);
    MemDebugFailAfter(-1);
    EXPECT_EQ(status, 1) << allowed;
    EXPECT_EQ(GetMemoryMessageCount(), 1) << allowed;
    EXPECT_EQ(list.items, nullptr);
  }
}

TEST_F(StringListTest, CopyGivesOwnTexts) {
  Input(StoredTexts({"one", "two"}));
  StringList source = Record(1, 2);
  ASSERT_EQ(ReadStringList(source, 1), 0);
  StringList target{};
  SetMemoryStreamPosition(stream_, 0);
  target = Record(1, 2);
  ASSERT_EQ(ReadStringList(target, 1), 0);  // the target's own texts are freed by the copy
  ASSERT_EQ(CopyStringList(target, source), &target);
  EXPECT_EQ(Texts(target), Texts(source));
  EXPECT_NE(target.items, source.items);
  EXPECT_NE(target.items[0], source.items[0]);
  EXPECT_EQ(CopyStringList(target, target), &target);
  EXPECT_EQ(Texts(target), Texts(source));
  FreeStringList(source);
  FreeStringList(target);
}

TEST_F(StringListTest, CopyCutsLongTexts) {
  std::string longText(400, 'y');
  LPSTR items[] = {longText.data()};
  StringList source{1, 1, items};
  StringList target{};
  ASSERT_EQ(CopyStringList(target, source), &target);
  EXPECT_EQ(std::strlen(target.items[0]), 255u);
  FreeStringList(target);
}

TEST_F(StringListTest, CopyOfAnAbsentListSharesNothing) {
  char text[] = "kept by the source";
  LPSTR items[] = {text};
  StringList source{0, 1, items};  // not in use: not copied
  StringList target{};
  ASSERT_EQ(CopyStringList(target, source), &target);
  EXPECT_EQ(target.used, 0);
  EXPECT_EQ(target.count, 1);
  EXPECT_EQ(target.items, nullptr);
}

TEST_F(StringListTest, CopyFailureLeavesTheTargetEmpty) {
  char a[] = "a";
  char b[] = "b";
  LPSTR items[] = {a, b};
  StringList source{1, 2, items};
  for (long allowed : {0L, 1L, 2L}) {
    StringList target{};
    MemDebugFailAfter(allowed);
    StringList* result = CopyStringList(target, source);
    MemDebugFailAfter(-1);
    EXPECT_EQ(result, nullptr) << allowed;
    EXPECT_EQ(target.items, nullptr);
    EXPECT_EQ(target.count, 0);
  }
}

}  // namespace
