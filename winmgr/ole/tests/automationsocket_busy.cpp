// The automation socket inside the program: requests wait while a modal dialog has the frame
// disabled and are answered once it is back in its own loop; each connection holds the program as a
// lock does, so a program started for OLE closes when its last client goes.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "ole.h"
#include "user.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/frame/tests/testhome.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/automationsocket.h"
#include "winmgr/ole/oleserver.h"
#include "winmgr/ole/tests/runtimefolder.h"
#include "winmgr/program/programglobals.h"

namespace {

class AutomationSocketTest : public RuntimeFolderTest {
 protected:
  void SetUp() override {
    RuntimeFolderTest::SetUp();
    ASSERT_EQ(StartOleServer(), S_OK);
    MainFrameWindow =
        CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(ListenForAutomation());
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    StopListeningForAutomation();
    StopOleServer();
    DestroyWindow(MainFrameWindow);
    MainFrameWindow = nullptr;
    UserControl = 1;
    RuntimeFolderTest::TearDown();
  }

  void Connect() {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = AutomationSocketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void SendActiveObjectRequest() { SendObjectRequest(kRemoteGetActiveObject, CLSID_VelquistApplication); }
  void SendObjectRequest(BYTE kind, REFCLSID clsid) {
    RemoteWriter body;
    body.Byte(kind);
    body.Guid(clsid);
    ASSERT_TRUE(SendRemoteMessage(fd_, body.Bytes()));
  }
  // Answers the request sent and reads its status and first 32-bit field.
  void Answered(DWORD* status, DWORD* value) {
    PollAutomationRequests();
    std::vector<BYTE> reply;
    ASSERT_TRUE(ReceiveRemoteMessage(fd_, &reply, 1000));
    RemoteReader answer(reply.data(), reply.size());
    ASSERT_TRUE(answer.Long(status));
    ASSERT_TRUE(answer.Long(value));
  }
  bool ReplyWaiting() {
    pollfd waiting{fd_, POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
  }
  bool ClosePosted() {
    MSG msg;
    bool posted = false;
    while (PeekMessage(&msg, MainFrameWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) posted = true;
    return posted;
  }

  int fd_ = -1;
};

TEST_F(AutomationSocketTest, ARequestSentDuringAModalDialogIsAnsweredAfterIt) {
  Connect();
  SendActiveObjectRequest();
  // A modal dialog disables the frame while it pumps its own messages.
  EnableWindow(MainFrameWindow, FALSE);
  for (int i = 0; i < 3; ++i) PollAutomationRequests();
  EXPECT_FALSE(ReplyWaiting()) << "no automation call inside the dialog";
  EnableWindow(MainFrameWindow, TRUE);
  PollAutomationRequests();
  ASSERT_TRUE(ReplyWaiting());
  std::vector<BYTE> reply;
  ASSERT_TRUE(ReceiveRemoteMessage(fd_, &reply, 1000));
  RemoteReader answer(reply.data(), reply.size());
  DWORD status = 1;
  DWORD handle = 0;
  ASSERT_TRUE(answer.Long(&status));
  ASSERT_TRUE(answer.Long(&handle));
  EXPECT_EQ(status, 0u);
  EXPECT_NE(handle, 0u);
}

TEST_F(AutomationSocketTest, TheLastClientGoingClosesAProgramStartedForAutomation) {
  UserControl = 0;
  Connect();
  PollAutomationRequests();
  EXPECT_EQ(ServerLockCount, 1);
  SendActiveObjectRequest();
  PollAutomationRequests();
  EXPECT_FALSE(ClosePosted());
  close(fd_);
  fd_ = -1;
  PollAutomationRequests();
  EXPECT_EQ(ServerLockCount, 0);
  EXPECT_TRUE(ClosePosted()) << "its reference to the application went with the connection";
}

TEST_F(AutomationSocketTest, ADocumentThatClosesIsLetGoByItsClients) {
  InstallWindowDocumentParts();
  Connect();
  SendObjectRequest(kRemoteCreateObject, CLSID_VelquistDocument);
  DWORD status = 1;
  DWORD handle = 0;
  Answered(&status, &handle);
  ASSERT_EQ(status, 0u);
  ASSERT_NE(handle, 0u);
  FilesCollection* files = GetOleDocList(ApplicationObject);
  ASSERT_EQ(files->documents.size(), 1u);
  FreeDocumentData(files->documents[0]->Document(), TRUE);
  EXPECT_EQ(ServerObjectCount, 0) << "the client's reference went with the document";
  // The handle names nothing now: a release of it is refused, and nothing is freed twice.
  RemoteWriter release;
  release.Byte(kRemoteRelease);
  release.Long(handle);
  ASSERT_TRUE(SendRemoteMessage(fd_, release.Bytes()));
  PollAutomationRequests();
  std::vector<BYTE> reply;
  ASSERT_TRUE(ReceiveRemoteMessage(fd_, &reply, 1000));
  RemoteReader answer(reply.data(), reply.size());
  ASSERT_TRUE(answer.Long(&status));
  EXPECT_EQ(static_cast<HRESULT>(status), E_INVALIDARG);
  SetDocumentParts(nullptr);
}

}  // namespace
