/*
 * Keeps a chart's bytes in a caller-supplied memory block and moves a current place through it for
 * reading, writing and seeking. The procedures share one ChartStream, whose pointer and position
 * advance together. Writing raises the length, which in turn limits reading, so a reset, which
 * zeroes the length, leaves nothing to read until something is written.
 */
#include "datamgr/grids/chartstream.h"

#include <cstring>

WORD ResetChartStream(DWORD, ChartStream* stream, WORD) {
  stream->current = stream->start;
  stream->length = 0;
  stream->position = 0;
  stream->written = 0;
  return 1;
}

DWORD ReadChartStream(DWORD, ChartStream* stream, void* destination, DWORD count) {
  // Testing count against length first keeps the unsigned subtraction from wrapping. With length
  // 100 and count 40, positions up to 60 pass.
  if (stream->current == nullptr || count > stream->length || stream->position > stream->length - count)
    return 0;
  std::memcpy(destination, stream->current, count);
  stream->current += count;
  stream->position += count;
  return count;
}

DWORD WriteChartStream(DWORD, ChartStream* stream, const void* source, DWORD count) {
  if (!stream->countOnly) {
    if (stream->current == nullptr || count > stream->capacity || stream->position > stream->capacity - count)
      return 0;
    std::memcpy(stream->current, source, count);
    stream->current += count;
  }
  stream->written += count;
  stream->position += count;
  // Overwriting earlier bytes does not shorten the stream: writing 10 at position 5 of 50 leaves
  // length 50.
  if (stream->position > stream->length) stream->length = stream->position;
  return count;
}

DWORD SeekChartStream(DWORD, ChartStream* stream, LONG offset, WORD origin) {
  // 64-bit arithmetic lets a negative offset give a place below zero, which the range test then
  // rejects.
  const long long base = origin == 0   ? 0
                         : origin == 1 ? static_cast<long long>(stream->position)
                                       : stream->length;
  const long long place = base + offset;
  const bool inside =
      origin <= 2 && place >= 0 && (stream->countOnly || place <= static_cast<long long>(stream->capacity));
  if (inside) {
    stream->position = static_cast<DWORD>(place);
    if (stream->start != nullptr) stream->current = stream->start + stream->position;
  }
  if (stream->countOnly) return stream->position;
  return stream->current != nullptr && stream->start != nullptr
             ? static_cast<DWORD>(stream->current - stream->start)
             : 0;
}

WORD FlushChartStream(DWORD, ChartStream*) {
  return 1;
}
