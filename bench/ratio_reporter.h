// The console report of two benchmarks run in one program, followed by how many times longer the
// first took than the second, by the clock and by the processor time each used (on a machine shared
// with other work the clock also counts the spells the program waited for a processor), and, where
// given, what the two compared: the peer, its settings and the data's shape.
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
  // Prints "<label>: <slow / fast>x (aim: <aim>)", the processor times' ratio beside it, after the
  // line compared when there is one.
  RatioReporter(std::string slow, std::string fast, std::string label, std::string aim,
                std::string compared = {})
      : slow_(std::move(slow)),
        fast_(std::move(fast)),
        label_(std::move(label)),
        aim_(std::move(aim)),
        compared_(std::move(compared)) {}

  // Another benchmark whose ratio to the second is printed after the first's, under its own label;
  // one that did not run (skipped for want of a display, say) is left out.
  void AlsoCompare(std::string slow, std::string label) {
    others_.emplace_back(std::move(slow), std::move(label));
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    // One time per benchmark: the run itself, or the median when repeated.
    for (const Run& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")) {
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        cpuTimes_[r.run_name.function_name] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (!compared_.empty()) std::printf("%s\n", compared_.c_str());
    if (!times_.count(fast_) || times_[fast_] <= 0 || cpuTimes_[fast_] <= 0) return;
    if (times_.count(slow_))
      std::printf("%s: %.2fx (aim: %s; by processor time %.2fx)\n", label_.c_str(),
                  times_[slow_] / times_[fast_], aim_.c_str(), cpuTimes_[slow_] / cpuTimes_[fast_]);
    for (const auto& [slow, label] : others_)
      if (times_.count(slow))
        std::printf("%s: %.2fx (by processor time %.2fx)\n", label.c_str(), times_[slow] / times_[fast_],
                    cpuTimes_[slow] / cpuTimes_[fast_]);
  }

 private:
  std::string slow_, fast_, label_, aim_, compared_;
  std::map<std::string, double> times_, cpuTimes_;
  std::vector<std::pair<std::string, std::string>> others_;
};

}  // namespace bench
