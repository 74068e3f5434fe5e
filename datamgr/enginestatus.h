// Status codes of the data side: the dispatch, the driver modules, the built-in dBASE/FoxPro engine,
// its table work and the server connections. Negative 16-bit values; 0 is success. The codes the
// index modules share with the engine are in indexstatus.h, those every subsystem answers alike
// (kOutOfMemory, kCancelled) and those the error reporter tells apart in utils/status.h.
#pragma once

#include "indexstatus.h"
#include "utils/status.h"
#include "wintypes.h"

inline constexpr SHORT kEngineOk = 0;
inline constexpr SHORT kEngineBusy = -3;          // a region lock could not be had within the lock wait
inline constexpr SHORT kEngineFileError = -5;     // a table file or the program folder failed
inline constexpr SHORT kEngineNoPermission = -6;  // read-only, or not the right password
inline constexpr SHORT kEngineRenameFailed = -7;
inline constexpr SHORT kNoSuchFieldToDelete = -9;
inline constexpr SHORT kRenameIntoPlaceFailed = -11;
inline constexpr SHORT kNoFieldsLeft = -17;
inline constexpr SHORT kEngineEncrypted = -18;
inline constexpr SHORT kNoSequence = -19;
inline constexpr SHORT kSequenceExhausted = -20;
inline constexpr SHORT kDeleteFailed = -25;
inline constexpr SHORT kTooManyFields = -26;
inline constexpr SHORT kSorterKeyTooLong = -27;
// The companion file cannot be opened, created or written.
inline constexpr SHORT kCompanionUnavailable = -28;
inline constexpr SHORT kEngineOtherLanguage = -29;
inline constexpr SHORT kIndexListTooLong = -30;  // more outside index files than a table keeps
inline constexpr SHORT kKeyAreaFull = -36;
inline constexpr SHORT kUnsupportedFields = -37;
// Logging in to a server.
inline constexpr SHORT kConnectionNoType = -500;   // the record's type is not in the table
inline constexpr SHORT kConnectionRefused = -501;  // no record, or one already logged in
inline constexpr SHORT kEngineRecordTooLong = -1003;
inline constexpr SHORT kEngineCloseFailed = -1004;
inline constexpr SHORT kRecordFileShort = -1005;  // a record buffer found the file shorter than its count
inline constexpr SHORT kEngineSeekFailed = -1006;
inline constexpr SHORT kRecordWriteFailed = -1007;  // a rewritten record or the header could not be written
inline constexpr SHORT kAppendCountUnreadable = -1008;
inline constexpr SHORT kAppendWriteFailed = -1009;
inline constexpr SHORT kEngineCreateFailed = -1010;
inline constexpr SHORT kMemoCreateFailed = -1011;  // the memo file exists or cannot be written
inline constexpr SHORT kEngineNoTable = -1012;
inline constexpr SHORT kRecordGone = -1013;  // position 0, beyond the count, or a deleted record asked for
inline constexpr SHORT kNoCurrentRecordList = -1014;
inline constexpr SHORT kIndexPageBad = -1015;  // an index page could not be read or written
inline constexpr SHORT kSorterWorkFileFailed = -1016;
inline constexpr SHORT kSorterSpillFailed = -1017;  // memory is full and a run cannot be written out
inline constexpr SHORT kRecordListCloseFailed = -1018;
// Temporary files of record lists and collection buffers: not read, not created or opened, not written
// or positioned; and an item number 0 or past the end of a record list.
inline constexpr SHORT kTempFileReadFailed = -1015;
inline constexpr SHORT kTempFileOpenFailed = -1016;
inline constexpr SHORT kTempFileWriteFailed = -1017;
inline constexpr SHORT kPastRecordListEnd = -1020;
inline constexpr SHORT kNoSuchIndex = -1021;
inline constexpr SHORT kEndOfIndex = -1025;  // also: no usable field
inline constexpr SHORT kFieldIndexInvalid = -1027;
inline constexpr SHORT kCompanionFieldsUnreadable = -1030;
inline constexpr SHORT kCompanionFieldsUnwritable = -1031;
inline constexpr SHORT kCompanionReadFailed = -1032;
inline constexpr SHORT kMemoReadFailed = -1035;
inline constexpr SHORT kMemoWriteFailed = -1036;
inline constexpr SHORT kMemoUnusable = -1037;  // cannot be opened, or its header is unusable
inline constexpr SHORT kFieldTypeInvalid = -1038;
// A value the field cannot hold: a number too wide for its field, a date past 9999, a time that is no
// time of day. Nothing is written.
inline constexpr SHORT kValueDoesNotFit = -1039;
inline constexpr SHORT kNoFreeIndexSlot = -1040;
inline constexpr SHORT kNoPageAtLevel = -1050;
inline constexpr SHORT kEngineMissingEntry = -3001;  // the driver lacks the entry
inline constexpr SHORT kEngineNotLoadable = -3002;   // the driver could not be loaded
inline constexpr SHORT kTableWithoutKey = -3003;     // a server table without a key field
inline constexpr SHORT kKeyNotUnique = -3004;        // the record's key value is another record's
inline constexpr SHORT kEngineMultiTableView = -3006;
inline constexpr SHORT kHeaderRewriteFailed = -5001;
inline constexpr SHORT kAllFileSlotsInUse = -5002;
inline constexpr SHORT kOldCompanionNeedsConvert = -5006;
inline constexpr SHORT kEngineOpenFailed = -5009;
inline constexpr SHORT kCompanionTooNew = -5010;
inline constexpr SHORT kTooManyOpenFiles = -5015;
inline constexpr SHORT kDriverLoginCancelled = -7002;  // the driver's own login was cancelled by the user

// A positive answer to internal callers: there was nothing to do (also a short read).
constexpr SHORT kEngineNothingDone = 1000;
