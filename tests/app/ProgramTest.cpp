// The program as a user starts it: options, and no crash without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TestPaths.h"

namespace {

struct Result {
  int status;
  std::string output;
};

Result RunKniga(const std::string& env, const std::string& args) {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env + " " +
                          std::string(KNIGA_BINARY) + " " + args + " 2>&1";
  Result r{-1, {}};
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  return r;
}

TEST(Program, HelpAndVersionNeedNoDisplay) {
  Result help = RunKniga("", "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--root"), std::string::npos);
  Result version = RunKniga("", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("kniga"), std::string::npos);
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
  for (const char* env : {"", "DISPLAY=:987"}) {
    Result r = RunKniga(env, "--root /nonexistent");
    EXPECT_EQ(r.status, 1) << env << "\n" << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  }
}

// The headless dump of the same text written in three code pages, each
// declared by the page: the real program reads all three alike.
TEST(Program, DumpsOfOneTextInThreeCodePagesAreIdentical) {
  std::string dumps[3];
  const char* names[3] = {"codepage_cp1251", "codepage_koi8r", "codepage_utf8"};
  for (int i = 0; i < 3; ++i) {
    Result r = RunKniga("", "--dump " + kniga::test::DataDir() + "/pages/" + names[i] + ".htm --width 500");
    ASSERT_EQ(r.status, 0) << r.output;
    dumps[i] = r.output;
  }
  EXPECT_NE(dumps[0].find("\"Жил старик"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("пряжу — «ЁЖИК»"), std::string::npos) << dumps[0];
  EXPECT_NE(dumps[0].find("и ёжик, “кавычки”"), std::string::npos) << dumps[0];
  EXPECT_EQ(dumps[1], dumps[0]);
  EXPECT_EQ(dumps[2], dumps[0]);
}

TEST(Program, BadCodePageIsRefused) {
  Result r = RunKniga("", "--codepage abc");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
