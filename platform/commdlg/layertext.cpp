// The common dialogs' own module, its texts and the registered messages.
#include "platform/commdlg/layertext.h"

#include "kernel/resource.h"

namespace commdlg {

UINT RegisteredMessage(RegisteredKind kind) {
  static const UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  static const UINT shareViolation = RegisterWindowMessage(SHAREVISTRING);
  static const UINT help = RegisterWindowMessage(HELPMSGSTRING);
  switch (kind) {
    case kFileOk:
      return fileOk;
    case kShareViolation:
      return shareViolation;
    case kHelp:
      return help;
  }
  return 0;
}

HINSTANCE LayerInstance() {
  return GetModuleHandle(COMMDLG_MODULE);
}

std::string LayerText(UINT id) {
  char buffer[512];
  int length = LoadString(LayerInstance(), id, buffer, sizeof buffer);
  return std::string(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

std::string WithName(const std::string& text, const std::string& name) {
  size_t at = text.find("%s");
  return at == std::string::npos ? text : text.substr(0, at) + name + text.substr(at + 2);
}

}  // namespace commdlg
