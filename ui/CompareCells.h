#pragma once
// How a pair of groups shows in the compare view of the relations matrix
// (RateComparison.h): its colour, the number in its cell and its tooltip.

#include "table/RateComparison.h"

#include <QRgb>
#include <QString>

#include <cstdint>
#include <vector>

// Changed: the colour of their rate less ours; the same: SameColour; one of
// the groups not in theirs: OnlyHereColour; a group towards itself: SelfColour.
QRgb ComparedColour(const varnoleth::RateComparison &comparison, std::uint32_t group, std::uint32_t towards);

// ComparedColour of group towards each of towards, into line: a row of the
// matrix at once.
void ComparedLine(const varnoleth::RateComparison &comparison, std::uint32_t group,
                  const std::vector<std::uint32_t> &towards, QRgb *line);

// For a changed pair, their rate less ours with its sign ("+0.25", "-0.1");
// nothing for any other.
QString DifferenceText(const varnoleth::RateComparison &comparison, std::uint32_t group, std::uint32_t towards);

// "a → b: ours 0.5, theirs 0.25 (-0.25)", "a → b: ours 0.5, theirs the same",
// "a → c: ours 0.5; c is not in theirs"; names as shown.
QString ComparedTip(const varnoleth::RateComparison &comparison, std::uint32_t group, std::uint32_t towards,
                    const QString &groupName, const QString &towardsName);

// How much a colour of the compare view tells: where the matrix is shrunk
// below a pixel a cell, a pixel shows the most telling of the cells it
// covers (not their mean, which would wash a single changed pair out among
// thousands that are the same), the first of them where several tell as
// much. The farther from SameColour, the more it tells; a group's own cell
// tells least but for the same.
int Telling(QRgb colour);
