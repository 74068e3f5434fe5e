// The benchmarks' peer for compound files: a file opened through libgsf-1.
#pragma once

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include <cstddef>
#include <memory>
#include <string>

#include "bench/page_buffer.h"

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

// A buffer the streams are read into, grown without filling (each read overwrites it).
struct GsfStreamBuffer {
  PageBuffer bytes;
  size_t capacity = 0;

  guint8* Room(size_t size) {
    if (size > capacity) {
      bytes = NewPageBuffer(size);
      capacity = size;
    }
    return bytes.get();
  }
};

// Reads every stream under storage into buffer, adding their sizes to total.
inline bool ReadGsfStreamsOf(GsfInfile* storage, GsfStreamBuffer& buffer, size_t& total) {
  const int children = gsf_infile_num_children(storage);
  bool ok = true;
  for (int i = 0; ok && i < children; ++i) {
    GsfInput* child = gsf_infile_child_by_index(storage, i);
    if (child == nullptr) return false;
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
      ok = ReadGsfStreamsOf(GSF_INFILE(child), buffer, total);
    } else {
      const auto size = static_cast<size_t>(gsf_input_size(child));
      total += size;
      ok = size == 0 || gsf_input_read(child, size, buffer.Room(size)) != nullptr;
    }
    g_object_unref(child);
  }
  return ok;
}

// Every stream of the compound file read through libgsf-1 into buffer, their sizes summed into total.
inline bool ReadGsfStreams(const std::string& path, GsfStreamBuffer& buffer, size_t& total) {
  GsfInfile* ole = OpenGsfFile(path);
  if (ole == nullptr) return false;
  total = 0;
  const bool ok = ReadGsfStreamsOf(ole, buffer, total);
  g_object_unref(ole);
  return ok;
}

}  // namespace bench
