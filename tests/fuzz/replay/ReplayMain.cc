// Runs a fuzz target over every file of its corpus folder and over a fixed
// set of generated inputs, so the suite exercises the target without a fuzzer.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int runs = 0;
  if (argc > 1) {
    if (DIR* d = opendir(argv[1])) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream f(std::string(argv[1]) + "/" + name, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        ++runs;
      }
      closedir(d);
    }
  }
  // Random bytes and random splices of markup-like tokens.
  std::mt19937 rng(12345);
  const char* pieces[] = {"<", ">", "</", "<!--", "-->", "&", ";", "\"", "'", "=", "{", "}", "/*", "*/",
                          "<table>", "<td>", "<p>", "<div>", "<li>", "<pre>", "GIF89a", "BM", "\r", "\n",
                          " ", "#", "%", "\xff", "\x1a", "\0"};
  for (int i = 0; i < 300; ++i) {
    std::string s;
    int n = int(rng() % 400);
    for (int k = 0; k < n; ++k) {
      if (rng() % 2) s += char(rng() % 256);
      else s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    ++runs;
  }
  std::printf("%d inputs replayed\n", runs);
  return 0;
}
