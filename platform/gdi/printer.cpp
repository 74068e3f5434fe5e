// The PDF printer: a document is a cairo PDF surface, one page between StartPage and EndPage.
#include <cairo-pdf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/profile.h"

#include "gdi_private.h"

using namespace velq::gdi;

namespace {

constexpr int kMostPrinterCopies = 999;

}  // namespace

namespace {

DcObj* GetPrinter(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return (dc && dc->type == DcType::Printer) ? dc : nullptr;
}

// The driver's own answer to an escape, when it gives one.
bool DriverAnswers(DcObj* dc, int escape, int inCount, LPCSTR inData, LPVOID outData, int* answer) {
  if (!dc->control) return false;
  BOOL handled = FALSE;
  const int result = dc->control(escape, inCount, inData, outData, &handled);
  if (handled) *answer = result;
  return handled != FALSE;
}

bool NamesFile(LPCSTR output) {
  return output && *output && output[std::strlen(output) - 1] != ':';
}

// A job's name as a file name: the characters a path cannot hold become '-'.
std::string JobFileName(const std::string& job) {
  std::string name = job.empty() ? "Untitled" : job;
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ') c = '-';
  return name + ".pdf";
}

// Where a job without a named file goes: the printer's folder ("sPrintFolder" of its WIN.INI
// section, else "Printed" in the settings folder), made when missing.
std::string PrintFolderFile(const std::string& job) {
  char folder[512] = "";
  GetProfileString("PDF", "sPrintFolder", "", folder, sizeof folder);
  std::string dir = *folder ? AnsiToUtf8(folder) : GetSettingsDirectory() + "/Printed";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  return dir + "/" + JobFileName(job);
}

// The file a job writes while it runs, beside its target so that the rename at the end stays on one
// file system; the spooler's in the temporary folder.
std::string NewPartialFile(const std::string& target) {
  std::string dir;
  if (target.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    dir = tmp && *tmp ? tmp : "/tmp";
  } else {
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    dir = parent.empty() ? "." : parent.string();
  }
  std::string pattern = dir + "/.velq-print-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return "";
  close(fd);
  return pattern;
}

// Ends the PDF surface: true when everything was written.
bool FinishDocument(DcObj* dc) {
  AttachSurface(dc, nullptr);
  if (!dc->document) return false;
  cairo_surface_finish(dc->document);
  const bool ok = cairo_surface_status(dc->document) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(dc->document);
  dc->document = nullptr;
  dc->inDoc = dc->inPage = dc->autoPage = dc->banding = false;
  return ok;
}

}  // namespace

namespace velq::gdi {

void DiscardPrinterJob(DcObj* dc) {
  FinishDocument(dc);
  if (!dc->partialPath.empty()) unlink(dc->partialPath.c_str());
  dc->partialPath.clear();
}

}  // namespace velq::gdi

int StartDoc(HDC hdc, const DOCINFO* info) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || dc->inDoc) return SP_ERROR;
  int refused = 0;
  if (DriverAnswers(dc, STARTDOC, 0, nullptr, nullptr, &refused) && refused <= 0) return SP_ERROR;
  dc->title = info && info->lpszDocName ? info->lpszDocName : "";
  std::string target;
  if (dc->spoolerDestination.empty()) {
    if (info && NamesFile(info->lpszOutput)) {
      // Named as the program names files ("c:\out\PRINT.PDF", ANSI), folders found whatever their
      // case.
      if (ResolveDosPath(info->lpszOutput, &target) != 0) return SP_ERROR;
    } else if (!dc->output.empty()) {
      target = dc->output;
    } else {
      target = PrintFolderFile(dc->title);
    }
  }
  dc->output = target;
  dc->partialPath = NewPartialFile(target);
  if (dc->partialPath.empty()) return SP_ERROR;
  cairo_surface_t* s = cairo_pdf_surface_create(dc->partialPath.c_str(), dc->pageW, dc->pageH);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    unlink(dc->partialPath.c_str());
    dc->partialPath.clear();
    return SP_ERROR;
  }
  if (!dc->title.empty()) cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, dc->title.c_str());
  dc->document = s;
  AttachSurface(dc, s);
  dc->inDoc = true;
  static int job = 0;
  return ++job;
}

int StartPage(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc || dc->inPage) return SP_ERROR;
  dc->inPage = true;
  dc->autoPage = false;
  // Copies the driver makes: the page is recorded and laid down that often at its end.
  if (dc->copies > 1) {
    const cairo_rectangle_t extents{0, 0, dc->pageW, dc->pageH};
    cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    AttachSurface(dc, page);
    cairo_surface_destroy(page);
  }
  return 1;
}

int EndPage(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inPage) return SP_ERROR;
  int refused = 0;
  if (DriverAnswers(dc, NEWFRAME, 0, nullptr, nullptr, &refused) && refused <= 0) return SP_ERROR;
  if (dc->surface != dc->document) {
    for (int i = 0; i < dc->copies; ++i) {
      cairo_t* cr = cairo_create(dc->document);
      cairo_set_source_surface(cr, dc->surface, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
      cairo_surface_show_page(dc->document);
    }
    AttachSurface(dc, dc->document);
  } else {
    cairo_show_page(Cairo(dc));
  }
  dc->inPage = false;
  dc->banding = false;
  if (dc->abortProc && !dc->abortProc(hdc, 0)) {
    AbortDoc(hdc);
    return SP_APPABORT;
  }
  return cairo_surface_status(dc->document) == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc) return SP_ERROR;
  if (dc->inPage && EndPage(hdc) <= 0) {
    if (dc->inDoc) DiscardPrinterJob(dc);
    return SP_ERROR;
  }
  if (!FinishDocument(dc)) {
    DiscardPrinterJob(dc);
    return SP_ERROR;
  }
  const std::string partial = dc->partialPath;
  dc->partialPath.clear();
  bool done = false;
  if (!dc->spoolerDestination.empty()) {
    done = SpoolPdfFile(dc->spoolerDestination, partial, dc->title);
    unlink(partial.c_str());
  } else {
    // Only a finished job replaces a file of the name.
    done = std::rename(partial.c_str(), dc->output.c_str()) == 0;
    if (!done) unlink(partial.c_str());
  }
  return done ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  DcObj* dc = GetPrinter(hdc);
  if (!dc || !dc->inDoc) return SP_ERROR;
  DiscardPrinterJob(dc);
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
  if (escape != STARTDOC && escape != NEWFRAME) {
    int answer = 0;
    if (DriverAnswers(dc, escape, inCount, inData, outData, &answer)) return answer;
  }
  // An information context on a printer answers the questions about the page too.
  const bool pageQuestion = escape == GETPHYSPAGESIZE || escape == GETPRINTINGOFFSET ||
                            escape == GETSCALINGFACTOR || escape == GETTECHNOLOGY;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (inCount < 2 || !inData) return 0;
      const int asked = static_cast<SHORT>(ReadLE16(inData));
      for (int e :
           {NEWFRAME, ABORTDOC, NEXTBAND, FLUSHOUTPUT, DRAFTMODE, QUERYESCSUPPORT, SETABORTPROC, STARTDOC,
            ENDDOC, GETPHYSPAGESIZE, GETPRINTINGOFFSET, GETSCALINGFACTOR, SETCOPYCOUNT, GETTECHNOLOGY})
        if (e == asked)
          return printer || e == QUERYESCSUPPORT ||
                         (dc->printerDevice && (e == GETPHYSPAGESIZE || e == GETPRINTINGOFFSET ||
                                                e == GETSCALINGFACTOR || e == GETTECHNOLOGY))
                     ? 1
                     : 0;
      return 0;
    }
    default:
      break;
  }
  if (!printer && !(dc->printerDevice && pageQuestion)) return 0;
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
      if (escape == GETPHYSPAGESIZE)
        *pt = POINT{dc->physWidth, dc->physHeight};
      else if (escape == GETPRINTINGOFFSET)
        *pt = POINT{dc->margin, dc->margin};
      else
        *pt = POINT{0, 0};
      return 1;
    }
    case SETCOPYCOUNT: {
      // Each page is laid down as often as asked, from the next page on.
      const int asked = inData && inCount >= 2 ? static_cast<SHORT>(ReadLE16(inData)) : 1;
      dc->copies = std::clamp(asked, 1, kMostPrinterCopies);
      if (outData) *static_cast<int*>(outData) = dc->copies;
      return 1;
    }
    case GETTECHNOLOGY:
      if (outData) std::strcpy(static_cast<char*>(outData), "PDF");
      return 1;
    default:
      return 0;
  }
}
