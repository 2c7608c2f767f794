// A benchmark's child process: its wall-clock time from spawn to exit and
// its peak resident memory. posix_spawn does not copy this process's pages
// into the child, so the child's peak is its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace kniga::bench {

struct TProcessRun {
  bool Ok = false;  // exited with status 0
  double Millis = 0;     // wall clock
  double CpuMillis = 0;  // user and system
  long PeakKb = 0;
};

// Runs args[0] (a path) with its error output thrown away and its standard
// output written to outputFile (thrown away when empty).
inline TProcessRun RunProcess(const std::vector<std::string>& args, const std::string& outputFile = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::fflush(stdout);
  TProcessRun run;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) return run;
  run.Millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  run.PeakKb = usage.ru_maxrss;
  run.CpuMillis = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace kniga::bench
