// The command line: the files it names, the print, server and login switches, the command line
// WinMain is given and what a second instance hands over.
#pragma once

#include <string>
#include <vector>

// The start-up code's argument vector, handed over by main before WinMain runs. "/PWD=" values are
// blanked in it once read.
void SetStartupArguments(int argc, char** argv);
// The vector SetStartupArguments was given (0 and null before).
int StartupArgumentCount();
char** StartupArguments();
// Each file named on the command line (not a switch), in order and in ANSI, with whether "/P" asks
// to print. An argument that begins with "/" is a file name unless it is "/USER=" or "/PWD=" or a
// single word that names no file.
std::vector<std::string> GetCommandLineFiles(bool* print);
// The command line WinMain is given: the arguments after the program's own, joined by blanks, with
// no "/PWD=" value in it.
std::string BuildCommandLine(int argc, char** argv);

// Server switches of a command line. Switches are whole arguments: a file named "x-Embedding.vlq" is
// a file, not a switch.
struct ServerSwitches {
  bool automation = false;
  bool embedding = false;
};
ServerSwitches ReadServerSwitches(int argc, char** argv);

// What a second instance hands to the first: the last file name (as given, in ANSI) and whether to
// print it.
struct HandOver {
  bool hasFile = false;
  bool print = false;
  std::string fileName;
};
HandOver ReadHandOver(int argc, char** argv);
// Takes the "/USER=" and "/PWD=" values into LoginUserName and LoginPassword (read once; the password
// is blanked in argv at once and never logged).
void ReadLoginSwitches(int argc, char** argv);
void FreeLoginValues();
