// A record of the start-up and shutdown steps as they run, and a way to make one of them fail: tests
// compare the record with the order the program must keep. With VELQUIST_TRACE_FILE set the steps
// (and the frame's file messages) are also appended to that file, one per line, for tests that watch
// a separate process.
#pragma once

#include <string>
#include <vector>

// Notes that a step ran.
void TraceStartupStep(const char* step);
// Notes a free-form line (the file trace only).
void TraceStartupLine(const std::string& line);
// Whether the step is the one a test asked to fail (then it reports its failure); a failing name
// also fails the steps named after it with a blank and a detail.
bool StartupStepFails(const char* step);

// Test hooks.
void SetFailingStartupStep(const char* step);  // null: none
const std::vector<std::string>& GetStartupTrace();
void ClearStartupTrace();
