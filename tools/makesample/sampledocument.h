// The sample document the program starts on: two dBASE tables with memo fields (CONTACTS and the
// CALLS made to them) joined on the contact's number, written through the engine and saved as a
// document beside them.
#pragma once

#include <string>

// Makes SAMPLE.VLQ, CONTACTS.DBF/.DBT and CALLS.DBF/.DBT in the folder (replacing what is there):
// 0, or the first failing status. The engine's database-type table must be built.
int MakeSampleDocument(const std::string& folder);

// The sample's contents, for those who check it.
inline constexpr int kSampleContacts = 24;
inline constexpr int kSampleCalls = 60;
