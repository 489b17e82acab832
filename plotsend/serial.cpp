/*
 * Carries out the serial BIOS calls on a termios device. init opens the device when it is not yet
 * open and turns the initialisation byte into line settings; send and status then use that
 * descriptor, and report a time-out while there is none. Results are put together from BIOS status
 * bits, so callers test the same masks for any kind of port.
 */
#include "plotsend/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plotsend {

LineSettings decode_init_byte(uint8_t b) {
  static const int kBaud[8] = {110, 150, 300, 600, 1200, 2400, 4800, 9600};
  LineSettings s;
  // For example 0xA3 is 101 00 0 11 in binary: index 5 gives 2400 baud, then no parity, one stop
  // bit and 5 + 3 = 8 data bits.
  s.baud = kBaud[(b >> 5) & 7];
  switch ((b >> 3) & 3) {
    case 1: s.parity = 'O'; break;
    case 3: s.parity = 'E'; break;
    default: s.parity = 'N'; break;
  }
  s.stop_bits = (b & 0x04) ? 2 : 1;
  s.data_bits = 5 + (b & 3);
  return s;
}

std::string device_for(int bios_port) {
  const char* var = bios_port == 0 ? "PLOTSEND_COM1" : "PLOTSEND_COM2";
  if (const char* v = std::getenv(var); v != nullptr && *v != '\0') return v;
  return bios_port == 0 ? "/dev/ttyS0" : "/dev/ttyS1";
}

namespace {

speed_t speed_of(int baud) {
  switch (baud) {
    case 110: return B110;
    case 150: return B150;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    default: return B9600;
  }
}

tcflag_t size_of(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

TermiosPort::TermiosPort(std::string device, int timeout_ms)
    : device_(std::move(device)), timeout_ms_(timeout_ms) {}

TermiosPort::~TermiosPort() {
  if (fd_ >= 0) close(fd_);
}

uint16_t TermiosPort::init(uint8_t init_byte) {
  if (fd_ < 0) {
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the controlling terminal.
    fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      failure_ = std::strerror(errno);
      return static_cast<uint16_t>(kLineTimeout << 8);
    }
    failure_.clear();
  }
  LineSettings s = decode_init_byte(init_byte);
  termios t{};
  if (tcgetattr(fd_, &t) == 0) {
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= size_of(s.data_bits) | CLOCAL | CREAD;
    if (s.parity != 'N') t.c_cflag |= PARENB;
    if (s.parity == 'O') t.c_cflag |= PARODD;
    if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
    cfsetispeed(&t, speed_of(s.baud));
    cfsetospeed(&t, speed_of(s.baud));
    tcsetattr(fd_, TCSANOW, &t);
  }
  return status();
}

uint8_t TermiosPort::send(uint8_t ch) {
  if (fd_ < 0) return kLineTimeout;
  pollfd p{fd_, POLLOUT, 0};
  int r = poll(&p, 1, timeout_ms_);
  // A hang-up or an error can wake poll without POLLOUT; it counts as a time-out, so the caller's
  // retry rules apply.
  if (r <= 0 || !(p.revents & POLLOUT)) return kLineTimeout;
  ssize_t n;
  do {
    n = write(fd_, &ch, 1);
  } while (n < 0 && errno == EINTR);
  if (n != 1) return kLineTimeout;
  return kLineThrEmpty | kLineTsrEmpty;
}

uint16_t TermiosPort::status() {
  if (fd_ < 0) return static_cast<uint16_t>(kLineTimeout << 8);
  uint16_t line = kLineThrEmpty | kLineTsrEmpty;
  int bits = 0;
  uint16_t modem = 0;
  if (ioctl(fd_, TIOCMGET, &bits) == 0) {
    if (bits & TIOCM_DSR) modem |= kModemDsr;
    if (bits & TIOCM_CTS) modem |= kModemCts;
    // The exclusive or finds a change since the previous call. last_modem_ starts at 0, so a first
    // reading with clear to send on reports a change.
    if ((bits ^ last_modem_) & TIOCM_CTS) modem |= kModemDeltaCts;
    last_modem_ = bits;
  }
  return static_cast<uint16_t>((line << 8) | modem);
}

}  // namespace plotsend
