// A document file the document writer saved opens as its storage with the streams the reader wants.
#include "datamgr/documents/openfilehandle.h"
#include "datamgr/documents/tests/docfile_fixture.h"

using OpenWrittenDocument = docfiletest::DocFileTest;

TEST_F(OpenWrittenDocument, ASavedDocumentOpensAsItsStorage) {
  const std::string path = Path("SAVED.VLQ");
  ASSERT_NE(MakeDocument(path, 1), nullptr);
  ASSERT_EQ(WriteDocumentStorage(nullptr), 0);
  OpenRequest request{};
  std::strcpy(request.fileName, path.c_str());
  OFSTRUCT record{};
  ASSERT_TRUE(
      OpenDocumentFileHandle(&request, &record, OF_READ | OF_SHARE_DENY_WRITE, kOpenDocumentPriority));
  ASSERT_NE(request.storage, nullptr);
  for (const char* name : {"VERSION", "DOCUMENT"}) {
    IStream* stream = nullptr;
    EXPECT_EQ(request.storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK)
        << name;
    if (stream != nullptr) stream->Release();
  }
  request.storage->Release();
}
