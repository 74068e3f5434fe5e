// What another program reads from the desktop's clipboard: `xclip -o` run beside the program, which
// answers it as it reads its events, so pump(rounds) keeps them flowing meanwhile.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace cliptest {

// The text xclip wrote to the file, empty when nothing came within 50 rounds or xclip did not start.
inline std::string ReadDesktopClipboard(const std::filesystem::path& file,
                                        const std::function<void(int)>& pump) {
  const std::string command = "timeout 10 xclip -o -selection clipboard >" + file.string() + " 2>/dev/null &";
  if (std::system(command.c_str()) != 0) return {};
  std::string text;
  for (int i = 0; i < 50 && text.empty(); ++i) {
    pump(1);
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

}  // namespace cliptest
