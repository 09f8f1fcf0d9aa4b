#include "Commands.h"

#include "CodePage.h"
#include "FileStructure.h"
#include "TextFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace varnoleth::cli {

namespace {

int Fail(const std::string &message)
{
    std::cerr << "varnoleth-cli: " << message << '\n';
    return Failed;
}

// Loads in into table; false (after telling why) when there is nothing to read.
bool Load(const std::string &in, GroupTable &table)
{
    if (LoadEmpathyFile(in, table))
        return true;
    std::cerr << "varnoleth-cli: nothing to read in \"" << in
              << "\": no such file, not a regular file, or an empty file\n";
    return false;
}

// Writes table to out, or to standard output when out is empty.
void Write(const GroupTable &table, const std::string &out)
{
    if (!out.empty()) {
        SaveEmpathyFile(out, table);
        return;
    }
    struct StdoutSink : TextSink {
        void Write(std::string_view piece) override
        {
            if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size())
                throw WriteError();
        }
    } sink;
    WriteEmpathy(table, sink);
    if (std::fflush(stdout) != 0)
        throw WriteError();
}

// Runs a command body, turning the core's errors into a message and exit code.
template <typename Body>
int Run(Body &&body)
{
    try {
        return body();
    } catch (const DataError &e) {
        return Fail(e.what());
    } catch (const std::bad_alloc &) {
        return Fail("out of memory");
    }
}

// The number a value is shown and written as, for JSON.
double JsonNumber(float value) { return std::strtod(ValueToText(value).c_str(), nullptr); }

} // namespace

int Check(const std::string &in)
{
    return Run([&] {
        GroupTable table;
        if (!Load(in, table))
            return static_cast<int>(NothingToRead);
        std::uint32_t named = 0;
        for (std::uint32_t i = 0; i < table.GroupCount; ++i)
            named += table.Groups[i].Name.empty() ? 0 : 1;
        std::cout << in << ": " << table.GroupCount << " sections, " << named << " named groups\n";
        return static_cast<int>(Success);
    });
}

int Normalize(const std::string &in, const std::string &out)
{
    return Run([&] {
        GroupTable table;
        if (!Load(in, table))
            return static_cast<int>(NothingToRead);
        Write(table, out);
        return static_cast<int>(Success);
    });
}

int SetAll(ValueKind kind, const std::string &value, const std::string &in, const std::string &out)
{
    return Run([&] {
        GroupTable table;
        if (!Load(in, table))
            return static_cast<int>(NothingToRead);
        varnoleth::SetAll(table, kind, value);
        Write(table, out);
        return static_cast<int>(Success);
    });
}

int MultiplyAll(ValueKind kind, const std::string &factor, const std::string &in, const std::string &out)
{
    return Run([&] {
        GroupTable table;
        if (!Load(in, table))
            return static_cast<int>(NothingToRead);
        varnoleth::MultiplyAll(table, kind, factor);
        Write(table, out);
        return static_cast<int>(Success);
    });
}

int ExportJson(const std::string &in)
{
    return Run([&] {
        GroupTable table;
        if (!Load(in, table))
            return static_cast<int>(NothingToRead);
        std::vector<std::uint32_t> named;
        for (std::uint32_t i = 0; i < table.GroupCount; ++i) {
            if (!table.Groups[i].Name.empty())
                named.push_back(i);
        }
        // Rates are a list, not an object keyed by name: names may repeat.
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (std::uint32_t i : named) {
            const TGroup &g = table.Groups[i];
            nlohmann::ordered_json rates = nlohmann::ordered_json::array();
            for (std::uint32_t j : named) {
                if (j != i)
                    rates.push_back({{"group", Cp1252ToUtf8(table.Groups[j].Name)}, {"rate", JsonNumber(g.Empathy[j])}});
            }
            nlohmann::ordered_json group = {{"name", Cp1252ToUtf8(g.Name)}};
            for (std::size_t k = 0; k < EventKindCount; ++k)
                group[std::string(ValueKinds[k].name)] = JsonNumber(g.*ValueKinds[k].field);
            group["empathy"] = std::move(rates);
            groups.push_back(std::move(group));
        }
        std::cout << nlohmann::ordered_json{{"groups", std::move(groups)}}.dump(2) << '\n';
        return static_cast<int>(Success);
    });
}

} // namespace varnoleth::cli
