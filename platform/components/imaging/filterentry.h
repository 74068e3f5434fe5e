// What a picture format filter library (a shared object named IMG*.DIL) offers the imaging kit: one
// exported lookup, "ImgFilterEntry", that answers an entry by its number. Plain C types only, so
// that a filter built apart from the program still fits.
//   1  the file extensions it reads, separated by ';' ("TIF;TIFF")
//   3  decode a picture from memory into 32-bit top-down pixels; 1 on success, else a failure code
//   4  free what entry 3 handed out
//   15 a description of an extension it reads ("TIFF")
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct ImgFilterImage {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t* pixels;  // width × height × 4 bytes: blue, green, red, 0; rows from the top
};

using ImgFilterEntryProc = void (*)();
using ImgFilterLookupProc = ImgFilterEntryProc (*)(int entry);
using ImgExtensionsProc = const char* (*)();
using ImgDecodeProc = int (*)(const std::uint8_t* data, std::size_t size, const char* extension,
                              ImgFilterImage* out);
using ImgFreeProc = int (*)(ImgFilterImage* image);
using ImgDescribeProc = const char* (*)(const char* extension);
}

inline constexpr char kImgFilterLookupName[] = "ImgFilterEntry";
inline constexpr int kImgEntryExtensions = 1;
inline constexpr int kImgEntryDecode = 3;
inline constexpr int kImgEntryFree = 4;
inline constexpr int kImgEntryDescribe = 15;
inline constexpr int kImgFilterOk = 1;
inline constexpr char kImgExtensionSeparator = ';';
