// Counted text lists: a record of mail messages and other records that hold a list of texts.
//
// In memory the record is { WORD used; WORD count; LPSTR* items } (it crosses no boundary as a
// whole: its readers and writers handle it field by field). `items` is an array of `count` texts;
// the array and every text are separate default-pool blocks (AllocZeroMemory / FreeMemory), each
// text at most 256 bytes. A list counts as present only when used, count and items are all non-zero.
#pragma once

#include "wintypes.h"

struct StringList {
  WORD used;
  WORD count;
  LPSTR* items;
};

// Longest text a list keeps, without its terminator.
constexpr int kStringListTextMax = 255;

// Frees the texts and the array and leaves the list empty (all fields 0).
void FreeStringList(StringList& list);

// Frees the target's texts, then gives it the source's used flag and count and, when the source is
// present, a new array with a copy of every text (each cut to 255 characters). Returns the target,
// or null when memory ran out (the target is then left empty).
StringList* CopyStringList(StringList& target, const StringList& source);

// For a list record whose used word and count were just read from the current document input, with
// `storedArray` the array word stored beside them (non-zero when the list had texts): allocates the
// array and reads `count` texts from the stream (16-bit length and characters, 255 characters
// kept). Returns 0; the stream's status when a read fails; 1 after showing the low-memory message
// when an allocation fails. On failure the list is left empty. A list whose used word, count or
// stored array is 0 reads nothing and returns 0 (its items stay null).
int ReadStringList(StringList& list, DWORD storedArray);
