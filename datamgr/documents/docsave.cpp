// Saving a document under its name or a chosen one, and deleting a document with its databases.
#include "datamgr/documents/docsave.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/documents/recentdocuments.h"
#include "datamgr/engine/connections.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/tables/tableswap.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "utils/errreport.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/strings.h"

namespace {

constexpr WORD kTableReadOnly = 0x0001;
constexpr WORD kOpenedReadOnly = 0x8000;

SaveDocumentDialogRunner g_runner = nullptr;

void ReportCouldntDelete(int code, LPCSTR name) {
  ErrorInfo info{};
  info.code = static_cast<int16_t>(code);
  info.messageId = IDS_ERR_COULDNT_DELETE;
  info.name = name;
  ReportError(&info);
}

}  // namespace

int CheckFileReplaceable(LPCSTR path) {
  if (!FileExistsByName(path)) return 0;
  HFILE test = _lopen(path, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  if (test != HFILE_ERROR) {
    _lclose(test);
    return 0;
  }
  const UINT error = GetLastDosError();
  if (error == kDosSharingViolation)
    ShowMessage(IDS_ERR_CANNOT_DELETE_IN_USE, kMessageOk | kMessageIconExclamation, path);
  else
    ReportCouldntDelete(static_cast<int>(error), path);
  return error ? static_cast<int>(error) : -1;
}

namespace {

bool IsWritableOpenTable(const TableDescriptor& t) {
  return t.openTable && !IsPseudoTable(t) && !(t.tableFlags & kTableReadOnly) &&
         !(t.openFlags & kOpenedReadOnly);
}

}  // namespace

SHORT ReopenTable(TableDescriptor* t) {
  BYTE parameters[kOpenParameterSize] = {};
  parameters[0] =
      static_cast<BYTE>(kOpenParamPlain | ((t->openFlags & kTableOpenedReadOnly) ? kOpenParamReadOnly : 0));
  const SHORT status = OpenTableThroughDriver(t->typeIndex, t->connection ? t->connection->handle : 0,
                                              GetTableFileName(t), &t->openTable, parameters);
  if (status != 0) t->openTable = nullptr;
  return status;
}

int EarlierAliasTable(const DocumentData* d, WORD at) {
  const BYTE group = AliasGroup(d->tables[at]);
  if (!group) return -1;
  for (WORD i = 0; i < at; ++i)
    if (AliasGroup(d->tables[i]) == group) return i;
  return -1;
}

namespace {

struct DeleteFailure {
  BYTE group;
  std::string name;
};

}  // namespace

SaveDocumentDialogRunner SetSaveDocumentDialogRunner(SaveDocumentDialogRunner runner) {
  const SaveDocumentDialogRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

int AskSaveDocumentDialog(OpenRequest* request) {
  return g_runner != nullptr ? g_runner(request) : 0;
}

int SaveDocumentData(DocumentData* d) {
  if (!d) return 0;
  SetCurrentDocument(d);
  // A document with a password is saved only once its password was given.
  if (!CheckDesignAccess(d, TRUE)) return 0;
  const std::string oldPath = d->path ? d->path : "";
  const bool readOnly = (d->openOptions & kDocumentOpenedReadOnly) != 0;
  bool renamed = false;
  if (!(d->saved & kDocumentSavedCurrent) || readOnly) {
    OpenRequest request{};
    request.typeIndex = -1;
    lstrcpyn(request.fileName, oldPath.c_str(), sizeof request.fileName);
    if (!AskSaveDocumentDialog(&request)) {
      docopen::CloseTableFile(&request);
      return 0;
    }
    // The dialog may have opened the file it names; the write replaces it, so it is only closed.
    docopen::CloseTableFile(&request);
    if (readOnly && lstrcmpi(request.fileName, oldPath.c_str()) == 0) {
      ShowMessage(IDS_ERR_FILE_READ_ONLY, kMessageOk | kMessageIconExclamation, request.fileName);
      return 0;
    }
    if (CheckFileReplaceable(request.fileName) != 0) return 0;
    if (SetDocumentPath(d, request.fileName) != 0) {
      ShowMemoryMessage(kMemoryMessageFailed);
      return 0;
    }
    renamed = lstrcmpi(request.fileName, oldPath.c_str()) != 0;
  }
  AddRecentDocument(d->path);
  if (WriteDocumentStorage(nullptr) != 0) {
    if (renamed) SetDocumentPath(d, oldPath.c_str());
    return 0;
  }
  // The document now stands in a file of its own choosing, which it may write.
  if (renamed) d->openOptions &= static_cast<BYTE>(~kDocumentOpenedReadOnly);
  return 1;
}

int DeleteRequestFile(OpenRequest* request) {
  if (!request) return 0;
  if (request->openTable) {
    const int status = DriverDeleteTable(request->openTable);
    request->openTable = nullptr;
    if (request->connection) ReleaseConnection(request->connection);
    request->connection = nullptr;
    return status;
  }
  docopen::CloseTableFile(request);
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  const UINT error = DosDelete(request->fileName);
  SetErrorMode(mode);
  return static_cast<int>(error);
}

int DeleteDocumentFiles(DocumentData* d, OpenRequest* request, BOOL allTables) {
  if (!d) return 0;
  const std::string path = d->path ? d->path : "";
  HFILE held = HFILE_ERROR;
  if (d->saved) {
    docopen::CloseTableFile(request);
    // Held alone from here to its deletion, so that nobody opens it meanwhile.
    held = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    if (held == HFILE_ERROR)
      return ShowMessage(IDS_ERR_CANNOT_DELETE_IN_USE, kMessageOk | kMessageIconExclamation, path.c_str());
    const int answer = ShowMessage(
        IDS_ASK_DELETE_FILE, kMessageYesNo | kMessageIconQuestion | kMessageDefaultSecond, path.c_str());
    if (answer != kAnswerYes) {
      _lclose(held);
      return answer;
    }
  }

  std::vector<bool> marked(d->tableCount, false);
  for (WORD i = 0; i < d->tableCount; ++i) {
    const TableDescriptor& t = d->tables[i];
    if (allTables) {
      marked[i] = IsWritableOpenTable(t);
      continue;
    }
    // A transfer file's tables are its temporary copies, which go with the document.
    if (d->flags & kDocTransferFile) break;
    int answer = 0;
    if (!IsWritableOpenTable(t)) {
      answer = ShowMessage(IDS_DATABASE_NOT_DELETED, kMessageOkCancel | kMessageIconExclamation, t.name);
    } else if (const int earlier = EarlierAliasTable(d, i); earlier >= 0) {
      marked[i] = marked[earlier];
      continue;
    } else {
      answer = ShowMessage(IDS_ASK_DELETE_DATABASE,
                           kMessageYesNoCancel | kMessageIconQuestion | kMessageDefaultSecond, t.name);
      marked[i] = answer == kAnswerYes;
    }
    if (answer == kAnswerCancel) {
      if (held != HFILE_ERROR) _lclose(held);
      return answer;
    }
  }

  int status = 0;
  std::vector<DeleteFailure> failures;
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    if (IsPseudoTable(t)) continue;
    if (marked[i]) {
      // A file two tables share is deleted by the last of them: the earlier ones' refusals go.
      status = DriverDeleteTable(t.openTable);
      const BYTE group = AliasGroup(t);
      const bool listed = group && std::any_of(failures.begin(), failures.end(),
                                               [group](const DeleteFailure& f) { return f.group == group; });
      if (status == 0 && group)
        std::erase_if(failures, [group](const DeleteFailure& f) { return f.group == group; });
      else if (status != 0 && !listed)
        failures.push_back({group, t.name});
    } else if (t.openTable) {
      CallCloseTable(t.openTable);
    }
    t.openTable = nullptr;
    if (t.connection) ReleaseConnection(t.connection);
    t.connection = nullptr;
  }
  if (!failures.empty()) {
    std::vector<LPCSTR> names;
    names.reserve(failures.size());
    for (const DeleteFailure& f : failures) names.push_back(f.name.c_str());
    LPSTR joined = JoinStringList(static_cast<int>(names.size()), names.data(), kJoinWithAnd);
    ReportCouldntDelete(status, joined ? joined : names.front());
    if (joined) FreeMemory(joined);
  }

  if (held != HFILE_ERROR) _lclose(held);
  if (d->saved) {
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const UINT error = DosDelete(path.c_str());
    SetErrorMode(mode);
    status = static_cast<int>(error);
    if (error) ReportCouldntDelete(status, path.c_str());
  }
  return status;
}
