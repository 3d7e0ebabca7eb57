// Builds long track files card by card in the HURDAT layout, and the CSV rows they
// should turn into, for the end-to-end cases too long to write out by hand.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace e2e {

[[gnu::format(printf, 1, 2)]] inline std::string printf_string(const char* format, ...) {
  char text[256];
  va_list values;
  va_start(values, format);
  std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  return text;
}

// One six-hourly fix; positions in tenths of a degree, as the cards carry them.
struct Fix {
  char flag;
  int lat_tenths;
  int lon_tenths;
  int wind;
  int pressure;
};

class TrackBuilder {
 public:
  // Columns 1-5 card number, 7-16 date, 20-21 day count, 23-24 storm number, 36-45 name.
  TrackBuilder& header(int month, int day, int year, int days, int number, std::string_view name) {
    text_ += printf_string("%05d %02d/%02d/%04d   %2d %2d           %.10s\n", ++card_, month, day, year, days, number,
                           std::string(name).c_str());
    return *this;
  }

  // Columns 7-11 "MM/DD", then four 17-column slots: flag, F3.1, F4.1, X, I3, X, I4.
  TrackBuilder& daily(int month, int day, const std::array<Fix, 4>& fixes) {
    text_ += printf_string("%05d %02d/%02d", ++card_, month, day);
    for (const Fix& fix : fixes) {
      text_ += printf_string("%c%3d%4d %3d %4d", fix.flag, fix.lat_tenths, fix.lon_tenths, fix.wind, fix.pressure);
    }
    text_ += '\n';
    return *this;
  }

  TrackBuilder& trailer(std::string_view kind = "HR") {
    text_ += printf_string("%05d %.2s\n", ++card_, std::string(kind).c_str());
    return *this;
  }

  const std::string& text() const { return text_; }

 private:
  int card_ = 0;
  std::string text_;
};

inline std::string tenths(int value) { return std::to_string(value / 10) + "." + std::to_string(value % 10); }

// The CSV row of one fix with a non-negative position.
inline std::string csv_row(int year, int number, std::string_view name, int month, int day, int hour, const Fix& fix) {
  return printf_string("%4d,%02d,\"%-10s\",%4d,%2d,%2d,%4d,%5s,%6s,%3d,%4d,\"%c\"\n", year, number,
                       std::string(name).c_str(), year, month, day, hour, tenths(fix.lat_tenths).c_str(),
                       tenths(fix.lon_tenths).c_str(), fix.wind, fix.pressure, fix.flag);
}

}  // namespace e2e
