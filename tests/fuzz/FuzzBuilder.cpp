// Runs the whole builder and a layout on arbitrary bytes: the page is read
// as HTML (or, when the first byte asks for it, as plain text) into a
// document on the deterministic surface, laid out at a width taken from the
// input, and dumped. Nothing may crash, hang or grow without bound.
#include <cstdint>
#include <memory>
#include <string>

#include "base/FixedSurface.h"
#include "layout/LayoutDump.h"
#include "layout/SectionList.h"
#include "builder/HtmlBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kniga;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const std::string page(reinterpret_cast<const char*>(data + 1), size - 1);

  TFixedFontSystem fonts;
  TFixedSurface surface(640, 480);
  TSectionList doc(fonts);
  doc.SetDefaults("Times New Roman", "Courier New", 10, 5, 1, true, false, clWhite, 0x0000FF, 0x800080,
                  0xFF0000, clBlack, 12);
  TBuilderHooks hooks;
  if (flags & 2) {
    hooks.OnScript = [](TDocHost*, const std::string&, const std::string&, std::string) {};
    hooks.OnInclude = [](const std::string&, std::vector<std::string>) { return std::string("<b>i</b>"); };
  }
  if (flags & 4)
    hooks.OnStreamRequest = [](const std::string& name, std::string& bytes) {
      bytes = "p { color: red } " + name;
      return true;
    };
  THtmlBuilder builder(doc, std::move(hooks));
  if (flags & 1)
    builder.ParseTextStrings({page});
  else
    builder.ParseHtmlString(page.data(), page.size());
  int curs = 0, maxWidth = 0;
  const int width = 1 + (flags >> 3) * 20;
  doc.LayOut(surface, 0, width, 480, maxWidth, curs);
  (void)DumpLayout(doc);
  return 0;
}
