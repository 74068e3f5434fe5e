/*
 * Gives the document side two callbacks, one asking for the design password and one requesting a
 * menu update. kPrompt has static lifetime because its address is handed over at installation.
 */
#include "resource/filedialogs/designpassword.h"

#include <cstring>

#include "datamgr/documents/docpasswords.h"
#include "datamgr/documents/documentpassword.h"
#include "datamgr/records/recordservices.h"
#include "resource/filedialogs/filepassword.h"

namespace {

// The typed text leaves this routine only masked; the clear copy is wiped.
HLOCAL AskDesignPassword() {
  PasswordPrompt prompt{};
  HLOCAL masked = nullptr;
  if (RunFilePasswordPrompt(IDD_ENTER_FILE_PASSWORD, &prompt)) masked = MaskPassword(prompt.text);
  // Runs after a cancelled prompt too, and must follow the masking, which reads this text.
  explicit_bzero(prompt.text, sizeof prompt.text);
  return masked;
}

void DesignUnlocked() {
  GetRecordServices().RequestMenuUpdate(0);
}

const DesignPasswordPrompt kPrompt{&AskDesignPassword, &DesignUnlocked};

}  // namespace

void InstallDesignPasswordPrompt() {
  SetDesignPasswordPrompt(&kPrompt);
}
