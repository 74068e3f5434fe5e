#include <SDL.h>
#include <sys/stat.h>

#include <mutex>
#include <string>

#include "kernel.h"
#include "shell.h"

namespace {

std::mutex g_lock;
std::string g_lastPlayed;
SDL_AudioDeviceID g_device = 0;
Uint8* g_samples = nullptr;

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file a [Sounds] key assigns (its value up to the comma), or the name itself as a file.
std::string SoundFile(LPCSTR sound) {
  char value[512];
  GetProfileString("Sounds", sound, "\x01", value, sizeof value);
  std::string assigned = value;
  if (assigned == "\x01") {
    assigned = sound;
  } else {
    assigned = assigned.substr(0, assigned.find(','));
    while (!assigned.empty() && assigned.back() == ' ') assigned.pop_back();
  }
  if (assigned.empty()) return {};
  std::string path;
  if (ResolveDosPath(assigned.c_str(), &path) != 0 || path.empty()) path = assigned;
  return IsFile(path) ? path : std::string();
}

void Release() {
  if (g_device) SDL_CloseAudioDevice(g_device);
  g_device = 0;
  if (g_samples) SDL_FreeWAV(g_samples);
  g_samples = nullptr;
}

}  // namespace

BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  if (!sound || !*sound) return FALSE;
  std::string file = SoundFile(sound);
  if (file.empty()) return FALSE;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FALSE;
  Release();
  SDL_AudioSpec spec{};
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &g_samples, &length)) return FALSE;
  g_device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (!g_device || SDL_QueueAudio(g_device, g_samples, length) != 0) {
    Release();
    return FALSE;
  }
  SDL_PauseAudioDevice(g_device, 0);
  g_lastPlayed = file;
  if (!(flags & SND_ASYNC)) {
    while (SDL_GetQueuedAudioSize(g_device) > 0) SDL_Delay(10);
  }
  return TRUE;
}

std::string GetLastPlayedSound() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_lastPlayed;
}
