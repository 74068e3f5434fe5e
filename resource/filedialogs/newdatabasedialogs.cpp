#include "resource/filedialogs/newdatabasedialogs.h"

#include "datamgr/documents/documentnames.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/dbtypes.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/savedialogrun.h"
#include "resource/filedialogs/savedialogs_ids.h"

namespace {

constexpr DWORD kFileBufferSize = 260;

int RunTitled(UINT titleId, WORD purposes, WORD options, OpenRequest* request,
              ServerConnection** connection) {
  const savedialogs::DialogSettings s{purposes | (DWORD{options} << 16),
                                      nullptr,
                                      IDD_FILE_SAVE_DATABASE_AS,
                                      savedialogs::SaveDatabaseAsHook,
                                      savedialogs::kSaveFlags,
                                      titleId,
                                      true};
  return savedialogs::RunWith(s, request, request->fileName, kFileBufferSize, nullptr, nullptr, connection);
}

}  // namespace

int RunNewDatabaseDialog(WORD purposes, WORD options, OpenRequest* request, LPSTR documentPath,
                         ServerConnection** connection) {
  if (!request) return 0;
  ServerConnection* chosen = nullptr;
  const UINT title = (options & kNewDatabaseConvertTitle) ? IDS_CONVERT_TO_TITLE : IDS_NEW_TITLE;
  if (!RunTitled(title, purposes, static_cast<WORD>(options & ~kNewDatabaseConvertTitle), request, &chosen))
    return 0;
  if (connection) *connection = chosen;
  if (documentPath) {
    const DatabaseType* type = GetDatabaseType(request->typeIndex);
    MakeDocumentName(documentPath, request->fileName, type && type->browseFlags != 0 && chosen != nullptr);
  }
  return 1;
}

int RunSaveDatabaseDialog(OpenRequest* request, ServerConnection** connection) {
  if (!request) return 0;
  constexpr WORD kOptions = kOptionNewFile | kOptionPreselect;
  return RunTitled(IDS_NEW_DATABASE_TITLE, kPurposeDatabases, kOptions, request, connection);
}
