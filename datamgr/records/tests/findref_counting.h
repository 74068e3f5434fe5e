// Record services for tests that count the references held on stored finds, by number.
#pragma once

#include <map>

#include "datamgr/records/recordservices.h"

class FindRefCounting : public RecordServices {
 public:
  void AddStoredFindRef(WORD number) override { ++uses[number]; }
  void ReleaseStoredFind(WORD number) override { --uses[number]; }
  std::map<WORD, int> uses;
};
