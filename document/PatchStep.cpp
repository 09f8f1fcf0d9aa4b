/*
 * Wraps a shared TablePatch as one history step whose redo and undo both call Swap on the table,
 * so each call reverses the last. The constructor works out once what the step changed, and Bytes
 * estimates its memory for the history's budget.
 */
#include "PatchStep.h"

#include "table/GroupTable.h"

#include <utility>

PatchStep::PatchStep(std::shared_ptr<varnoleth::TablePatch> patch, const QString &text)
    : TableCommand(text), patch_(std::move(patch))
{
    // When RatePlaces yields nothing, ratesKnown stays false and the windows treat any rate as
    // changed.
    if (auto rates = patch_->RatePlaces(MostNamedRates)) {
        place_.ratesKnown = true;
        place_.rates = std::move(*rates);
    }
    // Shown at the first value it sets, however many it sets.
    if (const auto first = patch_->FirstPlace()) {
        place_.group = first->group;
        place_.kind = first->kind;
        place_.towards = first->towards;
    }
}

ChangedPlace PatchStep::Place(bool) const { return place_; }

void PatchStep::redo() { patch_->Swap(varnoleth::Table()); }

void PatchStep::undo() { patch_->Swap(varnoleth::Table()); }

std::size_t PatchStep::Bytes() const
{
    // QString holds UTF-16, so each character counts two bytes.
    return sizeof(*this) + patch_->Bytes() + place_.rates.capacity() * sizeof(place_.rates.front()) +
           static_cast<std::size_t>(text().size()) * 2;
}
