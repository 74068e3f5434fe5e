// The mark that an index file is being changed: a file beside it ("<index>.chg") from the first page
// written for a change until the change is complete, table record included. Its holder keeps a
// shared lock on it, which the system drops when the holder dies; so a mark that nobody holds is
// left by a program that stopped half-way, and the index must be made again from the table.
#pragma once

#include <string>

#include "wintypes.h"

enum IndexMarkState { kMarkNone, kMarkHeld, kMarkLeftOver };

class IndexChangeMark {
 public:
  IndexChangeMark() = default;
  IndexChangeMark(const IndexChangeMark&) = delete;
  IndexChangeMark& operator=(const IndexChangeMark&) = delete;
  IndexChangeMark(IndexChangeMark&& other) noexcept;
  IndexChangeMark& operator=(IndexChangeMark&& other) noexcept;
  // Lets go without ending: a mark still set stays for the next open to find.
  ~IndexChangeMark();

  // Index files are named as the system names them (ResolveDosPath).
  // Sets the mark for the index file (nothing when already set here): 0 or kEngineWriteFailed.
  SHORT Begin(const std::string& index);
  // The change is complete: the mark goes unless another program's change is under way too.
  void End();
  BOOL Set() const { return fd_ >= 0; }

  // Looks for a mark on the index file: none, one a live program holds, or one left over, which
  // this mark then holds (for the rebuild; End removes it).
  IndexMarkState TakeOver(const std::string& index);

 private:
  void Release();
  int fd_ = -1;
  std::string marker_;
};
