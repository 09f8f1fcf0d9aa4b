#pragma once
// A patch of values (TablePatch: read from a CSV, or the rates taken from a
// file compared with the table), applied to the table as one step of the
// document's history: applying and taking back exchange the patch's values
// with the table's, so each way restores every bit.

#include "TableCommand.h"
#include "table/TableCsv.h"

#include <QString>

#include <memory>

class PatchStep : public TableCommand {
public:
    // text is the step's ("import balance.csv").
    PatchStep(std::shared_ptr<varnoleth::TablePatch> patch, const QString &text);

    void redo() override;
    void undo() override;
    std::size_t Bytes() const override;
    // The rates it sets, when they are few enough to name one by one; the
    // first value it sets, to show.
    ChangedPlace Place(bool undone) const override;

    // Up to this many rates are named; a larger patch may have changed any.
    static constexpr std::size_t MostNamedRates = 4096;

private:
    std::shared_ptr<varnoleth::TablePatch> patch_;
    ChangedPlace place_;
};
