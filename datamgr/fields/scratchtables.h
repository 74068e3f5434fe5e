// What a scratch table asks of the current document: the table's path, its descriptor made a dBASE IV
// file table, its file created from its fields, the document marked changed.
#pragma once

// Installs those services for the scratch tables (datamgr/tables/temptable.h); done at start-up.
void InstallScratchTableServices();
