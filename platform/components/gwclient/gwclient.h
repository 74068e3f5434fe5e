// The groupware client's entry points by ordinal, and a stand-in client that answers them: its
// databases are plain files, its times day numbers, and every call is written to a log that tests
// read. Register it under kGroupwareClientLibrary to stand in for the client.
#pragma once

#include <string>

#include "wintypes.h"

// The library the groupware link binds its entries from.
inline constexpr char kGroupwareClientLibrary[] = "hubrixcl.dll";

// The client's exports by ordinal (ordinal 1 is a library's start-up entry and not one of these).
enum GroupwareOrdinal : WORD {
  kGwDataDirPath = 10,
  kGwBuildNetPath = 11,
  kGwOpenDb = 12,
  kGwCloseDb = 13,
  kGwCreateDb = 14,
  kGwDeleteDb = 15,
  kGwReadInfo1 = 16,
  kGwWriteInfo1 = 17,
  kGwReadInfo2 = 18,
  kGwWriteInfo2 = 19,
  kGwCopyDbSettings = 20,
  kGwGetTime = 21,
  kGwCurrentTime = 22,
  kGwTimeFromCurrent = 23,
  kGwAdjustTime = 24,
  kGwCopyEntries = 25,
  kGwStatusText = 26,
};

// The sizes the program gives the client's blocks.
inline constexpr int kGwTimeSize = 8;
inline constexpr int kGwScratchSize = 16;
inline constexpr int kGwInfoSize = 256;
inline constexpr int kGwPathSize = 100;

// The stand-in's entry by ordinal, null for any other (the lookup of a built-in component).
using GwClientProc = void (*)();
GwClientProc GwClientEntry(WORD ordinal);

// Starts the stand-in afresh: an empty log, no faults, the local data folder and the folder under
// which each server is a folder of its name (both full host paths, without a trailing separator).
// The current time is day 1000.
void ResetGwClient(LPCSTR dataFolder, LPCSTR serverFolder);
// One line per call: the entry's name and its arguments.
const std::string& GwClientLog();
// The nth call of the entry from now (1 the next) answers the status and does nothing else.
void FailGwClientEntry(LPCSTR entry, int nth, SHORT status);
