#pragma once
// The key to the relations matrix's colours: the rate scale from hostile to
// friendly with its clamped ends, and the colours of a group's own cell and of
// a marked asymmetric pair.

#include <QWidget>

class RateLegend : public QWidget {
    Q_OBJECT
public:
    explicit RateLegend(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
