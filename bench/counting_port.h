#pragma once
// The program's serial port with a count of the bytes that pass it, and on request a record
// of each write with the characters taken in before the next one: what the benchmarks need
// to compute the line time of a run and to replay its exchange.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/serial.h"

namespace kvbench {

// One write of the program and the number of characters it took in before its next one.
struct Exchange {
  std::string sent;
  long received = 0;
};

class CountingPort final : public kv::SerialPort {
 public:
  explicit CountingPort(std::unique_ptr<kv::SerialPort> port) : port_(std::move(port)) {}
  int open(int comport) override { return port_->open(comport); }
  bool is_open() const override { return port_->is_open(); }
  int port_number() const override { return port_->port_number(); }
  void close() override { port_->close(); }
  void write(const std::string& bytes) override {
    sent += static_cast<long>(bytes.size());
    if (recording) exchanges.push_back({bytes, 0});
    port_->write(bytes);
  }
  int in_buffer_count() override { return port_->in_buffer_count(); }
  int out_buffer_count() override { return port_->out_buffer_count(); }
  void discard_input() override { port_->discard_input(); }
  void discard_output() override { port_->discard_output(); }
  bool read_char(char& c) override {
    const bool got = port_->read_char(c);
    if (got) ++received;
    if (got && recording && !exchanges.empty()) ++exchanges.back().received;
    return got;
  }
  bool wait_for_input(int ms) override { return port_->wait_for_input(ms); }
  void flush(int ms) override { port_->flush(ms); }

  long sent = 0, received = 0;
  bool recording = false;
  std::vector<Exchange> exchanges;

 private:
  std::unique_ptr<kv::SerialPort> port_;
};

}  // namespace kvbench
