/*
 * Forwards each command through one shared table of function pointers, testing the member for null
 * at each call, so a table may be filled in part. Setting replaces the whole table, and the
 * returned copy can be handed back to restore it.
 */
#include "winmgr/views/linkcommands.h"

namespace {

LinkCommandServices g_services;

}  // namespace

LinkCommandServices SetLinkCommandServices(const LinkCommandServices& services) {
  const LinkCommandServices previous = g_services;
  g_services = services;
  return previous;
}

int ShowPasteSpecialDialog() {
  return g_services.pasteSpecial ? g_services.pasteSpecial() : 0;
}

BOOL HasPasteSpecialDialog() {
  return g_services.pasteSpecial ? TRUE : FALSE;
}

int ShowEditLinksDialog(HWND owner) {
  return g_services.editLinks ? g_services.editLinks(owner) : 0;
}

LONG DoOleVerb(void* site, int verb, const RECT* rect) {
  return g_services.doVerb ? g_services.doVerb(site, verb, rect) : kOleVerbNoObject;
}
