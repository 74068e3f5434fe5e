// Status codes of the database engine: the dispatch, the driver modules and the built-in dBASE/FoxPro
// engine. Negative 16-bit values; 0 is success.
#pragma once

#include "wintypes.h"

inline constexpr SHORT kEngineOk = 0;
inline constexpr SHORT kEngineBusy = -3;          // a region lock could not be had within the lock wait
inline constexpr SHORT kEngineFileError = -5;     // a table file or the program folder failed
inline constexpr SHORT kEngineNoPermission = -6;  // read-only, or not the right password
inline constexpr SHORT kEngineEncrypted = -18;
inline constexpr SHORT kCompanionUnavailable =
    -28;  // the companion file cannot be opened, created or written
inline constexpr SHORT kEngineOtherLanguage = -29;
inline constexpr SHORT kKeyAreaFull = -36;
inline constexpr SHORT kEngineCancelled = -999;
inline constexpr SHORT kEngineNoMemory = -1000;
inline constexpr SHORT kEngineNotFound = -1001;
inline constexpr SHORT kEngineDamaged = -1002;
inline constexpr SHORT kEngineRecordTooLong = -1003;
inline constexpr SHORT kEngineCloseFailed = -1004;
inline constexpr SHORT kRecordFileShort = -1005;  // a record buffer found the file shorter than its count
inline constexpr SHORT kEngineSeekFailed = -1006;
inline constexpr SHORT kEngineNoTable = -1012;
inline constexpr SHORT kRecordGone = -1013;    // position 0, beyond the count, or a deleted record asked for
inline constexpr SHORT kIndexPageBad = -1015;  // an index page could not be read or written
inline constexpr SHORT kRecordListCloseFailed = -1018;
inline constexpr SHORT kNoSuchIndex = -1021;
inline constexpr SHORT kEndOfIndex = -1025;  // also: no usable field
inline constexpr SHORT kCompanionWriteFailed = -1029;
inline constexpr SHORT kCompanionFieldsUnreadable = -1030;
inline constexpr SHORT kCompanionFieldsUnwritable = -1031;
inline constexpr SHORT kCompanionReadFailed = -1032;
inline constexpr SHORT kFieldTypeInvalid = -1038;
inline constexpr SHORT kFieldIndexInvalid = -1027;
inline constexpr SHORT kNoFreeIndexSlot = -1040;
inline constexpr SHORT kEngineCannotServe = -2008;
inline constexpr SHORT kEngineInUse = -5000;
inline constexpr SHORT kAllFileSlotsInUse = -5002;
inline constexpr SHORT kOldCompanionNeedsConvert = -5006;
inline constexpr SHORT kEngineOpenFailed = -5009;
inline constexpr SHORT kCompanionTooNew = -5010;
inline constexpr SHORT kTooManyOpenFiles = -5015;
inline constexpr SHORT kEngineMissingEntry = -3001;  // the driver lacks the entry
inline constexpr SHORT kEngineNotLoadable = -3002;   // the driver could not be loaded
inline constexpr SHORT kEngineMultiTableView = -3006;

// A positive answer to internal callers: there was nothing to do (also a short read).
constexpr SHORT kEngineNothingDone = 1000;
