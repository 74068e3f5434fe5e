// Ids of the Import Setup dialog (resource/filedialogs/importsetup.rc): the import runs the template and
// loads its titles; the program's dialogs carry the window procedure and its cursors.
#pragma once

#define IDD_IMPORT_SETUP 32692
#define IDS_IMPORT_DOCUMENT_SETUP 243  // "Import Velquist File Setup"
#define IDS_FIELD_MAPPING 244          // "Field Mapping"

// Over the field names (dragged up or down) and over the include and match columns (clicked).
#define IDCUR_FIELD_DRAG 11
#define IDCUR_COLUMN_MARK 14
