/*
 * Turns a set of in-place record writes into one change that can be undone: the old bytes go to a
 * side file first, and emptying that file marks the change as done. Change drives this order and
 * undoes a given-up change from its images in memory, while Recover does the same from a journal
 * found on disk. File errors pass through Step, so a step that is given up surfaces as GaveUp.
 */
#include "lib/index_journal.hpp"

#include <cstring>

#include "lib/index_store.hpp"
#include "platform/file_system.hpp"
#include "text/le_bytes.hpp"

namespace payroll::lib::index_detail {

namespace {

constexpr std::string_view kMagic = "INXJRNL1";
// 8 magic + 4 record length + 8 file length + 4 image count; DecodeJournal's fixed offsets 8, 12
// and 20 follow from this order.
constexpr std::size_t kHeadBytes = 24;
constexpr std::size_t kSumBytes = 8;

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    // Without the cast, a byte from 0x80 up could be sign-extended and flip the high bits of h.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

template <class U>
void Append(std::string& out, U v) {
  char b[sizeof(U)];
  text::StoreLE<U>(b, v);
  out.append(b, sizeof(U));
}

// Runs a step through the active handler; a give-up ends the operation.
template <class Op>
void Step(const char* what, const std::string& name, Op&& op) {
  if (!Ok(platform::Guarded(what, name, op))) throw GaveUp{};
}

}  // namespace

std::string EncodeJournal(const Journal& j) {
  std::string out(kMagic);
  Append<std::uint32_t>(out, static_cast<std::uint32_t>(j.recordLength));
  Append<std::uint64_t>(out, static_cast<std::uint64_t>(j.fileLength));
  Append<std::uint32_t>(out, static_cast<std::uint32_t>(j.images.size()));
  for (const JournalImage& image : j.images) {
    Append<std::uint32_t>(out, static_cast<std::uint32_t>(image.record));
    std::string bytes = image.bytes;
    // Decoding advances by 4 + L per image, so a short image must be filled up to the full length.
    bytes.resize(static_cast<std::size_t>(j.recordLength), '\0');
    out += bytes;
  }
  // The sum is computed before Append adds it, so it covers exactly the bytes in front of it.
  Append<std::uint64_t>(out, Fnv1a(out));
  return out;
}

bool DecodeJournal(std::string_view bytes, Journal& j) {
  j = Journal{};
  if (bytes.size() < kHeadBytes + kSumBytes || bytes.substr(0, kMagic.size()) != kMagic) return false;
  const char* p = bytes.data();
  const std::uint32_t length = text::LoadLE<std::uint32_t>(p + 8);
  const std::uint64_t fileLength = text::LoadLE<std::uint64_t>(p + 12);
  const std::uint32_t count = text::LoadLE<std::uint32_t>(p + 20);
  // These limits also keep the product below from overflowing: it stays under 2^53.
  if (length < 1 || length > 1u << 20 || fileLength > (1ull << 40)) return false;
  const std::uint64_t body = static_cast<std::uint64_t>(count) * (4 + length);
  // The size must match exactly: two images of 512 bytes need 24 + 2 * 516 + 8 = 1064 bytes.
  if (body != bytes.size() - kHeadBytes - kSumBytes) return false;
  const std::size_t sumAt = bytes.size() - kSumBytes;
  if (text::LoadLE<std::uint64_t>(p + sumAt) != Fnv1a(bytes.substr(0, sumAt))) return false;
  j.recordLength = static_cast<int>(length);
  j.fileLength = static_cast<long>(fileLength);
  j.images.resize(count);
  std::size_t at = kHeadBytes;
  for (JournalImage& image : j.images) {
    image.record = static_cast<std::int32_t>(text::LoadLE<std::uint32_t>(p + at));
    // Record numbers start at 1; a lower one would give RollBack a negative offset.
    if (image.record < 1) return false;
    image.bytes.assign(p + at + 4, length);
    at += 4 + length;
  }
  return true;
}

IndexJournal::IndexJournal(platform::Files& files, int indexFile)
    : files_(files), indexFile_(indexFile), side_(files, indexFile, kJournalExtension) {}

bool IndexJournal::Pending() {
  long size = 0;
  Step("open", side_.DosName(), [&] { return side_.TrySize(size); });
  return size > 0;
}

void IndexJournal::Recover() {
  if (!Pending()) return;
  std::string bytes;
  Step("get", side_.DosName(), [&] { return side_.TryRead(bytes); });
  Journal j;
  if (DecodeJournal(bytes, j)) RollBack(j);
  else Empty();  // torn: its writer never reached the index
}

void IndexJournal::Change(const Journal& before, const std::function<void()>& writeInPlace) {
  Write(before);
  try {
    writeInPlace();
    Commit();
  } catch (const GaveUp&) {
    // If this is itself given up before the journal is emptied, the journal stays for the next
    // Recover.
    RollBack(before);
    throw;
  }
}

void IndexJournal::Write(const Journal& j) {
  const std::string bytes = EncodeJournal(j);
  const bool sync = platform::SyncsJournals();
  try {
    Step("put", side_.DosName(), [&] { return side_.TryWriteFromStart(bytes, sync); });
  } catch (const GaveUp&) {
    // The index is untouched; a journal left half written would be found
    // torn, a whole one would put back what is there.
    (void)side_.TryEmpty(sync);
    throw;
  }
}

void IndexJournal::Commit() {
  const std::string& name = files_.DosName(indexFile_);
  // The index must reach the disk before its before-images go, or a power cut could lose both.
  if (platform::SyncsJournals()) Step("sync", name, [&] { return files_.TrySync(indexFile_); });
  Empty();
}

void IndexJournal::RollBack(const Journal& j) {
  const std::string& name = files_.DosName(indexFile_);
  for (const JournalImage& image : j.images) {
    // Record 3 of length 512 starts at byte 1024.
    const long at = static_cast<long>(image.record - 1) * j.recordLength;
    Step("put", name, [&] { return files_.TryWriteAt(indexFile_, at, image.bytes); });
  }
  Step("truncate", name, [&] { return files_.TryTruncate(indexFile_, j.fileLength); });
  if (platform::SyncsJournals()) Step("sync", name, [&] { return files_.TrySync(indexFile_); });
  // Last, because a rollback cut short can be repeated from the start as long as the journal
  // stands.
  Empty();
}

void IndexJournal::Empty() {
  const bool sync = platform::SyncsJournals();
  Step("put", side_.DosName(), [&] { return side_.TryEmpty(sync); });
}

}  // namespace payroll::lib::index_detail
