#pragma once
// One shared, ordered record of the calls that fakes receive, so a test can
// check the order of calls across several collaborators.

#include <QString>
#include <string>
#include <vector>

class CallRecorder {
  public:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    void record(const char* call) { calls_.emplace_back(call); }
    void record(const QString& call) { calls_.push_back(call.toStdString()); }
    const std::vector<std::string>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // The calls that begin with `prefix`, in order.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& call : calls_) {
            if (call.rfind(prefix, 0) == 0) found.push_back(call);
        }
        return found;
    }

  private:
    std::vector<std::string> calls_;
};
