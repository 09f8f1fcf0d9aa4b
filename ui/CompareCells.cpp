/*
 * Turns what a RateComparison finds for one pair of groups into what the compare view shows: a
 * colour, the difference as text and a tooltip, plus Telling, which ranks colours. ComparedColour
 * and ComparedLine give the same colours. ComparedLine reads the comparison's arrays for a whole
 * row at once, so a change to how a pair is coloured must go into both. A changed pair is coloured
 * and written by their rate less ours, subtracted in double.
 */
#include "CompareCells.h"

#include "RateColours.h"
#include "TableText.h"
#include "numbers/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace varnoleth;
using Pair = RateComparison::Pair;

namespace {

QString Arrow() { return QStringLiteral(" \u2192 "); }

QString Text(float value) { return FromAscii(ValueToText(value)); }

// Their rate less ours, in double: two singles' difference always fits.
double Difference(const RateComparison &comparison, std::uint32_t group, std::uint32_t towards)
{
    return static_cast<double>(comparison.Theirs(group, towards)) -
           static_cast<double>(comparison.Ours().GetEmpathy(group, towards));
}

// Squared RGB distance from SameColour, alpha ignored. It is at most 3 × 255² = 195075, so it fits
// an int; a colour 10 off in red alone gives 100.
int Distance(QRgb colour)
{
    const int r = qRed(colour) - qRed(SameColour);
    const int g = qGreen(colour) - qGreen(SameColour);
    const int b = qBlue(colour) - qBlue(SameColour);
    return r * r + g * g + b * b;
}

} // namespace

QRgb ComparedColour(const RateComparison &comparison, std::uint32_t group, std::uint32_t towards)
{
    // A pair the comparison calls None falls out of the switch to SelfColour, as does any value
    // outside the enum.
    switch (comparison.At(group, towards)) {
    case Pair::Same:
        return SameColour;
    case Pair::Changed:
        return DifferenceColour(static_cast<float>(Difference(comparison, group, towards)));
    case Pair::OnlyOurs:
        return OnlyHereColour;
    case Pair::None:
        break;
    }
    return SelfColour;
}

void ComparedLine(const RateComparison &comparison, std::uint32_t group, const std::vector<std::uint32_t> &towards,
                  QRgb *line)
{
    // When StatesOf gives null for this group, the whole row is SelfColour, as ComparedColour
    // gives it for None.
    const Pair *states = comparison.StatesOf(group);
    const float *theirs = comparison.TheirRatesOf(group);
    if (states == nullptr) {
        std::fill(line, line + towards.size(), SelfColour);
        return;
    }
    // Ours is indexed by our group index t, and theirs through theirIndex[t], which maps our index
    // to their table's.
    const float *ours = comparison.Ours().Groups[group].Empathy.data();
    const std::uint32_t *theirIndex = comparison.TheirIndexes().data();
    const std::size_t compared = comparison.TheirIndexes().size();
    for (std::size_t k = 0; k < towards.size(); ++k) {
        const std::uint32_t t = towards[k];
        // A towards index at or beyond the compared count reads as None, so states and theirIndex
        // are never read past their size.
        switch (t < compared ? states[t] : Pair::None) {
        case Pair::Same:
            line[k] = SameColour;
            break;
        case Pair::Changed: // their rate less ours, as Difference() takes it
            // The same double subtraction that Difference does, so a row's colours match
            // ComparedColour's.
            line[k] = DifferenceColour(
                static_cast<float>(static_cast<double>(theirs[theirIndex[t]]) - static_cast<double>(ours[t])));
            break;
        case Pair::OnlyOurs:
            line[k] = OnlyHereColour;
            break;
        case Pair::None:
            line[k] = SelfColour;
            break;
        }
    }
}

QString DifferenceText(const RateComparison &comparison, std::uint32_t group, std::uint32_t towards)
{
    if (comparison.At(group, towards) != Pair::Changed)
        return QString();
    const double difference = Difference(comparison, group, towards);
    // Only a rise gets a "+"; a drop carries the minus of the number's own text.
    const QString sign = difference > 0 ? QStringLiteral("+") : QString();
    // Beyond a single (3e38 less -3e38) the stored numbers' text cannot say it.
    if (std::abs(difference) > std::numeric_limits<float>::max())
        return sign + QString::number(difference, 'g', 6);
    return sign + Text(static_cast<float>(difference));
}

QString ComparedTip(const RateComparison &comparison, std::uint32_t group, std::uint32_t towards,
                    const QString &groupName, const QString &towardsName)
{
    const QString pair = groupName + Arrow() + towardsName + QStringLiteral(": ");
    const float ours = comparison.Ours().GetEmpathy(group, towards);
    switch (comparison.At(group, towards)) {
    case Pair::Same:
        return pair + QStringLiteral("ours %1, theirs the same").arg(Text(ours));
    case Pair::Changed:
        return pair + QStringLiteral("ours %1, theirs %2 (%3)")
                          .arg(Text(ours), Text(comparison.Theirs(group, towards)),
                               DifferenceText(comparison, group, towards));
    // OnlyOurs lists our groups that theirs lacks. The text names both groups when both are
    // listed, otherwise group if it is listed, else towards.
    case Pair::OnlyOurs: {
        const auto &onlyOurs = comparison.OnlyOurs();
        const bool groupLacking = std::find(onlyOurs.begin(), onlyOurs.end(), group) != onlyOurs.end();
        const bool towardsLacking = std::find(onlyOurs.begin(), onlyOurs.end(), towards) != onlyOurs.end();
        const QString lacking = groupLacking && towardsLacking
                                    ? QStringLiteral("%1 and %2 are").arg(groupName, towardsName)
                                    : QStringLiteral("%1 is").arg(groupLacking ? groupName : towardsName);
        return pair + QStringLiteral("ours %1; %2 not in theirs").arg(Text(ours), lacking);
    }
    case Pair::None:
        break;
    }
    return pair + QStringLiteral("the group itself");
}

int Telling(QRgb colour)
{
    // Alpha is set to full first, so only the RGB decides the match with the two constants.
    colour |= 0xFF000000;
    // SameColour ranks 0 and SelfColour 1, and any other colour 2 plus its squared distance, so it
    // outranks both; a colour 10 off in red alone gives 102.
    if (colour == SameColour)
        return 0;
    if (colour == SelfColour)
        return 1;
    return 2 + Distance(colour);
}
