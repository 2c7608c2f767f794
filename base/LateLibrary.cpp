/*
 * Opens a shared library on construction and looks up its functions, keeping a failure as text
 * instead of throwing.
 */
#include "base/LateLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace kniga {

TLateLibrary::TLateLibrary(const char* soname, std::string what) : soname_(soname), what_(std::move(what)) {
  handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = what_ + ": " + (why ? std::string(why) : std::string(soname_) + " is missing");
  }
}

void* TLateLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  void* f = ::dlsym(handle_, name);
  // The first error stays; further missing functions do not replace it.
  if (!f && error_.empty()) error_ = what_ + ": " + soname_ + " lacks a function";
  return f;
}

}  // namespace kniga
