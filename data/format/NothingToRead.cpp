/*
 * Explains why a load found nothing to read, in the words used by the command line and the window.
 * For a missing section, the bytes go block by block through Survey, which tracks NULs by offset
 * parity, lines that hold text outside comments, and a UTF-16 byte order mark; Why then reports
 * the first reason that holds. For any other outcome the reason comes from the kind and size of
 * the path alone.
 */
#include "NothingToRead.h"

#include "files/FileSystem.h"

#include <cstdint>
#include <vector>

namespace varnoleth {

namespace {

constexpr std::string_view NoSection = "no [RepChangeEffects] section: ";

// Looks at the bytes block by block, as the reader takes lines apart: a
// semicolon starts a comment, bytes up to 32 (NUL included) are blanks.
class Survey {
public:
    // Blocks must come in file order: total_ carries offsets, and comment_ and text_ carry a line
    // across a block boundary.
    void Add(std::string_view bytes)
    {
        // Checked only while total_ is still 0, so only the first two bytes of the input can count
        // as a UTF-16 mark.
        if (total_ == 0 && bytes.size() >= 2)
            utf16Mark_ = (bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF');
        // Setting total_ to 3 keeps offsets those of the file, so the parity of each later NUL
        // stays true to its place.
        if (total_ == 0 && bytes.starts_with("\xEF\xBB\xBF")) { // skipped by the reader too
            bytes.remove_prefix(3);
            total_ = 3;
        }
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // total_ is still this byte's offset here, so "a\0b\0" puts both zeros in nuls_[1].
            if (b == 0)
                ++nuls_[total_ % 2];
            ++total_;
            // A CR LF pair ends a line twice, but the second EndLine finds text_ false and counts
            // nothing.
            if (c == '\n' || c == '\r') {
                EndLine();
                continue;
            }
            if (comment_)
                continue;
            if (c == ';') {
                comment_ = true;
                comments_ = true;
            } else if (b > 32) {
                text_ = true;
            }
        }
    }

    std::string Why()
    {
        // Counts a last line that has no line break.
        EndLine();
        if (utf16Mark_)
            return std::string(NoSection) + "the file is UTF-16 text (save it as 8-bit text to read it)";
        const std::uint64_t nuls = nuls_[0] + nuls_[1];
        // Worked example: "a\0b\0" gives total 4 and nuls 2, all odd; 2 * 3 >= 4 with nuls_[0] ==
        // 0, so it reads as UTF-16 without a mark.
        if (nuls > 0) {
            // Text in UTF-16 has a zero in every other byte, all on one side.
            const bool alternating = nuls * 3 >= total_ && (nuls_[0] == 0 || nuls_[1] == 0);
            return std::string(NoSection) + (alternating ? "the file looks like UTF-16 text without a byte order "
                                                           "mark (save it as 8-bit text to read it)"
                                                         : "the file holds NUL bytes, as a binary file does");
        }
        if (textLines_ == 0)
            return std::string(NoSection) + (comments_ ? "the file holds only blank lines and comments"
                                                       : "the file holds only blank lines");
        return std::string(NoSection) + "none of its " + std::to_string(textLines_)
               + (textLines_ == 1 ? " line of text opens one" : " lines of text opens one");
    }

private:
    void EndLine()
    {
        textLines_ += text_ ? 1 : 0;
        text_ = comment_ = false;
    }

    std::uint64_t total_ = 0;
    std::uint64_t nuls_[2] = {0, 0}; // at even and at odd offsets
    std::uint64_t textLines_ = 0;
    bool utf16Mark_ = false, text_ = false, comment_ = false, comments_ = false;
};

} // namespace

std::string WhyNoSection(std::string_view bytes)
{
    Survey survey;
    survey.Add(bytes);
    return survey.Why();
}

std::string WhyNoSectionIn(const std::string &path)
{
    // A stream (a FIFO, a process substitution) was read once already.
    if (fs::Examine(path).kind != fs::PathKind::Regular)
        return "no [RepChangeEffects] section";
    std::string reason;
    fs::File file = fs::OpenForReading(path, reason);
    if (!file.IsOpen())
        return "no [RepChangeEffects] section";
    Survey survey;
    // Reading in 64 KiB blocks keeps memory flat; a read error or the end stops the loop, and the
    // survey speaks of the bytes read so far.
    std::vector<char> block(std::size_t{1} << 16);
    std::size_t got = 0;
    while (file.Read(block.data(), block.size(), got, reason) && got > 0)
        survey.Add(std::string_view(block.data(), got));
    return survey.Why();
}

std::string WhyNothingToRead(const std::string &path, LoadOutcome outcome)
{
    if (outcome == LoadOutcome::NoSection)
        return WhyNoSectionIn(path);
    const fs::PathInfo info = fs::Examine(path);
    switch (info.kind) {
    case fs::PathKind::Missing: return "no such file";
    case fs::PathKind::Directory: return "a folder, not a regular file";
    case fs::PathKind::Other: return "the stream is empty (or holds only a byte order mark)";
    case fs::PathKind::Unknown: return info.error;
    case fs::PathKind::Regular: break;
    }
    // A regular file that is not empty yet gave nothing is taken to hold only a byte order mark.
    return info.size == 0 ? "the file is empty" : "the file holds only a byte order mark";
}

std::string WhyNothingOnStandardInput(std::string_view bytes, LoadOutcome outcome)
{
    if (outcome == LoadOutcome::NoSection)
        return WhyNoSection(bytes);
    return bytes.empty() ? "standard input is empty" : "standard input holds only a byte order mark";
}

std::string NothingToReadMessage(std::string_view name, std::string_view why)
{
    std::string message = "nothing to read in \"";
    message.append(name).append("\": ").append(why);
    return message;
}

} // namespace varnoleth
