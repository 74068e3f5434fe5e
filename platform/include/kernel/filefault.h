// Test hook of the file layer: fails a chosen write or commit, to stand for a full disk or for a
// program stopped at that point (with sticky set every later write and commit fails as well, so
// the files stay as they were at that moment).
//
// Counted are _lwrite, _hwrite and DosWriteAt calls (a zero-byte write, which cuts the file,
// included) and DosCommit calls, from 1 after each SetFileFault. The failing call changes nothing and reports
// disk full (39). Not for program code.
#pragma once

// n = 0 turns the hook off (the count still runs, so that a test can learn how many writes a run makes).
void SetFileFault(long n, bool sticky);
// Writes and commits counted since the last SetFileFault.
long FileFaultCount();

// The reads (_lread and _hread calls) since the last ResetFileReadCount, so that a test can see how
// a file was read in pieces.
void ResetFileReadCount();
long FileReadCount();
