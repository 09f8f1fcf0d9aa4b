#pragma once
// The key to the relations matrix's colours: the rate scale from hostile to
// friendly with its clamped ends, and the colours of a group's own cell and of
// a marked asymmetric pair; compared with another file, the scale of their
// rate less ours and the colours of the same pairs and of pairs only here.

#include <QWidget>

class RateLegend : public QWidget {
    Q_OBJECT
public:
    explicit RateLegend(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The differences' key (true) or the rates' (false).
    void SetComparing(bool comparing);
    bool Comparing() const { return comparing_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool comparing_ = false;
};
