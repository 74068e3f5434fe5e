// Starting a program from an argument vector, shared by the program starters and the help viewer.
#pragma once

#include <string>
#include <vector>

// True when the program started (or the test hook accepted it). The program runs on its own: it is
// not waited for, and its end is collected so that it leaves no zombie.
bool StartProgram(const std::vector<std::string>& argv);
// The program file an argument names: a path as it stands when it has a slash, else the first
// executable of that name on the search path; empty when there is none.
std::string FindProgramFile(const std::string& name);
