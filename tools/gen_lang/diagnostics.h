#pragma once

#include <string>
#include <vector>

namespace gen_lang {

// Collects the problems found in the sources, so one run reports all of them.
class Diagnostics {
  public:
    void error(const std::string& where, const std::string& message) {
        errors_.push_back(where + ": " + message);
    }
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }

  private:
    std::vector<std::string> errors_;
};

} // namespace gen_lang
