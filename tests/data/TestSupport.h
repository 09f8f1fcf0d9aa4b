#pragma once
// Helpers shared by the data core's tests.

#include "format/EmpathyFile.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace varnoleth::test {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::string File(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::string &path);
void WriteBytes(const std::string &path, const std::string &bytes);

// A table loaded from file text; fails the test when the text does not load.
GroupTable Loaded(const std::string &text);

// Bitwise equality of two tables' groups in use (names, values, rates towards
// the groups in use), so that -0 and 0 differ.
bool SameTable(const GroupTable &a, const GroupTable &b);

// The real .ini files beside the checkout (VARNOLETH_REAL_FIXTURES), each with
// its table; empty when the folder is absent (the caller then skips).
std::vector<std::pair<std::string, GroupTable>> RealTables();

// The files the fuzz target starts from, the test fixtures, the sample and
// the real files (when beside the checkout), sorted by path.
std::vector<std::string> Corpus();

// Joins lines with CR LF after each, as the writer does.
std::string CrLfLines(std::initializer_list<const char *> lines);

} // namespace varnoleth::test
