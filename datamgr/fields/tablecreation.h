// Creating a document table's database file from its field descriptors through the table's database
// type (the built-in engine or a driver module): the names made acceptable, unique and short enough,
// the key fields a server type needs, a retry for full disks, and the fields reloaded from the new
// file. Also the character-set question of an open table and the keyed copy of a server table that
// cannot be opened without a key.
#pragma once

#include "utils/resource_ids.h"
#include "wintypes.h"

struct DocumentData;
struct OpenRequest;
struct OpenTableHead;

// The message id CreateTableFile and MakeKeyedCopyOfServerTable use for a type that needs a key field
// ("Cannot open %s because it is a %s database without a key field ..."), in the 16 bits of the
// answer: static_cast<WORD> gives the id back.
inline constexpr SHORT kNoKeyFieldChosen = static_cast<SHORT>(IDS_TABLE_WITHOUT_KEY);
// CreateTableFile's answer for a table whose fields could not be read back (the file is deleted again).
inline constexpr SHORT kTableNotReadBack = -1;

// Creates the file of table tableId (1-based) of the document from its fields. openOptions is the
// 12-byte open-options record or null; convert asks for the conversion of a table being copied (numbers
// created as doubles, text lengths and character set left alone); copiedFrom is the open table being
// copied or null (its driver's key fields stay key fields). 0 on success, with the descriptor holding
// the new open table and its reloaded fields; a negative engine or driver code (already reported); -1
// when the new table could not be read back (reported, deleted); -1000 out of memory (reported);
// kNoKeyFieldChosen (not shown: the caller shows it) when the type needs a key and the user chose none.
SHORT CreateTableFile(DocumentData* document, WORD tableId, BYTE* openOptions, BOOL convert,
                      OpenTableHead* copiedFrom);

// 1 when the open table keeps its text in the OEM character set (table option 1 reads 1, or the driver
// cannot say), else 0.
int IsTableOem(OpenTableHead* table);

// Offers a keyed copy of the server table the request names (its type needs a key the table lacks):
// asks, takes the copy's name from the New Database dialog, creates and opens the copy in the request.
// 0 when the request now holds the opened copy; -1 when the user declined or the copy failed (reported).
// The documents side's MakeKeyedCopyOfTable hands on to it once installed (SetKeyedCopyMaker).
int MakeKeyedCopyOfServerTable(OpenRequest* request);

// What creating a table of a database type takes, read from its record (all 0 for the built-in types).
struct TableCreationWords {
  WORD textAlwaysOem;
  WORD ownCharacterSets;
  WORD requiresKeys;
  WORD canAddKey;
};
TableCreationWords GetTableCreationWords(int typeIndex);

// The New Database file dialog for the keyed copy: nonzero when the user named the new table, whose
// name is then in the request.
using NewDatabaseNameAsker = int (*)(OpenRequest* request);
// Installs the dialog (null: none, which counts as cancelled); answers the previous one.
NewDatabaseNameAsker SetNewDatabaseNameAsker(NewDatabaseNameAsker asker);

// --- The Choose Key Field dialog ---------------------------------------------------------------------

// The dialog's answers.
inline constexpr int kKeyFieldsCancelled = 0;
inline constexpr int kKeyFieldsMarked = 1;
inline constexpr int kKeyFieldAdded = 2;
// The key marks of a field entry: part of the table's key; the key field the dialog added.
inline constexpr SHORT kKeyMarkKey = -1;
inline constexpr SHORT kKeyMarkAdded = -2;
// The name of the key field the dialog adds (a number is appended while another field has it).
inline constexpr char kAddedKeyFieldName[] = "Velquist_key_name";

// Runs the dialog over the count 51-byte field entries of table tableId (1-based); the list has room
// for one entry more, which the dialog fills and counts when it adds a key field. Answers
// kKeyFieldsCancelled, kKeyFieldsMarked or kKeyFieldAdded.
using ChooseKeyFieldRunner = int (*)(DocumentData* document, WORD tableId, BYTE* entries, WORD* count);
// Installs the runner (null: none, which counts as cancelled); answers the previous one.
ChooseKeyFieldRunner SetChooseKeyFieldRunner(ChooseKeyFieldRunner runner);
