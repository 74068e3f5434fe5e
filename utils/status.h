// Status codes (16-bit; 0 is success): those every subsystem answers alike, those of the common
// services, and the data side's codes the error reporter tells apart. Each subsystem above keeps its
// own codes in its status header (datamgr/enginestatus.h includes this one).
#pragma once

#include "wintypes.h"

// Every subsystem.
inline constexpr SHORT kOutOfMemory = -1000;
// Cancelled by the user, or a failure already reported: the error reporter shows nothing for it.
inline constexpr SHORT kCancelled = -999;

// Document streams. A request the reader cannot serve (a block larger than the scratch buffer) is
// no failure of the stream and answers 2.
inline constexpr SHORT kStreamReadFailed = -1;   // the read failed, or there is no input
inline constexpr SHORT kStreamWriteFailed = -2;  // the write failed or was short, or there is no output
inline constexpr SHORT kStreamShortRead = -3;    // fewer bytes came than asked

// Named lists.
inline constexpr SHORT kNamedItemNotFound = -2;
inline constexpr SHORT kNamedItemEmptyName = -6;

// The memory messages' texts at start-up.
inline constexpr SHORT kMemoryTextMissing = -2;   // the low-memory text
inline constexpr SHORT kMemoryTitleMissing = -3;  // the failure text or the title

// Files of other programs.
inline constexpr SHORT kImportSourceMissing = -4100;  // the file to import from is not there
inline constexpr SHORT kImportReadFailed = -4101;
inline constexpr SHORT kBlankWriteFailed = -4102;

// The data side's codes the error reporter tells apart.
inline constexpr SHORT kEngineInUse = -5000;  // the table is open where the operation needs it alone
