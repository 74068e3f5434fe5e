/* Writes the compound files that other programs' writers stand for in the storage tests, through
 * libgsf-1: an .xls-shaped file, a .doc-shaped file and a version-4 file (4,096-byte sectors).
 * Usage: make_fixtures FOLDER. The bytes are fixed patterns, so a run makes the same files again. */
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Builds three compound files in the folder given as the only argument, each by opening a
   container, adding streams and nested storages, and closing it. Stream contents come from a small
   generator started from the seed, so each stream's bytes depend only on its size and seed.
   Children are closed and released before the storage that holds them. */
static void put(GsfOutfile *parent, const char *name, size_t size, unsigned seed) {
  GsfOutput *child = gsf_outfile_new_child(parent, name, FALSE);
  /* malloc(0) may return NULL, so an empty stream still gets one byte. */
  unsigned char *bytes = malloc(size ? size : 1);
  unsigned x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    /* Unsigned arithmetic wraps by definition, which keeps the pattern repeatable; the byte is
       taken from bits 16 to 23. */
    x = x * 1103515245u + 12345u;
    bytes[i] = (unsigned char)(x >> 16);
  }
  gsf_output_write(child, size, bytes);
  gsf_output_close(child);
  g_object_unref(child);
  free(bytes);
}

static GsfOutfile *storage(GsfOutfile *parent, const char *name) {
  return GSF_OUTFILE(gsf_outfile_new_child(parent, name, TRUE));
}

static void done(GsfOutfile *out) {
  gsf_output_close(GSF_OUTPUT(out));
  g_object_unref(out);
}

static GsfOutfile *open_file(const char *folder, const char *leaf, guint sector) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", folder, leaf);
  GError *error = NULL;
  GsfOutput *sink = gsf_output_stdio_new(path, &error);
  if (sink == NULL) {
    fprintf(stderr, "%s: %s\n", path, error->message);
    exit(1);
  }
  GsfOutfile *ole = gsf_outfile_msole_new_full(sink, sector, 64);
  /* The container holds its own reference to the sink, so only the local one is dropped here. */
  g_object_unref(sink);
  return ole;
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  gsf_init();
  static const guint8 kClass[16] = {0x20, 0x08, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};

  GsfOutfile *xls = open_file(argv[1], "gsf-workbook.xls", 512);
  gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(xls), kClass);
  put(xls, "Workbook", 9000, 1);
  put(xls, "\005SummaryInformation", 400, 2);
  put(xls, "\005DocumentSummaryInformation", 300, 3);
  /* An octal escape ends after three digits, so the C stays a letter; a hex escape would swallow
     it. */
  put(xls, "\001CompObj", 100, 4);
  done(xls);

  GsfOutfile *doc = open_file(argv[1], "gsf-document.doc", 512);
  put(doc, "WordDocument", 20000, 5);
  put(doc, "1Table", 4096, 6);
  /* A stream with no bytes still gets a directory entry. */
  put(doc, "Data", 0, 7);
  GsfOutfile *pool = storage(doc, "ObjectPool");
  GsfOutfile *object = storage(pool, "_1234567890");
  put(object, "\001Ole", 20, 8);
  put(object, "\003ObjInfo", 6, 9);
  put(object, "CONTENTS", 5000, 10);
  /* Innermost first: object lies in pool, and pool in doc. */
  done(object);
  done(pool);
  done(doc);

  GsfOutfile *v4 = open_file(argv[1], "gsf-version4.cfb", 4096);
  put(v4, "Large", 70000, 11);
  put(v4, "Small", 100, 12);
  GsfOutfile *inner = storage(v4, "Inner");
  /* Streams shorter than 4096 bytes go into the mini stream, so these two sizes fall on either
     side of that limit. */
  put(inner, "Cutoff", 4096, 13);
  put(inner, "Below", 4095, 14);
  done(inner);
  done(v4);
  gsf_shutdown();
  return 0;
}
