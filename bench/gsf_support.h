// The benchmarks' peer for compound files: a file opened through libgsf-1.
#pragma once

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include <string>

namespace bench {

// The compound file as libgsf-1 reads it (null when it cannot); the caller unrefs it.
inline GsfInfile* OpenGsfFile(const std::string& path) {
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
  if (input == nullptr) return nullptr;
  GsfInfile* ole = gsf_infile_msole_new(input, &error);
  g_object_unref(input);
  return ole;
}

}  // namespace bench
