// A full check of an index file, for tools and tests: reads every node
// that the header's chains reach and names each broken rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/index.hpp"
#include "platform/files.hpp"

namespace payroll::lib {

struct IndexEntry {
  std::string key;  // the stored field, full width
  std::int32_t record = 0;
};

struct IndexCheckOptions {
  // A PrevLink that does not name the previous top node is a problem (our
  // own writes keep it exact) rather than a note (files of other writers
  // may carry stale ones, and nothing reads them).
  bool exactPrevLinks = false;
  // Checks under the index's read lock, as an operation reads: a writer's
  // change is waited for, and one that a killed program left half made is
  // rolled back first (through the active handler). Without it the file is
  // checked as it lies.
  bool asAnOperationReads = false;
};

struct IndexCheckReport {
  IndexHeader header;
  std::vector<std::string> problems;  // broken rules: the file is not sound
  std::vector<std::string> notes;     // harmless irregularities
  std::vector<IndexEntry> entries;    // every key along the chain, in order
  std::vector<std::int32_t> freeRecords;  // the free-record stack, next to be reused first
  long topNodes = 0;
  long leaves = 0;
  long freeNodes = 0;
  long freeRecordNodes = 0;
  bool ok() const { return problems.empty(); }
};

// Checks the index open on fileNumber (with any record length; a record
// length that does not fit the key length is a problem). Reads with the
// plain Try operations: a read error is a problem, not a prompt. Texts
// hold the keys as stored (TIS-620).
IndexCheckReport CheckIndex(platform::Files& files, int fileNumber, const IndexCheckOptions& options = {});

}  // namespace payroll::lib
