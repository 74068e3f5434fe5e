#include "resource/assistants/viewassistant.h"

HANDLE CreateViewFromAssistant(DocumentData*, WORD) {
  return nullptr;
}
