// What the reader waits for, as whole processes.
//
// `kniga --render` of an empty page and of the typical 12 KB page against
// the minimal QTextBrowser program doing the same (show the page in an
// 800 x 600 browser, write what it shows to a PNG), alternating, the
// first of each pair swapped every round: the medians of the wall-clock
// time and of the peak memory, their spread and their ratio (target: at
// most 1.0 on both). Then the window's start on the demo collection,
// `kniga --startup-time` (from the process's start to the first frame
// painted with the start page; targets under 250 ms and 40 MB).
//
// Usage: bench_startup [rounds]   (default 15)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PageGen.h"
#include "bench/Process.h"
#include "bench/Timing.h"

using kniga::bench::Median;
using kniga::bench::RunProcess;
using kniga::bench::TProcessRun;

namespace {

struct TSeries {
  std::vector<double> Millis, Cpu, PeakMb;
  int Failed = 0;
  void Add(const TProcessRun& r) {
    if (!r.Ok) {
      ++Failed;
      return;
    }
    Millis.push_back(r.Millis);
    Cpu.push_back(r.CpuMillis);
    PeakMb.push_back(double(r.PeakKb) / 1024.0);
  }
};

std::string Spread(const std::vector<double>& v) {
  if (v.empty()) return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f-%.1f", *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kniga-bench-startup";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The reader remembers places and keeps an index: here, not in the
  // user's folders.
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    setenv(var, (dir / "home").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto write = [&](const char* name, const std::string& html) {
    const std::string file = (dir / name).string();
    std::ofstream(file, std::ios::binary) << html;
    return file;
  };
  struct TPage {
    const char* Name;
    std::string File;
  } pages[] = {{"empty page", write("empty.htm", "")}, {"typical 12 KB page", write("typical.htm", kniga::bench::TypicalPage())}};
  const std::string ourPng = (dir / "ours.png").string(), theirPng = (dir / "theirs.png").string();

  bool ok = true;
  std::printf("%-20s %-9s %10s %12s %8s %12s %8s %10s\n", "page (whole process)", "program", "median ms", "spread",
              "cpu ms", "spread", "peak MB", "spread");
  for (const TPage& p : pages) {
    const std::vector<std::string> ours = {KNIGA_BINARY, "--render", p.File, "--size", "800x600", "--output", ourPng};
    const std::vector<std::string> theirs = {TEXTBROWSER_BINARY, "--render", p.File, "800x600", theirPng};
    RunProcess(ours);  // warm-up: the files in the page cache
    RunProcess(theirs);
    TSeries a, b;
    for (int i = 0; i < rounds; ++i) {
      if (i % 2 == 0) {
        a.Add(RunProcess(ours));
        b.Add(RunProcess(theirs));
      } else {
        b.Add(RunProcess(theirs));
        a.Add(RunProcess(ours));
      }
    }
    if (a.Failed || b.Failed || a.Millis.empty() || b.Millis.empty()) {
      std::printf("%-20s failed runs: kniga %d, QTextBrowser %d\n", p.Name, a.Failed, b.Failed);
      ok = false;
      continue;
    }
    for (const auto& [name, s] : {std::pair{"kniga", &a}, std::pair{"QTB", &b}})
      std::printf("%-20s %-9s %10.1f %12s %8.1f %12s %8.2f %10s\n", s == &a ? p.Name : "", name, Median(s->Millis),
                  Spread(s->Millis).c_str(), Median(s->Cpu), Spread(s->Cpu).c_str(), Median(s->PeakMb),
                  Spread(s->PeakMb).c_str());
    const double time = Median(a.Millis) / Median(b.Millis), memory = Median(a.PeakMb) / Median(b.PeakMb);
    std::printf("%-20s ratio: time %.3f%s (processor time %.3f), peak memory %.3f%s\n", "", time,
                time <= 1.0 ? "" : " (target 1.0)", Median(a.Cpu) / Median(b.Cpu), memory,
                memory <= 1.0 ? "" : " (target 1.0)");
  }

  // The window's start on the demo collection, as the program measures it.
  std::vector<double> startMs, startMb;
  const std::string report = (dir / "startup.txt").string();
  for (int i = 0; i < rounds; ++i) {
    const TProcessRun r = RunProcess({KNIGA_BINARY, "--startup-time", "--root", KNIGA_DEMO_DIR}, report);
    std::ifstream in(report);
    std::string line;
    double ms = -1, mb = -1;
    while (std::getline(in, line)) {
      std::sscanf(line.c_str(), "start page painted: %lf ms", &ms);
      std::sscanf(line.c_str(), "peak memory: %lf MB", &mb);
    }
    if (!r.Ok || ms < 0 || mb < 0) {
      std::printf("window start: the run failed\n");
      ok = false;
      break;
    }
    startMs.push_back(ms);
    startMb.push_back(mb);
  }
  if (!startMs.empty())
    std::printf("window start, demo:  %.0f ms (%s; target under 250), peak %.1f MB (%s; target under 40)\n",
                Median(startMs), Spread(startMs).c_str(), Median(startMb), Spread(startMb).c_str());
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
