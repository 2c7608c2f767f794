// File names as the frame viewer sees them: which files are pictures or
// plain text, and where a frame's SRC points.
#pragma once

#include <string>

namespace kniga {

// By extension (lower-cased, cut to five characters): ".gif", ".jpg",
// ".jpeg", ".bmp", ".png" are pictures, ".txt" is plain text.
bool IsImageFileName(const std::string& name);
bool IsTextFileName(const std::string& name);

// The absolute, normalised form of a file name.
std::string AbsoluteName(const std::string& name);

// The folder part of a name, with its final "/" ("" when it has none).
std::string FolderOf(const std::string& name);

// A frame's SRC (without its "#" part) as a file name: a name with a scheme
// or drive stays as it is, an absolute one is normalised, and a relative one
// is taken against the document's BASE when there is one, else against the
// folder of the frame-set document. An empty SRC gives "" (no document).
std::string ResolveFrameSource(const std::string& src, const std::string& serverRoot, const std::string& docBase,
                               const std::string& setFile);

// Equal when only the letters A to Z differ in case.
bool SameNameNoCase(const std::string& a, const std::string& b);

}  // namespace kniga
