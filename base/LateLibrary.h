// A shared library the program opens with dlopen at its first use instead
// of linking it, for libraries most starts never need (the book formats,
// the search index): loading and relocating them would cost every start
// time and memory. Once open it stays loaded for the rest of the run.
#pragma once

#include <string>

namespace kniga {

class TLateLibrary {
 public:
  // `what` opens every error: "zip archives cannot be read".
  TLateLibrary(const char* soname, std::string what);

  // Binds f to the library's function `name`, or to null (and Error() says
  // so) when the library or the function is missing.
  template <typename F>
  void Bind(const char* name, F& f) {
    f = reinterpret_cast<F>(Symbol(name));
  }

  // Why the library cannot be used; empty when every function was bound.
  const std::string& Error() const { return error_; }

 private:
  void* Symbol(const char* name);

  const char* soname_;
  std::string what_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace kniga
