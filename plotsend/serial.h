// Serial ports for the plot sender: COM1 and COM2 as termios devices, standing in for the PC's
// serial BIOS (initialise with an initialisation byte, send one character with a time-out,
// read the line and modem status).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plotsend {

// Line status bits (high byte of the status word) and modem status bits (low byte), as the
// serial BIOS reports them.
constexpr uint16_t kLineTimeout = 0x80;   // bit 7: character not sent
constexpr uint16_t kLineThrEmpty = 0x20;  // bit 5: transmit holding register empty
constexpr uint16_t kLineTsrEmpty = 0x40;  // bit 6: transmitter empty
constexpr uint16_t kModemDsr = 0x20;      // bit 5: data set ready
constexpr uint16_t kModemCts = 0x10;      // bit 4: clear to send
constexpr uint16_t kModemDeltaCts = 0x01; // bit 0: clear to send changed

// One serial port as the BIOS sees it.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Initialise with the BIOS initialisation byte; returns the status word.
  virtual uint16_t init(uint8_t init_byte) = 0;
  // Send one character; returns the line status in the low byte (bit 7 set on a time-out).
  virtual uint8_t send(uint8_t ch) = 0;
  // Line status (high byte) and modem status (low byte).
  virtual uint16_t status() = 0;
  // Why the port could not be opened at its initialisation; empty while it is usable.
  virtual std::string failure() const { return {}; }
  // The device that stands for the port, for messages.
  virtual std::string device() const { return {}; }
};

// The line settings an initialisation byte asks for.
struct LineSettings {
  int baud = 2400;
  char parity = 'N';  // N, O or E
  int stop_bits = 1;
  int data_bits = 8;
};
LineSettings decode_init_byte(uint8_t init_byte);

// The device that stands for COM1 (bios_port 0) or COM2 (bios_port 1): /dev/ttyS0 or
// /dev/ttyS1, or the device named by PLOTSEND_COM1 / PLOTSEND_COM2 when set.
std::string device_for(int bios_port);

// A termios device in raw mode. Opening is deferred to init(), as with the BIOS.
class TermiosPort : public SerialPort {
 public:
  explicit TermiosPort(std::string device, int timeout_ms = 50);
  ~TermiosPort() override;
  uint16_t init(uint8_t init_byte) override;
  uint8_t send(uint8_t ch) override;
  uint16_t status() override;
  bool is_open() const { return fd_ >= 0; }
  std::string failure() const override { return failure_; }
  std::string device() const override { return device_; }

 private:
  std::string device_;
  int timeout_ms_;
  int fd_ = -1;
  int last_modem_ = 0;
  std::string failure_;
};

}  // namespace plotsend
