// The PDF printer: a document is a cairo PDF surface, one page between StartPage and EndPage.
#include <cairo-pdf.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gdi_private.h"

using namespace velq::gdi;

namespace {

DcObj* GetPrinter(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return (dc && dc->type == DcType::Printer) ? dc : nullptr;
}

int Finish(DcObj* dc) {
  if (!dc->surface) return SP_ERROR;
  cairo_surface_finish(dc->surface);
  const bool ok = cairo_surface_status(dc->surface) == CAIRO_STATUS_SUCCESS;
  AttachSurface(dc, nullptr);
  dc->inDoc = dc->inPage = dc->autoPage = dc->banding = false;
  return ok ? 1 : SP_ERROR;
}

}  // namespace

int StartDoc(HDC hdc, const DOCINFO* info) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || dc->inDoc) return SP_ERROR;
  if (info && info->lpszOutput && *info->lpszOutput &&
      info->lpszOutput[std::strlen(info->lpszOutput) - 1] != ':')
    dc->output = info->lpszOutput;
  if (dc->output.empty()) return SP_ERROR;
  cairo_surface_t* s = cairo_pdf_surface_create(dc->output.c_str(), dc->pageW, dc->pageH);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return SP_ERROR;
  }
  if (info && info->lpszDocName)
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
  AttachSurface(dc, s);
  cairo_surface_destroy(s);
  dc->inDoc = true;
  static int job = 0;
  return ++job;
}

int StartPage(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc || dc->inPage) return SP_ERROR;
  dc->inPage = true;
  dc->autoPage = false;
  return 1;
}

int EndPage(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inPage) return SP_ERROR;
  cairo_show_page(Cairo(dc));
  dc->inPage = false;
  dc->banding = false;
  if (dc->abortProc && !dc->abortProc(hdc, 0)) {
    AbortDoc(hdc);
    return SP_APPABORT;
  }
  return cairo_surface_status(dc->surface) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc) return SP_ERROR;
  if (dc->inPage) EndPage(hdc);
  return Finish(dc);
}

int AbortDoc(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc) return SP_ERROR;
  Finish(dc);
  unlink(dc->output.c_str());
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc) return SP_ERROR;
  dc->abortProc = proc;
  return 1;
}

int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, LPVOID outData) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return SP_ERROR;
  const bool printer = dc->type == DcType::Printer;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (inCount < 2 || !inData) return 0;
      const int asked = static_cast<SHORT>(ReadLE16(inData));
      for (int e :
           {NEWFRAME, ABORTDOC, NEXTBAND, FLUSHOUTPUT, DRAFTMODE, QUERYESCSUPPORT, SETABORTPROC, STARTDOC,
            ENDDOC, GETPHYSPAGESIZE, GETPRINTINGOFFSET, GETSCALINGFACTOR, SETCOPYCOUNT, GETTECHNOLOGY})
        if (e == asked) return printer || e == QUERYESCSUPPORT ? 1 : 0;
      return 0;
    }
    default:
      break;
  }
  if (!printer) return 0;
  switch (escape) {
    case STARTDOC: {
      const std::string name =
          inData && inCount > 0 ? std::string(inData, strnlen(inData, inCount)) : std::string();
      DOCINFO di{sizeof(DOCINFO), name.c_str(), nullptr, nullptr, 0};
      const int job = StartDoc(hdc, &di);
      if (job <= 0) return job;
      dc->autoPage = true;
      return job;
    }
    case NEWFRAME: {
      if (!dc->inDoc) return SP_ERROR;
      // A page nobody drew on still counts: the program asked for a new frame.
      if (!dc->inPage && StartPage(hdc) <= 0) return SP_ERROR;
      const int r = EndPage(hdc);
      if (r > 0) dc->autoPage = true;
      return r;
    }
    case NEXTBAND: {
      if (!dc->inDoc || !outData) return SP_ERROR;
      auto* band = static_cast<RECT*>(outData);
      if (!dc->banding) {
        if (!dc->inPage && StartPage(hdc) <= 0) return SP_ERROR;
        dc->banding = true;
        *band = RECT{0, 0, dc->width, dc->height};
        return 1;
      }
      SetRectEmpty(band);
      const int r = EndPage(hdc);
      if (r > 0) dc->autoPage = true;
      return r;
    }
    case ENDDOC:
      return dc->inDoc ? EndDoc(hdc) : SP_ERROR;
    case ABORTDOC:
      return dc->inDoc ? AbortDoc(hdc) : SP_ERROR;
    case SETABORTPROC:
      return SetAbortProc(hdc, reinterpret_cast<ABORTPROC>(const_cast<char*>(inData)));
    case FLUSHOUTPUT:
    case DRAFTMODE:
      return 1;
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR: {
      if (!outData) return SP_ERROR;
      auto* pt = static_cast<POINT*>(outData);
      *pt = escape == GETPHYSPAGESIZE ? POINT{dc->width, dc->height} : POINT{0, 0};
      return 1;
    }
    case SETCOPYCOUNT:
      if (outData) *static_cast<int*>(outData) = 1;  // one copy: the file can be printed again
      return 1;
    case GETTECHNOLOGY:
      if (outData) std::strcpy(static_cast<char*>(outData), "PDF");
      return 1;
    default:
      return 0;
  }
}
