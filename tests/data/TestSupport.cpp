/*
 * Gives tests a temporary folder, byte-exact file reads and writes, loading of text into a
 * GroupTable, a bitwise comparison of tables, and lists of fixture files. TempDir creates a folder
 * with a random name and removes it with its contents when destroyed. RealTables and Corpus look
 * in folders fixed at build time and skip any that do not exist.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace varnoleth::test {

TempDir::TempDir()
{
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("varnoleth-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal in ec instead of throwing, so the
    // destructor cannot throw.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::string &path)
{
    // Binary mode keeps CR LF pairs and every other byte unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

GroupTable Loaded(const std::string &text)
{
    GroupTable table;
    // EXPECT rather than ASSERT records the failure but still returns the table, whatever state it
    // is in.
    EXPECT_TRUE(LoadEmpathyText(text, table, "test.ini"));
    return table;
}

bool SameTable(const GroupTable &a, const GroupTable &b)
{
    if (a.GroupCount != b.GroupCount)
        return false;
    const std::uint32_t n = a.GroupCount;
    // Floats are compared by their bytes, so -0 and 0 differ, while two NaNs with the same bits
    // count as equal.
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // Only the first GroupCount groups and the n by n rates among them are compared.
    for (std::uint32_t i = 0; i < n; ++i) {
        const TGroup &ga = a.Groups[i];
        const TGroup &gb = b.Groups[i];
        if (ga.Name != gb.Name || !same(ga.ObjectDestruction, gb.ObjectDestruction)
            || !same(ga.MissionSuccess, gb.MissionSuccess) || !same(ga.MissionFailure, gb.MissionFailure)
            || !same(ga.MissionAbortion, gb.MissionAbortion))
            return false;
        for (std::uint32_t j = 0; j < n; ++j) {
            if (!same(ga.Empathy[j], gb.Empathy[j]))
                return false;
        }
    }
    return true;
}

std::vector<std::pair<std::string, GroupTable>> RealTables()
{
    std::vector<std::pair<std::string, GroupTable>> tables;
    const std::filesystem::path folder = VARNOLETH_REAL_FIXTURES;
    if (!std::filesystem::is_directory(folder))
        return tables;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ini")
            continue;
        GroupTable table;
        // A file that fails to load is still listed, with the table as that load left it.
        EXPECT_TRUE(LoadEmpathyFile(entry.path().string(), table)) << entry.path();
        tables.emplace_back(entry.path().string(), std::move(table));
    }
    return tables;
}

std::string CrLfLines(std::initializer_list<const char *> lines)
{
    std::string out;
    for (const char *line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> Corpus()
{
    std::vector<std::string> files;
    // Every file in each folder is listed, whatever its extension.
    for (const std::string folder : {VARNOLETH_SOURCE "/fuzz/regressions", VARNOLETH_SOURCE "/tests/fixtures",
                                     VARNOLETH_SOURCE "/examples", VARNOLETH_REAL_FIXTURES}) {
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().string());
    }
    // Directory order is unspecified, so the list is sorted to give the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace varnoleth::test
