#include "resource/views/viewhost.h"

namespace {

ViewHost g_host;

}  // namespace

void SetViewHost(const ViewHost* host) {
  g_host = host ? *host : ViewHost{};
}

const ViewHost& GetViewHost() {
  return g_host;
}
