#pragma once
// Where the tests and benchmarks find the checkout's files and the programs of their
// build. The folders are written into one small generated file (buildpaths.cpp in the
// build folder, from buildpaths.cpp.in), so that no other object file holds the
// checkout's location and a clone in another folder reuses the compiler cache.

#include <string>
#include <string_view>

namespace qxc::testing {

// A file or folder of the checkout, relative to its root: "data/CPdata/qxcdata.h".
std::string sourcePath(std::string_view relative);
// A file or folder under tests/fixtures.
std::string fixturePath(std::string_view relative);

// The programs of this build: qxc-cli, and the updater qxc-update.
const std::string& cliProgram();
const std::string& updaterProgram();

} // namespace qxc::testing
