/*
 * Builds HTML test pages in memory from pseudo-random words. Each page function makes its own
 * generator with the same fixed seed, so its output doesn't depend on which pages were made
 * before. That generator is passed by reference through the block helpers, and every draw moves
 * the one sequence on. Adding, removing or reordering a draw, or changing the word list, therefore
 * alters the rest of the page and makes timings hard to compare with earlier ones.
 */
#include "PageGen.h"

#include <cstdint>

namespace kniga::bench {

namespace {

// A small linear congruential generator: the same pages on every machine.
class Rng {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 repeat quickly (the lowest just alternates), so they
    // are dropped; otherwise Below(2) would switch strictly between its two answers.
    return state_ >> 8;
  }
  // Gives 0 to n - 1; n must be positive, as zero would divide by zero.
  int Below(int n) { return int(Next() % uint32_t(n)); }

 private:
  uint32_t state_ = 12345;
};

// Russian words in Windows-1251, and a few Latin ones.
const char* const kWords[] = {
    "\xea\xed\xe8\xe3\xe0",          "\xf1\xf2\xf0\xe0\xed\xe8\xf6\xe0", "\xf2\xe5\xea\xf1\xf2",
    "\xf7\xe8\xf2\xe0\xf2\xe5\xeb\xfc", "\xf0\xe0\xe7\xe4\xe5\xeb",     "\xe3\xeb\xe0\xe2\xe0",
    "\xf1\xeb\xee\xe2\xee",          "\xef\xee\xe8\xf1\xea",             "\xe8",
    "\xe2",                          "\xed\xe0",                         "\xf1",
    "catalogue",                     "reference",                        "index",
};

std::string Sentence(Rng& r, int words) {
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i) s += ' ';
    s += kWords[r.Below(int(sizeof kWords / sizeof kWords[0]))];
  }
  return s + ". ";
}

std::string Paragraph(Rng& r) {
  std::string p = "<p>";
  const int n = 3 + r.Below(4);
  for (int i = 0; i < n; ++i) {
    p += Sentence(r, 6 + r.Below(10));
    if (r.Below(4) == 0) p += "<a href=\"page" + std::to_string(r.Below(100)) + ".htm\">" + Sentence(r, 2) + "</a> ";
    if (r.Below(5) == 0) p += "<b>" + Sentence(r, 3) + "</b>";
  }
  return p + "</p>\n";
}

std::string List(Rng& r) {
  std::string l = r.Below(2) ? "<ul>\n" : "<ol>\n";
  const int n = 3 + r.Below(6);
  for (int i = 0; i < n; ++i) l += "<li>" + Sentence(r, 4 + r.Below(8)) + "\n";
  // The second character of the opening tag, 'u' or 'o', tells which closing tag matches, without
  // another draw.
  return l + (l[1] == 'u' ? "</ul>\n" : "</ol>\n");
}

std::string Table(Rng& r, int rows, int cols) {
  std::string t = "<table border=1 cellpadding=2 width=\"100%\">\n";
  for (int i = 0; i < rows; ++i) {
    t += "<tr>";
    for (int j = 0; j < cols; ++j) t += "<td>" + Sentence(r, 1 + r.Below(5)) + "</td>";
    t += "</tr>\n";
  }
  return t + "</table>\n";
}

std::string Head(const std::string& title) {
  // The charset named here has to match the byte values in kWords. The title goes in unescaped.
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
         "<title>" + title + "</title></head>\n<body bgcolor=\"#FFFFF0\">\n";
}

// Each level is a 2 x 2 table whose cells hold the next level, so size grows fourfold per level:
// depth 5 gives 1 + 4 + 16 + 64 + 256 = 341 tables around 1,024 sentences.
std::string Nested(Rng& r, int depth) {
  if (depth == 0) return Sentence(r, 3 + r.Below(5));
  std::string t = "<table border=1 cellpadding=1>\n";
  for (int i = 0; i < 2; ++i) {
    t += "<tr>";
    for (int j = 0; j < 2; ++j) t += "<td>" + Nested(r, depth - 1) + "</td>";
    t += "</tr>\n";
  }
  return t + "</table>\n";
}

}  // namespace

std::string TypicalPage() {
  Rng r;
  std::string page = Head("\xf1\xf2\xf0\xe0\xed\xe8\xf6\xe0");
  page += "<h1>" + Sentence(r, 4) + "</h1>\n";
  // Size is tested only before a round, so the last one may run past the limit of 10,788 bytes;
  // the 1,500 held back leave room for that.
  while (page.size() < 12 * 1024 - 1500) {
    page += Paragraph(r);
    if (r.Below(5) == 0) page += List(r);
    if (r.Below(8) == 0) page += Table(r, 3, 3);
    if (r.Below(6) == 0) page += "<h2>" + Sentence(r, 3) + "</h2>\n";
  }
  return page + "</body></html>\n";
}

std::string BigPage() {
  Rng r;
  std::string page = Head("big");
  while (page.size() < 2 * 1024 * 1024) {
    page += Paragraph(r);
    if (r.Below(3) == 0) page += List(r);
    if (r.Below(6) == 0) page += Table(r, 4 + r.Below(6), 2 + r.Below(4));
  }
  return page + "</body></html>\n";
}

std::string NestedTablesPage() {
  Rng r;
  std::string page = Head("nested");
  while (page.size() < 300 * 1024) page += Nested(r, 5) + "<p>" + Sentence(r, 5) + "</p>\n";
  return page + "</body></html>\n";
}

}  // namespace kniga::bench
