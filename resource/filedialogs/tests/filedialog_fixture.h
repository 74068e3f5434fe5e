// The file dialogs' test fixtures: the type table with the engine's test driver modules, the type
// list's texts, and the Open dialog run headless over an owner that plays a test's steps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documents.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/tests/driver_fixture.h"
#include "platform/commdlg/tests/filedlg_support.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/framework/messagedialog.h"
#include "user/testing.h"
#include "utils/propatoms.h"

namespace filedialogtest {

using namespace filedlgtest;

// The pairs of a filter block: description, pattern, ...
inline std::vector<std::string> FilterTexts(HLOCAL filter) {
  std::vector<std::string> texts;
  const char* p = static_cast<const char*>(LocalLock(filter));
  while (p != nullptr && *p != '\0') {
    texts.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  LocalUnlock(filter);
  return texts;
}

inline std::vector<std::string> Descriptions(HLOCAL filter) {
  std::vector<std::string> out;
  const std::vector<std::string> texts = FilterTexts(filter);
  for (size_t i = 0; i < texts.size(); i += 2) out.push_back(texts[i]);
  return out;
}

constexpr DWORD kDatabasesOnly(WORD options) {
  return kPurposeDatabases | (DWORD{options} << 16);
}
constexpr DWORD kFileFormatsOnly(WORD options) {
  return kPurposeFileFormats | (DWORD{options} << 16);
}

inline const char kAllFiles[] = "All Files (*.*)";
inline const char kVelquist[] = "Velquist (*.VLQ;*.VEW;*.VLT)";

class FileTypes : public DriverFolder {
 protected:
  void SetUp() override {
    DriverFolder::SetUp();
    for (const std::string& module : Modules()) AddModule(module);
    ASSERT_EQ(Build(), 0);
    test_ = IndexOfCode(50);
    ASSERT_GE(test_, 0);
  }
  void TearDown() override {
    if (filter_ != nullptr) LocalFree(filter_);
    if (list_ != nullptr) LocalFree(list_);
    DriverFolder::TearDown();
  }
  // The type list and the entry shown first for the kind.
  int Build(DWORD kind, bool documents, int preselected = -1) {
    if (filter_ == nullptr) filter_ = LocalAlloc(LHND, 256);
    if (list_ == nullptr) list_ = LocalAlloc(LHND, sizeof(FileTypeEntry));
    return BuildFileTypeFilter(kind, documents ? GetVelquistDocumentTypes() : nullptr, &filter_, &list_,
                               preselected);
  }
  using DriverFolder::Build;
  // The driver modules in the program folder.
  virtual std::vector<std::string> Modules() const { return {"dbtest"}; }

  int test_ = -1;
  HLOCAL filter_ = nullptr;
  HLOCAL list_ = nullptr;
};

// The Open dialog run headless over an owner that plays the test's steps.
class OpenDialog : public FileTypes {
 protected:
  void SetUp() override {
    FileTypes::SetUp();
    if (PropertyAtoms == nullptr) PropertyAtoms = CreatePropertyAtoms();
    ASSERT_TRUE(InstallMessageDialogs());
    UserSetFakeClock(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "OpenDialogTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindowEx(0, "OpenDialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                            480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetActiveWindow(owner_);
    UserPumpUntilIdle();
    Steps().clear();
    Boxes().clear();
    UserSetMessageBoxHook(AnswerBox);
    for (const char* name : {"ORDERS.VLQ", "CUST.DBF"}) folder_.File(name);
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
  }
  void TearDown() override {
    UserSetMessageBoxHook(nullptr);
    Steps().clear();
    if (IsWindow(owner_)) DestroyWindow(owner_);
    UserPumpUntilIdle();
    FileTypes::TearDown();
  }
  void Then(Step step) { Steps().push_back(std::move(step)); }
  int Run(DWORD kind) {
    return RunOpenDialog(GetDatabaseTypeCount(), GetDatabaseTypeTable(), kind, &request_, &connection_,
                         nullptr);
  }

  HWND owner_ = nullptr;
  TempFolder folder_;
  OpenRequest request_{};
  ServerConnection* connection_ = nullptr;
};

}  // namespace filedialogtest
