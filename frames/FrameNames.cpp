/*
 * Sorts file names by extension and turns frame sources into names that can be opened. The work is
 * done on the text of the names; no file is opened, though AbsoluteName goes through
 * std::filesystem, which puts the current directory before a relative name. ResolveFrameSource
 * builds on the other helpers.
 */
#include "frames/FrameNames.h"

#include <filesystem>

#include "base/StringHelpers.h"

namespace kniga {
namespace {

std::string Extension(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder, so "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LowerAscii(name.substr(dot, 5));
}

}  // namespace

bool IsImageFileName(const std::string& name) {
  const std::string e = Extension(name);
  return e == ".gif" || e == ".jpg" || e == ".jpeg" || e == ".bmp" || e == ".png";
}

bool IsTextFileName(const std::string& name) { return Extension(name) == ".txt"; }

std::string AbsoluteName(const std::string& name) {
  if (name.empty()) return name;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec) return name;
  return p.lexically_normal().string();
}

std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string ResolveFrameSource(const std::string& src, const std::string& serverRoot, const std::string& docBase,
                               const std::string& setFile) {
  const std::string s = UrlToFileNameBase(src, serverRoot);
  if (s.empty()) return s;
  if (s[0] == '/') return AbsoluteName(s);
  // Tested after the leading slash, so "/a:b" is still normalised as an absolute name.
  if (s.find(':') != std::string::npos) return s;
  if (!docBase.empty()) {
    if (UpperAscii(docBase) == "DOSPATH") return AbsoluteName(s);
    return AbsoluteName(FolderOf(UrlToFileName(docBase)) + s);
  }
  // With the set at "/d/e/set.htm", "../a.htm" becomes "/d/e/../a.htm" and is normalised to
  // "/d/a.htm".
  return AbsoluteName(FolderOf(AbsoluteName(setFile)) + s);
}

bool SameNameNoCase(const std::string& a, const std::string& b) { return UpperAscii(a) == UpperAscii(b); }

}  // namespace kniga
