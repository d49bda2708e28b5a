// An error handler for tests: it answers with a script of actions in order
// (or passes each error on to another handler for its answer), and records
// every error it is asked about. A hook runs at each error, after the answer
// is chosen and before it is given: there another workstation lets go of a
// lock, or the test looks at the screen as it stands during the error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.hpp"

namespace payroll::testing {

class ScriptedErrorHandler : public platform::ErrorHandler {
 public:
  // Answers with the actions in order, then with `afterwards` (give up).
  explicit ScriptedErrorHandler(std::vector<platform::ErrorAction> answers = {},
                                platform::ErrorAction afterwards = platform::ErrorAction::Skip)
      : answers_(std::move(answers)), afterwards_(afterwards) {}
  // Takes every answer from another handler.
  explicit ScriptedErrorHandler(platform::ErrorHandler& answerer) : answerer_(&answerer) {}
  // The same answer for every error.
  static ScriptedErrorHandler Always(platform::ErrorAction a) { return ScriptedErrorHandler({}, a); }

  platform::ErrorAction OnError(const platform::PlatformError& e) override {
    seen.push_back(e.number);
    operations.push_back(e.operation);
    platform::ErrorAction a = afterwards_;
    if (answerer_) {
      a = answerer_->OnError(e);
    } else if (next_ < answers_.size()) {
      a = answers_[next_++];
    }
    if (onError) onError(Calls());
    return a;
  }
  int Calls() const { return static_cast<int>(seen.size()); }

  std::vector<int> seen;                // the error numbers, in order
  std::vector<std::string> operations;  // their operations ("open", "lock", ...)
  std::function<void(int)> onError;     // called with the count of errors so far

 private:
  std::vector<platform::ErrorAction> answers_;
  std::size_t next_ = 0;
  platform::ErrorAction afterwards_ = platform::ErrorAction::Skip;
  platform::ErrorHandler* answerer_ = nullptr;
};

}  // namespace payroll::testing
