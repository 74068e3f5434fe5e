#include "datamgr/styles/fontagreement.h"

void MergeFontAgreement(FontSpec* common, FontSpec* mask, WORD* firstFlags, const FontSpec& cell) {
  if (*firstFlags & kFontAgreementFirst) {
    *common = cell;
    *mask = FontSpec{1, 1, 0xFFFF};
    *firstFlags = static_cast<WORD>(*firstFlags & ~kFontAgreementFirst);
    return;
  }
  if (common->size != cell.size) {
    common->size = 0xFFFFFFFFu;
    mask->size = 0;
  }
  if (common->face != cell.face) {
    common->face = 0xFFFF;
    mask->face = 0;
  }
  if ((common->flags & cell.flags & kAgreementAlignment) == 0)
    mask->flags = static_cast<WORD>(mask->flags & ~kAgreementAlignment);
  // The common style word keeps the first cell's bits; only the mask says what differs.
  mask->flags = static_cast<WORD>(mask->flags & ~((common->flags ^ cell.flags) & kAgreementStyleBits));
}
