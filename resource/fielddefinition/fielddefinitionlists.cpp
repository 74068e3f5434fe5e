/*
 * Fills the template combo and the grid's field lists for the Field Definition dialog. Templates
 * come from an installed loader or, without one, from the program's own resource; both must leave
 * a byte range in the state, which FillTemplateCombo then walks entry by entry. ShowTemplateChoice
 * builds on that walk and ends the dialog when it fails, so its caller has to stop on 0.
 */
#include "resource/fielddefinition/fielddefinitionlists.h"

#include <initializer_list>

#include "datamgr/documents/documentdata.h"
#include "kernel.h"
#include "resource/framework/docaccess.h"
#include "resource/styles/fieldformat_ids.h"
#include "utils/databasetemplates_ids.h"
#include "utils/message.h"
#include "utils/templatelist.h"

namespace {

// The program's own template list resource.
BOOL LoadTemplateResource(FieldDefinitionState* state) {
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_DATABASE_TEMPLATES), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!data) return FALSE;
  // The handle is kept beside the two pointers for whoever releases the templates; templatesEnd is
  // the bound handed to the reader at every step.
  state->templateResource = loaded;
  state->templates = data;
  state->templatesEnd = data + SizeofResource(instance, found);
  return TRUE;
}

DatabaseTemplateLoader g_loader = nullptr;

}  // namespace

DatabaseTemplateLoader SetDatabaseTemplateLoader(DatabaseTemplateLoader loader) {
  DatabaseTemplateLoader previous = g_loader;
  g_loader = loader;
  return previous;
}

BOOL FillTemplateCombo(HWND combo, FieldDefinitionState* state) {
  // An installed loader replaces the resource completely: when it fails, the resource is not
  // tried.
  const BOOL loaded = g_loader ? g_loader(state) : LoadTemplateResource(state);
  if (!loaded) return FALSE;
  const BYTE* end = state->templatesEnd;
  DatabaseTemplateEntry entry;
  // The walk stops at a null position, at a failed read or at an entry with an empty name.
  for (const BYTE* at = state->templates;
       at && (at = ReadDatabaseTemplate(at, end, &entry)) && entry.name[0];)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name));
  return TRUE;
}

BOOL ShowTemplateChoice(HWND dialog, FieldDefinitionState* state) {
  char label[40] = {};
  LoadString(GetModuleHandle(nullptr), IDS_TEMPLATE_LABEL, label, sizeof label);
  SetDlgItemText(dialog, IDC_FIELD_DEFINITION_DATABASE_LABEL, label);
  ShowWindow(GetDlgItem(dialog, IDC_FIELD_DEFINITION_DATABASE), SW_HIDE);
  HWND combo = GetDlgItem(dialog, IDC_FIELD_DEFINITION_TEMPLATES);
  ShowWindow(combo, SW_SHOW);
  if (FillTemplateCombo(combo, state)) return TRUE;
  ShowMemoryMessage(kMemoryMessageFailed);
  EndDialog(dialog, 0);
  return FALSE;
}

void FillFieldDefinitionList(FieldDefinitionState* state, WORD flags) {
  DocumentAccess& access = GetDocumentAccess();
  for (WORD table : {state->tableId, kCalcTableId, kPseudoTableId})
    if (access.BuildFieldNameList(state->fieldGrid, state->document, table, flags) < 0)
      ShowMemoryMessage(kMemoryMessageFailed);
}
