// Disc images for tests, made by genisoimage from a tree, as a sysop makes
// them from a disc's files.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace kesl::testing {

// Runs genisoimage -quiet OPTIONS -o IMAGE TREE (an argument vector, no
// shell); true when it made the image. Options such as {"-J", "-R"} add
// Joliet and Rock Ridge names.
bool MakeDiscImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                   const std::vector<std::string>& options = {"-J", "-R"});

// Gives every file and directory of a tree (itself included) one time.
void StampTree(const std::filesystem::path& tree, std::time_t when);

}  // namespace kesl::testing
