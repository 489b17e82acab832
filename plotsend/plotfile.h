// HP command files: sequential unformatted files of PLOTREC records. The file starts with the
// byte 0x4B; a record is one or more blocks, each a length byte L, L data bytes and L again,
// where L = 0x81 stands for a full block of 128 bytes with the record going on in the next
// block; the byte 0x82 ends the file. Every record holds 127 little-endian 16-bit character
// codes (254 bytes), so it takes 128 + 2 + 126 + 2 = 258 bytes on disk and a file of n records
// is 2 + 258 n bytes long.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plotsend {

constexpr int kCodesPerRecord = 127;
using PlotRecord = std::array<uint16_t, kCodesPerRecord>;

class PlotFileWriter {
 public:
  ~PlotFileWriter();
  bool open(const std::string& name);  // creates or replaces the file
  bool write(const PlotRecord& rec);
  bool close();                        // writes the end byte
  bool is_open() const { return f_ != nullptr; }

 private:
  std::FILE* f_ = nullptr;
};

class PlotFileReader {
 public:
  enum class Result { Ok, End, Error };
  ~PlotFileReader();
  bool open(const std::string& name);  // false when the file cannot be opened
  // Reads the next record's 127 codes; a record longer than 254 bytes keeps its first 127
  // codes. End only at the end mark: a file that stops without it is an Error, and
  // message() says what is wrong with the file.
  Result read(PlotRecord& rec);
  void close();
  const std::string& message() const { return message_; }

 private:
  std::FILE* f_ = nullptr;
  bool started_ = false;
  long records_ = 0;
  std::string message_;
};

}  // namespace plotsend
