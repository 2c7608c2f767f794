/*
 * Gives documents without a viewer one shared do-nothing host, built on first use.
 */
#include "layout/DocHost.h"

#include "layout/FloatingObj.h"

namespace kniga {

std::unique_ptr<TFloatingObj> TNullHost::MakeImage(TSection&, const TAttributeList&, TCellBasic*) { return nullptr; }

TNullHost& TNullHost::Shared() {
  static TNullHost host;
  return host;
}

}  // namespace kniga
