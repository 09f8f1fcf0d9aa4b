#include "PatchStep.h"

#include "table/GroupTable.h"

#include <utility>

PatchStep::PatchStep(std::shared_ptr<varnoleth::TablePatch> patch, const QString &text)
    : TableCommand(text), patch_(std::move(patch))
{
    if (auto rates = patch_->RatePlaces(MostNamedRates)) {
        place_.ratesKnown = true;
        place_.rates = std::move(*rates);
        if (place_.rates.size() == 1 && patch_->ValueCount() == 1) {
            place_.group = place_.rates[0].first;
            place_.kind = varnoleth::ValueKind::Empathy;
            place_.towards = place_.rates[0].second;
        }
    }
}

ChangedPlace PatchStep::Place(bool) const { return place_; }

void PatchStep::redo() { patch_->Swap(varnoleth::Table()); }

void PatchStep::undo() { patch_->Swap(varnoleth::Table()); }

std::size_t PatchStep::Bytes() const
{
    return sizeof(*this) + patch_->Bytes() + place_.rates.capacity() * sizeof(place_.rates.front()) +
           static_cast<std::size_t>(text().size()) * 2;
}
