// The list of page files the search goes through: every ".htm", ".html"
// and ".shtml" file below a folder, in the file system's order, each
// folder's own pages before those of its sub-folders.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kniga {

// Appends the page files of the folder tree to list. Extensions are matched
// without regard to letter case. Folders reached twice (through links that
// loop) are walked once, unreadable ones are skipped, and the walk stops
// at MaxPageFolderDepth. keepGoing is asked now and then; when it answers
// false the walk stops and the result is false.
bool CollectPageFiles(const std::string& folder, std::vector<std::string>& list,
                      const std::function<bool()>& keepGoing = {});

inline constexpr int MaxPageFolderDepth = 64;

// True for the names the search reads as pages.
bool IsSearchPageName(const std::string& name);

}  // namespace kniga
