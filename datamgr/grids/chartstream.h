// The memory stream the outside chart engine saves a chart into and loads it from, and the stream
// procedures the program hands the engine for it (in the engine's order: reset, read, write, seek).
#pragma once

#include "wintypes.h"

struct ChartStream {
  BYTE* start;     // the block holding the stream, null none
  BYTE* current;   // where the next read or write goes
  WORD countOnly;  // nonzero: writes count their bytes without copying them
  DWORD length;    // the largest position reached by writing
  DWORD position;  // the current position from the start
  DWORD written;   // bytes written since the last reset
  DWORD capacity;  // bytes the block holds: reads and writes stay inside it
};

// current back to start; length, position and bytes written 0; countOnly kept. 1.
WORD ResetChartStream(DWORD engine, ChartStream* stream, WORD mode);
// Copies count bytes from current to the destination and moves on: count, or 0 when current is null
// or the count would pass the stream's length.
DWORD ReadChartStream(DWORD engine, ChartStream* stream, void* destination, DWORD count);
// Counts count bytes written (position, bytes written, and length when passed); when counting only,
// count; otherwise copies them to current and moves on: count, or 0 when current is null or the
// block has no room for them (nothing then counted).
DWORD WriteChartStream(DWORD engine, ChartStream* stream, const void* source, DWORD count);
// origin 0 from the start, 1 from the current place, 2 from the length: the position, or when not
// counting, the distance of current from start. A place before the start or past the block stays
// where it was, as does any other origin.
DWORD SeekChartStream(DWORD engine, ChartStream* stream, LONG offset, WORD origin);
// The engine's fifth stream procedure: the memory stream has nothing to hand on. 1.
WORD FlushChartStream(DWORD engine, ChartStream* stream);
