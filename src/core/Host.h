// How the core talks to the person at the front end. The core never shows a window:
// where it must ask, warn or learn of a stop request, it calls this interface, which the
// desktop program answers with dialogs and the command line answers without a person.
#pragma once

#include <optional>
#include <string>

namespace tavro {

class TSimulator;

// Where a value that needs an answer came from.
struct ValueSource {
  std::string file;
  int line = 0;            // 1-based line number in the file, 0 when unknown
  std::string key;
  std::string valueText;
  std::string why;   // what is wrong with the value, e.g. "is not a number"
  std::string unit;  // of the value asked for; "" when it has none or is not known
};

class Host {
 public:
  virtual ~Host() = default;

  // A stored value does not convert: ask for it. nullopt means "no answer" (cancelled,
  // or a front end without a person); the caller then stops with a clear error.
  virtual std::optional<double> askFloat(const std::string& caption, const std::string& prompt,
                                         double def, const ValueSource& source) = 0;
  virtual std::optional<long long> askInteger(const std::string& caption, const std::string& prompt,
                                              long long def, const ValueSource& source) = 0;

  // A yes/no question, such as whether to replace a library file that other cases use.
  // A front end without a person keeps to the safe side: no.
  virtual bool confirm(const std::string& question) {
    (void)question;
    return false;
  }

  // Information or a warning that the user should read.
  virtual void message(const std::string& text) = 0;

  // Polled between steps of long work (Esc in the desktop program).
  virtual bool stopRequested() { return false; }

  // Each recording instant of a run: charts, progress.
  virtual void recorded(const TSimulator&) {}
};

// A host that never asks anybody: conversions fail and messages are collected.
class SilentHost : public Host {
 public:
  std::optional<double> askFloat(const std::string&, const std::string&, double,
                                 const ValueSource&) override { return std::nullopt; }
  std::optional<long long> askInteger(const std::string&, const std::string&, long long,
                                      const ValueSource&) override { return std::nullopt; }
  void message(const std::string& text) override { messages += text + "\n"; }
  std::string messages;
};

}  // namespace tavro
