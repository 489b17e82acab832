/*
 * Writes and reads the block framing of plot record files. The writer puts down the start byte on
 * open, two framed blocks for each record, and the end byte on close, so a file is complete only
 * after close has succeeded. The reader leaves the start byte to its first read, gathers blocks
 * until one is not marked as continued, and joins the bytes into codes. Both own one FILE handle,
 * and a null pointer marks it as closed.
 */
#include "plotsend/plotfile.h"

#include <vector>

namespace plotsend {

namespace {
constexpr int kFileStart = 0x4B;
constexpr int kFileEnd = 0x82;
constexpr int kFullBlock = 0x81;
}  // namespace

PlotFileWriter::~PlotFileWriter() { close(); }

bool PlotFileWriter::open(const std::string& name) {
  close();
  f_ = std::fopen(name.c_str(), "wb");
  if (f_ == nullptr) return false;
  return std::fputc(kFileStart, f_) != EOF;
}

bool PlotFileWriter::write(const PlotRecord& rec) {
  if (f_ == nullptr) return false;
  unsigned char bytes[2 * kCodesPerRecord];
  for (int i = 0; i < kCodesPerRecord; ++i) {
    // Low byte first whatever the host's byte order: code 0x0141 is stored as 0x41, 0x01.
    bytes[2 * i] = static_cast<unsigned char>(rec[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(rec[i] >> 8);
  }
  // A block of 128 bytes marked as continued, then the last block of 126 bytes.
  const int rest = 2 * kCodesPerRecord - 128;
  bool ok = std::fputc(kFullBlock, f_) != EOF && std::fwrite(bytes, 1, 128, f_) == 128 &&
            std::fputc(kFullBlock, f_) != EOF && std::fputc(rest, f_) != EOF &&
            std::fwrite(bytes + 128, 1, rest, f_) == static_cast<size_t>(rest) &&
            std::fputc(rest, f_) != EOF;
  return ok;
}

bool PlotFileWriter::close() {
  if (f_ == nullptr) return true;
  bool ok = std::fputc(kFileEnd, f_) != EOF;
  // fclose stands before ok so that it runs even when the end byte failed; buffered data may also
  // fail to reach the disk only here.
  ok = std::fclose(f_) == 0 && ok;
  f_ = nullptr;
  return ok;
}

PlotFileReader::~PlotFileReader() { close(); }

bool PlotFileReader::open(const std::string& name) {
  close();
  f_ = std::fopen(name.c_str(), "rb");
  started_ = false;
  records_ = 0;
  return f_ != nullptr;
}

void PlotFileReader::close() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
}

PlotFileReader::Result PlotFileReader::read(PlotRecord& rec) {
  auto fail = [&](const std::string& what) {
    // records_ counts complete records, so the one being read is the next.
    message_ = "READ ERROR IN HP COMMAND FILE, RECORD " + std::to_string(records_ + 1) + ": " + what;
    return Result::Error;
  };
  if (f_ == nullptr) return Result::End;
  if (!started_) {
    int c = std::fgetc(f_);
    if (c == EOF) return fail("THE FILE IS EMPTY");
    if (c != kFileStart) return fail("NOT AN HP COMMAND FILE");
    started_ = true;
  }
  std::vector<unsigned char> data;
  for (;;) {
    int len = std::fgetc(f_);
    if (len == EOF)
      return fail(data.empty() ? "FILE ENDS WITHOUT ITS END MARK" : "FILE ENDS INSIDE A RECORD");
    if (len == kFileEnd && data.empty()) return Result::End;
    // An end byte after a continued block arrives here as 130 and is refused as a bad length.
    int n = len == kFullBlock ? 128 : len;
    if (n > 128) return fail("BAD BLOCK LENGTH");
    size_t old = data.size();
    data.resize(old + n);
    if (std::fread(data.data() + old, 1, n, f_) != static_cast<size_t>(n))
      return fail("FILE ENDS INSIDE A RECORD");
    int closing = std::fgetc(f_);
    // The closing byte is compared with the raw mark, so a full block must end in 0x81, not 128.
    if (closing != len) return fail("BLOCK LENGTHS DO NOT AGREE");
    if (len != kFullBlock) break;
  }
  if (data.size() < 2 * kCodesPerRecord) return fail("RECORD SHORTER THAN 254 BYTES");
  for (int i = 0; i < kCodesPerRecord; ++i)
    rec[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  ++records_;
  return Result::Ok;
}

}  // namespace plotsend
