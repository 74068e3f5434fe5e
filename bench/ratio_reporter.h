// The console report of two benchmarks run in one program, followed by how many times longer the
// first took than the second.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints "<label>: <slow / fast>x (aim: <aim>)".
  RatioReporter(std::string slow, std::string fast, std::string label, std::string aim)
      : slow_(std::move(slow)), fast_(std::move(fast)), label_(std::move(label)), aim_(std::move(aim)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // One time per benchmark: the run itself, or the median when repeated.
    for (const Run& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (times_.count(slow_) && times_.count(fast_) && times_[fast_] > 0)
      std::printf("%s: %.2fx (aim: %s)\n", label_.c_str(), times_[slow_] / times_[fast_], aim_.c_str());
  }

 private:
  std::string slow_, fast_, label_, aim_;
  std::map<std::string, double> times_;
};

}  // namespace bench
