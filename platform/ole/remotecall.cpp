// The automation socket: its folder and name, the message fields, the program's server and the
// client.
//
// The server reads without blocking: what a connection sends collects in its buffer until a whole
// message is there, so a slow or stalled client holds up nobody else. While the program is busy (a
// dialog or a long operation pumps its own messages) nothing is read: the requests wait in the
// socket until the program is back in its own loop. A request that runs into a dialog of its own
// meets the same rule, since its call is in progress.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "kernel.h"
#include "ole/compobj.h"
#include "ole/dispatch.h"
#include "ole/oleauto.h"
#include "ole/remotecall.h"
#include "storage/com.h"

namespace {

// Limits one wait for room in the peer's socket, not a whole message: SendAll starts a new wait
// whenever the socket fills up again, so a peer that keeps reading slowly is still served.
constexpr int kSendTimeoutMs = 1000;

// The size test keeps one byte free for the terminator, which the memset has already put there.
// With a sun_path of 108 bytes, a path of 107 bytes passes and one of 108 is refused rather than
// cut, since a cut path would name another socket.
bool MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

// The folder of the path must be the user's private folder.
bool InPrivateFolder(const std::string& path) {
  // A path without a slash, or with its last slash at the front, has no folder of its own to check
  // and is refused.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  const std::string folder = path.substr(0, slash);
  struct stat info;
  // lstat does not follow a link in the last component, so a link to a private folder fails the
  // S_ISDIR test. The mask takes the group and other bits: mode 0700 leaves 0 and passes, 0750
  // leaves 0050 and is refused.
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 0077) == 0;
}

// Asks the kernel for the peer's user id, so the answer does not depend on anything the peer
// sends. The server applies it to accepted sockets and the client to the socket it has just
// connected.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == getuid();
}

}  // namespace

// The socket is a blocking one and belongs to the caller. ListenOnSocket also uses this as a probe
// and reads errno after a -1, so errno on the failing path is part of what this function gives
// back.
int ConnectToSocket(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// A negative timeout waits without limit. After a signal the wait starts again with the full
// timeout. The result is true for a hang-up or an error as well, because revents is not looked at;
// the send or recv that follows then reports it.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd waiting{fd, events, 0};
  for (;;) {
    const int n = poll(&waiting, 1, timeoutMs);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; without it the SIGPIPE
    // signal would by default end the program.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full buffer shows up here for the server's non-blocking sockets. When no room appears in
      // time the send fails with part of the data possibly gone, so the stream cannot be used
      // again.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(fd, POLLOUT, kSendTimeoutMs)) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Collects exactly size bytes across as many recv calls as it takes. The timeout applies to each
// wait for more data, not to the sum, and an end of the stream before the last byte is a failure.
bool ReceiveAll(int fd, BYTE* data, size_t size, int timeoutMs) {
  while (size > 0) {
    if (!WaitFor(fd, POLLIN, timeoutMs)) return false;
    const ssize_t n = recv(fd, data, size, 0);
    if (n <= 0) {
      // Readiness reported by poll is no promise that recv finds data, so EAGAIN goes back to
      // waiting; n == 0 means the peer has closed.
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Puts the bytes together by shifts, so the result does not depend on the machine's byte order: 2C
// 01 00 00 gives 0x2C + 0x100 = 300. The casts come before the shifts because a byte promoted to
// int and shifted by 24 could reach the sign bit.
DWORD ReadLE32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// RemoteReader::Value refuses other types before it reads a payload, as it would not know how many
// bytes to take. A type added here also needs its case in the writer, the reader, FromVariant and
// ToVariant.
bool ValueTypeCrosses(VARTYPE type) {
  return type == VT_EMPTY || type == VT_I2 || type == VT_I4 || type == VT_BOOL || type == VT_ERROR ||
         type == VT_BSTR || type == VT_DISPATCH || type == VT_UNKNOWN;
}

}  // namespace

// Gives an empty string when no suitable folder exists. A variable that is set but empty counts as
// unset.
std::string PrivateRuntimeFolder() {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = runtime;
  } else {
    folder = "/tmp/velquist-" + std::to_string(getuid());
    // An existing folder is accepted at this point because the checks below apply to it too: a
    // link, another owner or any group or other permission still gives the empty result.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  }
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 0077) != 0)
    return "";
  return folder;
}

// Condenses the settings folder's path into eight hex digits, so programs with different settings
// folders normally get different socket names while the name stays short enough for a socket
// address. The unsigned multiplication wraps at 32 bits, which is intended; eight digits and the
// terminator fit the 16-byte buffer.
std::string SettingsFolderKey() {
  const std::string settings = GetSettingsDirectory();
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : settings) hash = (hash ^ c) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08x", hash);
  return text;
}

// Both ends must compute the same name to meet, so they need the same runtime folder, settings
// folder and suffix. An empty result means there is no private folder, and Listen and Connect both
// refuse an empty path.
std::string RuntimeSocketPath(const char* suffix) {
  const std::string folder = PrivateRuntimeFolder();
  return folder.empty() ? "" : folder + "/velquist-" + SettingsFolderKey() + suffix;
}

// --- Fields ---------------------------------------------------------------------------------------

void RemoteWriter::Word(WORD value) {
  m_bytes.push_back(static_cast<BYTE>(value));
  m_bytes.push_back(static_cast<BYTE>(value >> 8));
}

void RemoteWriter::Long(DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<BYTE>(value >> shift));
}

// Writes 4 + 2 + 2 + 8 = 16 bytes field by field, so neither padding nor the machine's byte order
// gets into the message.
void RemoteWriter::Guid(REFGUID guid) {
  Long(guid.Data1);
  Word(guid.Data2);
  Word(guid.Data3);
  for (BYTE b : guid.Data4) Byte(b);
}

void RemoteWriter::Text(const std::string& text) {
  // The length travels in 16 bits, so text is cut after 65535 bytes. Without the cut, 65536 would
  // be written as length 0 and the bytes after it would be read as the next fields.
  const size_t length = text.size() > 0xFFFF ? 0xFFFF : text.size();
  Word(static_cast<WORD>(length));
  m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void RemoteWriter::Value(const RemoteValue& value) {
  Word(value.type);
  switch (value.type) {
    case VT_I2:
    case VT_BOOL:
      Word(static_cast<WORD>(value.number));
      break;
    case VT_I4:
    case VT_ERROR:
      Long(static_cast<DWORD>(value.number));
      break;
    case VT_BSTR:
      Text(value.text);
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      Long(value.handle);
      break;
    // VT_EMPTY travels as its type word alone. So does a type without a case here, but the reader
    // turns such a value down.
    default:
      break;
  }
}

bool RemoteReader::Take(size_t count, const BYTE** at) {
  // Compares with what is left instead of adding count to the offset, a sum that could overflow. A
  // failed read moves the offset to the end, so no later read can pick up bytes from the middle of
  // a field.
  if (count > m_size - m_offset) {
    m_offset = m_size;
    return false;
  }
  *at = m_data + m_offset;
  m_offset += count;
  return true;
}

bool RemoteReader::Byte(BYTE* value) {
  const BYTE* at = nullptr;
  if (!Take(1, &at)) return false;
  *value = at[0];
  return true;
}

bool RemoteReader::Word(WORD* value) {
  const BYTE* at = nullptr;
  if (!Take(2, &at)) return false;
  *value = static_cast<WORD>(at[0] | (at[1] << 8));
  return true;
}

bool RemoteReader::Long(DWORD* value) {
  const BYTE* at = nullptr;
  if (!Take(4, &at)) return false;
  *value = ReadLE32(at);
  return true;
}

// Fills the caller's GUID after all four parts have been read, so a short message leaves it
// unchanged.
bool RemoteReader::Guid(GUID* guid) {
  DWORD data1 = 0;
  WORD data2 = 0;
  WORD data3 = 0;
  const BYTE* at = nullptr;
  if (!Long(&data1) || !Word(&data2) || !Word(&data3) || !Take(8, &at)) return false;
  guid->Data1 = data1;
  guid->Data2 = data2;
  guid->Data3 = data3;
  std::memcpy(guid->Data4, at, 8);
  return true;
}

bool RemoteReader::Text(std::string* text) {
  WORD length = 0;
  const BYTE* at = nullptr;
  // A length of 0 is valid: Take succeeds without moving on and the text becomes empty.
  if (!Word(&length) || !Take(length, &at)) return false;
  // A terminator inside would cut the text short where the program reads it as a C string.
  if (std::memchr(at, 0, length) != nullptr) return false;
  text->assign(reinterpret_cast<const char*>(at), length);
  return true;
}

bool RemoteReader::Value(RemoteValue* value) {
  WORD type = 0;
  if (!Word(&type) || !ValueTypeCrosses(type)) return false;
  *value = RemoteValue{};
  value->type = type;
  WORD word = 0;
  DWORD dword = 0;
  switch (type) {
    case VT_I2:
    case VT_BOOL:
      if (!Word(&word)) return false;
      // Going through SHORT brings the sign back: the word 0xFFFF becomes -1, where a direct
      // assignment would give 65535. VARIANT_TRUE is -1, so booleans depend on this too.
      value->number = static_cast<SHORT>(word);
      return true;
    case VT_I4:
    case VT_ERROR:
      if (!Long(&dword)) return false;
      value->number = static_cast<LONG>(dword);
      return true;
    case VT_BSTR:
      return Text(&value->text);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return Long(&value->handle);
    default:
      return true;
  }
}

// A message is a four-byte length followed by the body, and the length does not count itself. A
// failure may come after part of it has gone out, so both callers give up the connection instead
// of trying again.
bool SendRemoteMessage(int fd, const std::vector<BYTE>& body) {
  if (body.size() > kRemoteMaxMessage) return false;
  RemoteWriter header;
  header.Long(static_cast<DWORD>(body.size()));
  return SendAll(fd, header.Bytes().data(), header.Bytes().size()) && SendAll(fd, body.data(), body.size());
}

bool ReceiveRemoteMessage(int fd, std::vector<BYTE>* body, int timeoutMs) {
  BYTE header[4];
  if (!ReceiveAll(fd, header, sizeof header, timeoutMs)) return false;
  const DWORD length = ReadLE32(header);
  // The length is checked before the resize, so a wrong header cannot ask for more memory than the
  // largest message. A length of 0 is refused, since each request has a kind byte and each reply a
  // status.
  if (length == 0 || length > kRemoteMaxMessage) return false;
  body->resize(length);
  return ReceiveAll(fd, body->data(), length, timeoutMs);
}

// --- The server -----------------------------------------------------------------------------------

struct RemoteServer::Connection {
  // Takes over the socket; the destructor closes it after giving back the object references.
  explicit Connection(int socket) : fd(socket) {}
  ~Connection() {
    ReleaseAll();
    if (fd >= 0) close(fd);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void ReleaseAll() {
    // Taken off the table first: a Release may reach this connection again through a disconnection.
    std::vector<IUnknown*> held;
    held.swap(handles);
    for (IUnknown* object : held)
      if (object) object->Release();
  }

  // The object a handle names, or null.
  IUnknown* Object(DWORD handle) const {
    // Handles count from 1, so 0 can stand for no object: with three slots, handles 1 to 3 reach
    // indexes 0 to 2 and 4 gives null. The pointer is borrowed; a caller that keeps it must add a
    // reference.
    if (handle == 0 || handle > handles.size()) return nullptr;
    return handles[handle - 1];
  }

  // Keeps the reference that the caller hands over; 0 (and the reference released) when the table is
  // full.
  DWORD Keep(IUnknown* object) {
    if (!object) return 0;
    // Freed slots are used again first, so the table grows only when none is empty and the handle
    // number of a released object may later name another one. An object kept twice gets two
    // handles, each with its own reference.
    for (size_t i = 0; i < handles.size(); ++i) {
      if (!handles[i]) {
        handles[i] = object;
        return static_cast<DWORD>(i + 1);
      }
    }
    if (handles.size() >= kRemoteMaxHandles) {
      object->Release();
      return 0;
    }
    handles.push_back(object);
    return static_cast<DWORD>(handles.size());
  }

  // A value of the reply: an object becomes a handle of this connection.
  RemoteValue FromVariant(VARIANT* variant) {
    RemoteValue value;
    value.type = variant->vt;
    switch (variant->vt) {
      case VT_I2:
        value.number = variant->iVal;
        break;
      case VT_I4:
        value.number = variant->lVal;
        break;
      case VT_BOOL:
        value.number = variant->boolVal;
        break;
      case VT_ERROR:
        value.number = variant->scode;
        break;
      case VT_BSTR:
        // The length comes from SysStringLen, so a null string becomes empty text and the copy
        // does not stop at a zero byte inside.
        value.text.assign(variant->bstrVal ? variant->bstrVal : "", SysStringLen(variant->bstrVal));
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        value.handle = Keep(variant->punkVal);
        variant->punkVal = nullptr;
        // The reference now belongs to the table, or Keep has released it. Marking the variant
        // empty stops the VariantClear below from releasing it a second time. When the table is
        // full, the reply carries the object type with handle 0.
        variant->vt = VT_EMPTY;
        break;
      default:
        value.type = VT_EMPTY;
        break;
    }
    VariantClear(variant);
    return value;
  }

  // An argument: false for a handle this connection does not hold.
  bool ToVariant(const RemoteValue& value, VARIANT* variant) {
    VariantInit(variant);
    switch (value.type) {
      case VT_I2:
        variant->iVal = static_cast<SHORT>(value.number);
        break;
      case VT_BOOL:
        variant->boolVal = value.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case VT_I4:
        variant->lVal = value.number;
        break;
      case VT_ERROR:
        variant->scode = value.number;
        break;
      case VT_BSTR:
        variant->bstrVal = SysAllocStringLen(value.text.data(), static_cast<UINT>(value.text.size()));
        if (!variant->bstrVal) return false;
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        if (value.handle != 0) {
          IUnknown* object = Object(value.handle);
          if (!object) return false;
          // The variant gets a reference of its own, which VariantClear gives back after the call;
          // the one in the table stays with the handle.
          object->AddRef();
          variant->punkVal = object;
        }
        break;
      default:
        break;
    }
    // The type is set last. On the failing returns above the variant is still VT_EMPTY, so the
    // caller can clear it like the others.
    variant->vt = value.type;
    return true;
  }

  // Answers one request into the reply; false when it is malformed.
  bool Answer(RemoteReader& request, RemoteWriter* reply) {
    BYTE kind = 0;
    if (!request.Byte(&kind)) return false;
    switch (kind) {
      case kRemoteGetActiveObject:
      case kRemoteCreateObject: {
        CLSID clsid{};
        if (!request.Guid(&clsid) || !request.AtEnd()) return false;
        IUnknown* object = nullptr;
        HRESULT hr = kind == kRemoteGetActiveObject
                         ? ::GetActiveObject(clsid, nullptr, &object)
                         : CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(&object));
        DWORD handle = 0;
        if (SUCCEEDED(hr)) {
          // Keep takes over the reference in both outcomes, so nothing is released here. A 0 turns
          // the success into a failure, because the client would have no handle to use or release.
          handle = Keep(object);
          if (handle == 0) hr = E_OUTOFMEMORY;
        }
        reply->Long(static_cast<DWORD>(hr));
        reply->Long(handle);
        return true;
      }
      case kRemoteGetIDsOfNames: {
        DWORD handle = 0;
        WORD count = 0;
        if (!request.Long(&handle) || !request.Word(&count) || count == 0 || count > kRemoteMaxNames)
          return false;
        std::vector<std::string> names(count);
        for (std::string& name : names)
          if (!request.Text(&name)) return false;
        if (!request.AtEnd()) return false;
        // The pointers lead into the strings of names, which must not be changed or moved until
        // the call has returned.
        std::vector<LPOLESTR> pointers;
        pointers.reserve(names.size());
        for (std::string& name : names) pointers.push_back(name.data());
        // Starting from DISPID_UNKNOWN gives the reply defined ids even when the object has no
        // IDispatch and the call is not made.
        std::vector<DISPID> ids(count, DISPID_UNKNOWN);
        IDispatch* dispatch = Dispatch(handle);
        const HRESULT hr = dispatch ? dispatch->GetIDsOfNames(IID_IUnknown, pointers.data(), count,
                                                              LOCALE_SYSTEM_DEFAULT, ids.data())
                                    : DISP_E_UNKNOWNINTERFACE;
        if (dispatch) dispatch->Release();
        reply->Long(static_cast<DWORD>(hr));
        reply->Word(count);
        for (DISPID id : ids) reply->Long(static_cast<DWORD>(id));
        return true;
      }
      case kRemoteInvoke:
        return AnswerInvoke(request, reply);
      case kRemoteRelease: {
        DWORD handle = 0;
        if (!request.Long(&handle) || !request.AtEnd()) return false;
        IUnknown* object = Object(handle);
        // The slot is emptied before the Release below, so a Disconnect that the Release sets off
        // does not find the object here and release it again.
        if (object) handles[handle - 1] = nullptr;
        reply->Long(static_cast<DWORD>(object ? S_OK : E_INVALIDARG));
        if (object) object->Release();
        return true;
      }
      default:
        return false;
    }
  }

  bool AnswerInvoke(RemoteReader& request, RemoteWriter* reply) {
    DWORD handle = 0;
    DWORD member = 0;
    WORD flags = 0;
    WORD count = 0;
    if (!request.Long(&handle) || !request.Long(&member) || !request.Word(&flags) || !request.Word(&count) ||
        count > kRemoteMaxArguments)
      return false;
    std::vector<RemoteValue> values(count);
    for (RemoteValue& value : values)
      if (!request.Value(&value)) return false;
    if (!request.AtEnd()) return false;
    // IDispatch takes the arguments last first.
    std::vector<VARIANTARG> arguments(count);
    bool known = true;
    // The client sends arguments in reading order: with three, value 0 goes to index 2 and value 2
    // to index 0. ToVariant stands before the && so that it also runs after an earlier failure and
    // initializes every variant.
    for (WORD i = 0; i < count; ++i) known = ToVariant(values[i], &arguments[count - 1 - i]) && known;
    // IDispatch expects the new value of a property put to be a named argument with this id. It is
    // the last argument sent, so it sits at index 0 after the reversal, where the one named
    // argument belongs.
    DISPID named = DISPID_PROPERTYPUT;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && count > 0;
    DISPPARAMS params{arguments.data(), put ? &named : nullptr, count, put ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    UINT argumentError = 0;
    HRESULT hr = DISP_E_TYPEMISMATCH;
    IDispatch* dispatch = Dispatch(handle);
    if (!dispatch)
      hr = DISP_E_UNKNOWNINTERFACE;
    else if (known)
      hr = dispatch->Invoke(static_cast<DISPID>(member), IID_IUnknown, LOCALE_SYSTEM_DEFAULT, flags, &params,
                            &result, nullptr, &argumentError);
    // Dispatch handed over a reference of its own. Together with the variants' references it keeps
    // the objects alive through a call that releases their handles.
    if (dispatch) dispatch->Release();
    for (VARIANTARG& argument : arguments) VariantClear(&argument);
    reply->Long(static_cast<DWORD>(hr));
    reply->Long(argumentError);
    // The result is written even when the call failed; it is then whatever Invoke left in the
    // variant, VT_EMPTY if nothing. The client reads status, argument index and value in this
    // order.
    reply->Value(FromVariant(&result));
    return true;
  }

  // The reference that QueryInterface adds passes to the caller, who must release it. Null stands
  // both for an unknown handle and for an object without IDispatch.
  IDispatch* Dispatch(DWORD handle) const {
    IUnknown* object = Object(handle);
    IDispatch* dispatch = nullptr;
    if (object && FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
      dispatch = nullptr;
    return dispatch;
  }

  // Reads what has arrived and answers the whole requests; false when the connection is to be dropped.
  bool Pump() {
    BYTE chunk[4096];
    for (;;) {
      const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        input.insert(input.end(), chunk, chunk + n);
        // More than one largest message with its header is enough for now; the rest waits in the
        // socket for the next Pump. The loop below still gets on, because this much input holds a
        // whole message or a length it refuses.
        if (input.size() > kRemoteMaxMessage + 4) break;
        continue;
      }
      if (n == 0) {
        // Only noted here, so that whole requests received before the end are still answered
        // below.
        closed = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      break;
    }
    while (input.size() >= 4) {
      const DWORD length = ReadLE32(input.data());
      if (length == 0 || length > kRemoteMaxMessage) return false;
      // With a length of 5 the message needs 9 bytes; if 8 have come, they stay in the buffer
      // until the next Pump.
      if (input.size() < 4 + static_cast<size_t>(length)) break;
      RemoteReader request(input.data() + 4, length);
      RemoteWriter reply;
      // The request reads straight out of input and is erased after it is answered. If the call
      // pumps messages, a nested Poll must be passed busy: otherwise it would find this request
      // still at the front and answer it again.
      if (!Answer(request, &reply)) return false;
      input.erase(input.begin(), input.begin() + 4 + static_cast<std::ptrdiff_t>(length));
      if (!SendRemoteMessage(fd, reply.Bytes())) return false;
    }
    // A peer that ended in the middle of a message sent a truncated one.
    return !closed;
  }

  int fd;
  bool closed = false;
  std::vector<BYTE> input;
  // Slot i belongs to handle i + 1. A non-null entry owns one reference and a null entry is free
  // for Keep. Handles mean nothing outside their connection and end with it.
  std::vector<IUnknown*> handles;
};

RemoteServer::RemoteServer() = default;

RemoteServer::~RemoteServer() {
  // The closed handler may still be called from here, once for each open connection, so what it
  // uses must outlive the server.
  Stop();
}

// Gives a listening, non-blocking socket or -1. The path's folder is not checked here; Listen does
// that before the call.
int ListenOnSocket(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // A socket file outlives a program that ended without removing it, so a name in use is tested
    // by connecting. An answer means a live server, and this call fails. ECONNREFUSED means nobody
    // is listening: the old file is removed and the bind tried once more. Any other error leaves
    // the file alone.
    const int other = errno == EADDRINUSE ? ConnectToSocket(path) : -1;
    if (other >= 0 || errno != ECONNREFUSED || unlink(path.c_str()) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (other >= 0) close(other);
      close(fd);
      return -1;
    }
  }
  // Runs before listen, so the mode is set by the time a connection can succeed.
  chmod(path.c_str(), 0600);
  if (listen(fd, 8) != 0) {
    close(fd);
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

bool RemoteServer::Listen(const std::string& path) {
  // A server that already listens refuses a second path. The members are set only on success, so
  // Stop cannot unlink a socket file that belongs to another server.
  if (m_listenFd >= 0 || !InPrivateFolder(path)) return false;
  const int fd = ListenOnSocket(path);
  if (fd < 0) return false;
  m_listenFd = fd;
  m_path = path;
  return true;
}

void RemoteServer::Stop() {
  while (!m_connections.empty()) Drop(m_connections.size() - 1);
  if (m_listenFd >= 0) {
    close(m_listenFd);
    unlink(m_path.c_str());
  }
  m_listenFd = -1;
  m_path.clear();
}

void RemoteServer::Drop(size_t index) {
  // The connection leaves the list before it is destroyed, because its destructor releases objects
  // and such a Release may call back into the server. The handler runs last, when ConnectionCount
  // is already lower.
  std::unique_ptr<Connection> going = std::move(m_connections[index]);
  m_connections.erase(m_connections.begin() + static_cast<std::ptrdiff_t>(index));
  going.reset();
  if (m_closed) m_closed();
}

void RemoteServer::Poll(bool busy) {
  if (m_listenFd < 0) return;
  for (;;) {
    // The listening socket does not block, so the loop ends once no connection is waiting.
    // Accepting goes on while busy; only reading stops, so a client can connect and send its
    // request during a dialog.
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    // A connection from another user or above the limit is closed without a reply and without
    // calling the opened handler.
    if (!PeerIsThisUser(fd) || m_connections.size() >= kRemoteMaxConnections) {
      close(fd);
      continue;
    }
    m_connections.push_back(std::make_unique<Connection>(fd));
    if (m_opened) m_opened();
  }
  if (busy) return;
  for (size_t i = 0; i < m_connections.size();) {
    // Drop moves the later connections down by one, so the index advances only when the connection
    // stays: after index 1 of three is dropped, the former third is at index 1 and comes next.
    if (m_connections[i]->Pump())
      ++i;
    else
      Drop(i);
  }
}

size_t RemoteServer::ConnectionCount() const {
  return m_connections.size();
}

void RemoteServer::SetConnectionHandlers(std::function<void()> opened, std::function<void()> closed) {
  m_opened = std::move(opened);
  m_closed = std::move(closed);
}

void RemoteServer::Disconnect(IUnknown* object) {
  for (const std::unique_ptr<Connection>& connection : m_connections) {
    for (IUnknown*& held : connection->handles) {
      // Compares plain pointers, so the caller must pass the same interface pointer that was kept.
      // An object held under several handles or by several connections is released once for each.
      if (held != object) continue;
      held = nullptr;
      object->Release();
    }
  }
}

// --- The client -----------------------------------------------------------------------------------

RemoteClient::~RemoteClient() {
  Close();
}

bool RemoteClient::Connect(const std::string& path) {
  // An open connection is given up first, even if the new one then fails. Its handles are lost,
  // since the server releases them with the connection.
  Close();
  if (!InPrivateFolder(path)) return false;
  const int fd = ConnectToSocket(path);
  if (fd < 0) return false;
  // Checked before anything is sent, so no request reaches a server run by another user.
  if (!PeerIsThisUser(fd)) {
    close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void RemoteClient::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

bool RemoteClient::Call(const RemoteWriter& request, std::vector<BYTE>* reply) {
  // The program may hold a request back while a dialog of its own is open: the answer takes as long.
  if (m_fd >= 0 && SendRemoteMessage(m_fd, request.Bytes()) && ReceiveRemoteMessage(m_fd, reply, -1))
    return true;
  // After a failed exchange a late or partial reply could be taken for the answer to the next
  // request, so the connection is closed. Further calls fail until Connect is called again.
  Close();
  return false;
}

HRESULT RemoteClient::ObjectOfClass(BYTE kind, REFCLSID clsid, DWORD* handle) {
  *handle = 0;
  RemoteWriter request;
  request.Byte(kind);
  request.Guid(clsid);
  std::vector<BYTE> reply;
  // E_FAIL stands for a broken exchange or a reply that is too short; otherwise the result is the
  // server's own status. The handle is 0 unless the server kept an object.
  if (!Call(request, &reply)) return E_FAIL;
  RemoteReader answer(reply.data(), reply.size());
  DWORD status = 0;
  if (!answer.Long(&status) || !answer.Long(handle)) return E_FAIL;
  return static_cast<HRESULT>(status);
}

HRESULT RemoteClient::GetActiveObject(REFCLSID clsid, DWORD* handle) {
  return ObjectOfClass(kRemoteGetActiveObject, clsid, handle);
}

HRESULT RemoteClient::CreateObject(REFCLSID clsid, DWORD* handle) {
  return ObjectOfClass(kRemoteCreateObject, clsid, handle);
}

HRESULT RemoteClient::GetIDsOfNames(DWORD handle, const std::vector<std::string>& names,
                                    std::vector<DISPID>* ids) {
  ids->clear();
  // The server takes a count outside this range for a malformed request and drops the connection,
  // so it is refused here before anything is sent.
  if (names.empty() || names.size() > kRemoteMaxNames) return E_INVALIDARG;
  RemoteWriter request;
  request.Byte(kRemoteGetIDsOfNames);
  request.Long(handle);
  request.Word(static_cast<WORD>(names.size()));
  for (const std::string& name : names) request.Text(name);
  std::vector<BYTE> reply;
  if (!Call(request, &reply)) return E_FAIL;
  RemoteReader answer(reply.data(), reply.size());
  DWORD status = 0;
  WORD count = 0;
  if (!answer.Long(&status) || !answer.Word(&count) || count != names.size()) return E_FAIL;
  for (WORD i = 0; i < count; ++i) {
    DWORD id = 0;
    if (!answer.Long(&id)) return E_FAIL;
    // The ids are handed over even when the status is a failure: names that were not found then
    // show as DISPID_UNKNOWN beside those that were.
    ids->push_back(static_cast<DISPID>(id));
  }
  return static_cast<HRESULT>(status);
}

HRESULT RemoteClient::Invoke(DWORD handle, DISPID member, WORD flags,
                             const std::vector<RemoteValue>& arguments, RemoteValue* result) {
  *result = RemoteValue{};
  // Checked here because the server would drop the connection over it, and all handles with it.
  if (arguments.size() > kRemoteMaxArguments) return E_INVALIDARG;
  RemoteWriter request;
  request.Byte(kRemoteInvoke);
  request.Long(handle);
  request.Long(static_cast<DWORD>(member));
  request.Word(flags);
  request.Word(static_cast<WORD>(arguments.size()));
  // Arguments go out in reading order, with the new value of a property put last; the server does
  // the reversing that IDispatch needs.
  for (const RemoteValue& argument : arguments) request.Value(argument);
  std::vector<BYTE> reply;
  if (!Call(request, &reply)) return E_FAIL;
  RemoteReader answer(reply.data(), reply.size());
  DWORD status = 0;
  DWORD argumentError = 0;
  // The argument index is read to get to the value behind it and is not passed on. An object in
  // the result comes as a new handle, which the caller gives back with Release.
  if (!answer.Long(&status) || !answer.Long(&argumentError) || !answer.Value(result)) return E_FAIL;
  return static_cast<HRESULT>(status);
}

// A handle that the connection does not hold gives E_INVALIDARG and leaves the connection open.
// The number must not be used afterwards, as the server may give it to another object.
HRESULT RemoteClient::Release(DWORD handle) {
  RemoteWriter request;
  request.Byte(kRemoteRelease);
  request.Long(handle);
  std::vector<BYTE> reply;
  if (!Call(request, &reply)) return E_FAIL;
  RemoteReader answer(reply.data(), reply.size());
  DWORD status = 0;
  if (!answer.Long(&status)) return E_FAIL;
  return static_cast<HRESULT>(status);
}
