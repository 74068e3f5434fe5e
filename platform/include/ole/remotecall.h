// The automation calls of another process of the same user, over a Unix-domain stream socket: the
// program serves them (RemoteServer), a client program makes them (RemoteClient).
//
// A message is a 32-bit little-endian length and that many bytes, at most kRemoteMaxMessage. A
// request starts with its kind byte:
//   1 active object of a class (class id)            -> status, handle
//   2 new object of a class (class id)               -> status, handle
//   3 dispatch ids (handle, count, names)            -> status, count, ids
//   4 invoke (handle, dispatch id, call kind, count, values in their listed order)
//                                                    -> status, argument error, value
//   5 release (handle)                               -> status
// Numbers are little-endian; a class id goes field by field (32, 16, 16 bits, 8 bytes); a name or a
// text is a 16-bit length and its ANSI bytes; a value is its 16-bit variant type and its payload
// (VT_I2, VT_BOOL 16 bits; VT_I4, VT_ERROR 32; VT_BSTR a text; VT_DISPATCH, VT_UNKNOWN a handle, 0
// for none; VT_EMPTY nothing). A handle names an object that the connection holds a reference to;
// closing the connection releases them all.
//
// Only a peer of the same user is served (SO_PEERCRED), and the socket lives in the user's private
// runtime folder (owned by the user, closed to others). Every length and count is checked before it
// is used; a request that is malformed closes its own connection and no other.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ole/dispatch.h"
#include "storage/com.h"

inline constexpr size_t kRemoteMaxMessage = 65536;
inline constexpr UINT kRemoteMaxArguments = 32;
inline constexpr UINT kRemoteMaxNames = 32;
inline constexpr UINT kRemoteMaxHandles = 4096;
inline constexpr UINT kRemoteMaxConnections = 32;

enum RemoteRequestKind : BYTE {
  kRemoteGetActiveObject = 1,
  kRemoteCreateObject = 2,
  kRemoteGetIDsOfNames = 3,
  kRemoteInvoke = 4,
  kRemoteRelease = 5,
};

// The user's private runtime folder: $XDG_RUNTIME_DIR, else /tmp/velquist-<uid> made 0700. Empty
// unless it is a directory (not a link) of the user that nobody else may enter.
std::string PrivateRuntimeFolder();
// Eight hexadecimal digits naming the settings folder (FNV-1a of its name), so that programs on
// different settings folders never meet.
std::string SettingsFolderKey();
// A socket of the program on the current settings folder: "<folder>/velquist-<key><suffix>"; empty
// when no private runtime folder can be had.
std::string RuntimeSocketPath(const char* suffix);
// A stream connection to the socket at the path (blocking, closed on exec), or -1.
int ConnectToSocket(const std::string& path);
// A non-blocking socket listening at the path, readable and writable by the user only; a socket file
// nobody answers on (left by a program that ended abruptly) is replaced. -1 when it cannot be had.
int ListenOnSocket(const std::string& path);
// The suffixes of the hand-over socket and of the automation socket.
inline constexpr char kHandOverSocketSuffix[] = ".sock";
inline constexpr char kAutomationSocketSuffix[] = ".automation.sock";

// A value as it crosses: a number (VT_I2, VT_I4, VT_BOOL, VT_ERROR), a text or an object handle.
struct RemoteValue {
  VARTYPE type = VT_EMPTY;
  LONG number = 0;
  std::string text;
  DWORD handle = 0;
};

// The little-endian fields of one message.
class RemoteWriter {
 public:
  void Byte(BYTE value) { m_bytes.push_back(value); }
  void Word(WORD value);
  void Long(DWORD value);
  void Guid(REFGUID guid);
  // At most 65535 bytes (longer texts are cut there).
  void Text(const std::string& text);
  void Value(const RemoteValue& value);
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

// Reads fields in turn; each answers false (and reads nothing more) once the message is too short or a
// value type is not one that crosses.
class RemoteReader {
 public:
  RemoteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  bool Byte(BYTE* value);
  bool Word(WORD* value);
  bool Long(DWORD* value);
  bool Guid(GUID* guid);
  bool Text(std::string* text);
  bool Value(RemoteValue* value);
  bool AtEnd() const { return m_offset == m_size; }

 private:
  bool Take(size_t count, const BYTE** at);
  const BYTE* m_data;
  size_t m_size;
  size_t m_offset = 0;
};

// Sends one message; false when the peer is gone or does not take it within a second.
bool SendRemoteMessage(int fd, const std::vector<BYTE>& body);
// Waits for one whole message (each part at most timeoutMs); false when the peer is gone, stalls or
// sends a length out of bounds.
bool ReceiveRemoteMessage(int fd, std::vector<BYTE>* body, int timeoutMs);

// The program's side: listens, takes the connections of the same user, reads their requests and calls
// the objects. Poll runs on the program's one thread.
class RemoteServer {
 public:
  RemoteServer();
  ~RemoteServer();
  RemoteServer(const RemoteServer&) = delete;
  RemoteServer& operator=(const RemoteServer&) = delete;

  // Listens at the path, whose folder must be the user's private one; a socket file nobody answers on
  // (left by a program that ended abruptly) is replaced. False when it cannot.
  bool Listen(const std::string& path);
  // Closes every connection (releasing what each held) and removes the socket file.
  void Stop();
  // Takes new connections and, unless busy, answers the requests that have arrived. A connection that
  // is closed or sends a malformed request is dropped.
  void Poll(bool busy);
  size_t ConnectionCount() const;
  // Told when a connection is taken and when one is dropped (after its references are released).
  void SetConnectionHandlers(std::function<void()> opened, std::function<void()> closed);
  // Releases what every connection holds of the object, as if each had released its handles.
  void Disconnect(IUnknown* object);

 private:
  struct Connection;
  void Drop(size_t index);
  int m_listenFd = -1;
  std::string m_path;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::function<void()> m_opened;
  std::function<void()> m_closed;
};

// The client's side: one connection, calls one at a time.
class RemoteClient {
 public:
  RemoteClient() = default;
  ~RemoteClient();
  RemoteClient(const RemoteClient&) = delete;
  RemoteClient& operator=(const RemoteClient&) = delete;

  // Connects to a server of the same user in the user's private folder; false when none answers.
  bool Connect(const std::string& path);
  void Close();
  // Each answers the program's status, or E_FAIL when the connection broke (it is closed then).
  HRESULT GetActiveObject(REFCLSID clsid, DWORD* handle);
  HRESULT CreateObject(REFCLSID clsid, DWORD* handle);
  HRESULT GetIDsOfNames(DWORD handle, const std::vector<std::string>& names, std::vector<DISPID>* ids);
  HRESULT Invoke(DWORD handle, DISPID member, WORD flags, const std::vector<RemoteValue>& arguments,
                 RemoteValue* result);
  HRESULT Release(DWORD handle);

 private:
  bool Call(const RemoteWriter& request, std::vector<BYTE>* reply);
  HRESULT ObjectOfClass(BYTE kind, REFCLSID clsid, DWORD* handle);
  int m_fd = -1;
};
