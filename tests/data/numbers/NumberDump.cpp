// Writes what the number rules give for a fixed stream of random texts, values
// and singles, one line each, so that builds for other platforms (another
// extended arithmetic, another C library) can be compared byte for byte with
// this machine's:
//   number_dump COUNT FILE
// Per sample: a text's extended value and stored single (or the error), the
// single of a random extended value, and the text of a random single.

#include "base/DataErrors.h"
#include "NumberSamples.h"
#include "numbers/NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace varnoleth;

namespace {

std::string Shown(ExtendedBits b)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04x:%016llx", b.signExponent, static_cast<unsigned long long>(b.significand));
    return buf;
}

std::string Shown(const std::string &text) { return text; }

std::string Shown(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", b);
    return buf;
}

template <typename F>
std::string Outcome(F &&f)
{
    try {
        return Shown(f());
    } catch (const DataError &e) {
        return std::string(e.Message());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: number_dump COUNT FILE\n");
        return 2;
    }
    const long count = std::atol(argv[1]);
    std::FILE *out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    test::NumberSamples samples(2024);
    for (long i = 0; i < count; ++i) {
        const std::string text = samples.Text();
        const std::string value = Outcome([&] { return BitsOf(TextToValue(text)); });
        const std::string single = Outcome([&] { return TextToSingle(text); });
        float tried = 0;
        const std::string tryText = TryTextToValue(text, tried) ? Shown(tried) : "false";
        const std::string narrowed = Outcome([&] { return NarrowToSingle(ExtendedFromBits(samples.Value())); });
        const std::string written = Outcome([&] { return ValueToText(samples.Single()); });
        std::fprintf(out, "%s %s %s %s %s %s\n", text.c_str(), value.c_str(), single.c_str(), tryText.c_str(),
                     narrowed.c_str(), written.c_str());
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
