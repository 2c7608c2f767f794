// JPEG input that libjpeg would half-accept: cut-off data and claimed sizes.
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "images/EngineImages.h"
#include "images/JpegReader.h"

namespace kniga {
namespace {

TEST(JpegTest, DamagedFilesYieldNothing) {
  InitEngineImages(24);
  const std::string good = test::ImageData("jpeg-rgb.jpg");
  ASSERT_TRUE(ReadJpeg(good).has_value());
  // The frame header (SOF0 or SOF2) holds height and width, big-endian.
  size_t sof = good.find("\xFF\xC0");
  if (sof == std::string::npos) sof = good.find("\xFF\xC2");
  ASSERT_NE(sof, std::string::npos);
  std::string huge = good;
  huge[sof + 5] = huge[sof + 7] = char(0xEA);  // 60000 x 60000
  huge[sof + 6] = huge[sof + 8] = char(0x60);
  for (const auto& [what, data] : std::vector<std::pair<const char*, std::string>>{
           {"60000 x 60000", huge},
           {"cut in the scan", good.substr(0, good.size() * 2 / 3)},
           {"cut in the header", good.substr(0, sof + 4)},
           {"only the signature", "\xFF\xD8"},
           {"garbage after the signature", std::string("\xFF\xD8") + std::string(200, 'x')},
       }) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(ReadJpeg(data).has_value());
  }
}

}  // namespace
}  // namespace kniga
