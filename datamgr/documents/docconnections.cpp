// The server connection blocks: the type, server and user of a connection the document's tables use.
// Reading finds the program's record for them or makes one; nobody is logged in here.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/engine/connections.h"
#include "kernel/codepage.h"
#include "utils/memory.h"

namespace {

// The older fixed record: the type id, the server name from byte 4, the user name from byte 29.
constexpr DWORD kOldServerOffset = 4;
constexpr DWORD kOldServerSize = 25;
constexpr DWORD kOldUserOffset = 29;
constexpr DWORD kOldRecordSize = kOldUserOffset + kConnectionUserSize;

int FindOrMakeConnection(DWORD typeId, LPCSTR server, LPCSTR user, ServerConnection** out) {
  ServerConnection* record = FindConnection(server, user, typeId);
  if (!record) {
    record = static_cast<ServerConnection*>(AllocZeroMemory(sizeof(ServerConnection)));
    if (!record) return kStreamNoMemory;
    record->typeId = typeId;
    lstrcpyn(record->server, server, sizeof record->server);
    lstrcpyn(record->user, user, sizeof record->user);
    record = AddConnection(record, 2);
  }
  *out = record;
  return 0;
}

}  // namespace

int WriteConnectionBlock(const ServerConnection* c) {
  const bool typeName = c->typeId >= kFirstDriverTypeId;
  LPCSTR type = typeName ? DatabaseTypeName(c->typeId) : "";
  const WORD serverLength = static_cast<WORD>(strnlen(c->server, kConnectionServerSize - 1));
  const WORD userLength = static_cast<WORD>(strnlen(c->user, kConnectionUserSize - 1));
  const DWORD payload = 4 + 2u + serverLength + 2u + userLength + (typeName ? CountedTextSize(type) : 0);
  int status = BeginStreamBlock(payload, kBlockConnection);
  if (status == 0) status = WriteStreamLong(c->typeId);
  if (status == 0) status = WriteStreamShort(serverLength);
  if (status == 0 && serverLength) status = WriteStreamBytes(c->server, serverLength);
  if (status == 0) status = WriteStreamShort(userLength);
  if (status == 0 && userLength) status = WriteStreamBytes(c->user, userLength);
  if (status == 0 && typeName) status = WriteStreamString(type);
  return status;
}

int ReadConnectionBlock(WORD tag, ServerConnection** out) {
  *out = nullptr;
  DWORD typeId = 0;
  char server[kConnectionServerSize] = {};
  char user[kConnectionUserSize] = {};
  if (tag == kBlockOldConnection) {
    // Files before version 24 follow each connection with a copy in this form: passed over.
    if (!VersionAtLeast(24)) return 0;
    BYTE record[kOldRecordSize] = {};
    DWORD count = GetStreamBlockLeft() < kOldRecordSize ? GetStreamBlockLeft() : kOldRecordSize;
    if (count < kOldServerOffset) return kStreamDamaged;
    if (const int status = ReadStreamBytes(record, &count)) return status;
    typeId = record[0] | (DWORD{record[1]} << 8) | (DWORD{record[2]} << 16) | (DWORD{record[3]} << 24);
    std::memcpy(server, record + kOldServerOffset,
                strnlen(reinterpret_cast<char*>(record + kOldServerOffset), kOldServerSize - 1));
    std::memcpy(user, record + kOldUserOffset,
                strnlen(reinterpret_cast<char*>(record + kOldUserOffset), kConnectionUserSize - 1));
  } else {
    int status = ReadStreamLong(&typeId);
    if (status == 0) status = ReadStreamString(server, sizeof server);
    if (status == 0) status = ReadStreamString(user, sizeof user);
    if (status == 0 && typeId >= kFirstDriverTypeId && GetStreamBlockLeft() > 0) {
      char name[kTypeNameRoom];
      status = ReadStreamString(name, sizeof name);
      if (status == 0) DatabaseTypeIdByName(name, &typeId);
    }
    if (status) return status;
  }
  return FindOrMakeConnection(typeId, server, user, out);
}
