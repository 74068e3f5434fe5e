/*
 * Holds the one shared copy of the label callbacks, empty until some are installed.
 */
#include "resource/views/mailinglabelviews.h"

namespace {

MailingLabelViews g_views;

}  // namespace

void SetMailingLabelViews(const MailingLabelViews* views) {
  g_views = views ? *views : MailingLabelViews{};
}

const MailingLabelViews& GetMailingLabelViews() {
  return g_views;
}
