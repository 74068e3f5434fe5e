// String ids of opening files by name, help, the About box, the splash window and the sound events.
#pragma once

inline constexpr unsigned kDocumentTypeDescription = 162;  // " View"
inline constexpr unsigned kRecentFileKey1 = 355;           // "sRecentFile1" .. 359 "sRecentFile5"
inline constexpr unsigned kDocumentExtensionText = 512;    // ".vlq"
inline constexpr unsigned kDocumentClassKey = 513;         // "VelquistView"
inline constexpr unsigned kDocumentClassName = 514;        // "Velquist View File"
inline constexpr unsigned kPrintCommandKey = 515;
inline constexpr unsigned kOpenCommandKey = 516;
inline constexpr unsigned kPrintCommandSuffix = 517;
inline constexpr unsigned kOpenCommandSuffix = 518;
inline constexpr unsigned kNoTypeForExtension = 32928;
inline constexpr unsigned kFileNotFoundMessage = 32932;
inline constexpr unsigned kAlreadyUsingMessage = 32945;
inline constexpr unsigned kHelpNotOpened = 33276;
inline constexpr unsigned kBetaLabel = 33342;
inline constexpr unsigned kSoundStartKey = 9300;
inline constexpr unsigned kSoundEndKey = 9301;
inline constexpr unsigned kSoundDoneKey = 9302;
inline constexpr unsigned kSoundDescriptionOffset = 100;  // 9400 "Velquist Starting" ...
inline constexpr unsigned kSplashTemplate = 32722;
inline constexpr unsigned kAboutTemplate = 32764;
