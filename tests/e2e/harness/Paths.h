#pragma once
// Where the programs of an end-to-end run are, and names that no other run uses.

#include <string>

namespace EndToEnd {

// The build tree's root: the nearest folder above this program that holds bin/hudlink.dll
// and the sample game, so that a test, a benchmark or the demo finds them wherever it is built.
std::string buildFolder();
std::string sampleGamePath();
std::string sampleHostPath();
std::string hudlinkDllPath();
// The folder of this program, where a test's own DLLs are built beside it.
std::string programFolder();

// `prefix` + "_" + this process's id + "_" + a counter: unique among the processes that run at
// once, for pipes, folders and files.
std::string uniqueName(const std::string& prefix);

} // namespace EndToEnd
