#include "PictureSizeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

PictureSizeDialog::PictureSizeDialog(QWidget *parent, const QString &title, std::function<int(int)> side, int most,
                                     int initial)
    : QDialog(parent), side_(std::move(side)), in_cellSize(new QSpinBox(this)), lbl_picture(new QLabel(this))
{
    setWindowTitle(title);
    in_cellSize->setRange(1, std::max(1, most));
    in_cellSize->setSuffix(QStringLiteral(" px"));
    in_cellSize->setValue(std::clamp(initial, 1, std::max(1, most)));
    lbl_picture->setTextFormat(Qt::PlainText);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Cell size:"), in_cellSize);
    form->addRow(QStringLiteral("Picture:"), lbl_picture);
    form->addRow(buttons);
    connect(in_cellSize, &QSpinBox::valueChanged, this, &PictureSizeDialog::ShowPictureSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowPictureSize();
    in_cellSize->setFocus();
    in_cellSize->selectAll();
}

int PictureSizeDialog::CellSize() const { return in_cellSize->value(); }

QString PictureSizeDialog::PictureText() const { return lbl_picture->text(); }

void PictureSizeDialog::ShowPictureSize()
{
    // Grouped digits in English, as the rest of the window's texts.
    const QLocale english(QLocale::English);
    const QString side = english.toString(side_(CellSize()));
    lbl_picture->setText(QStringLiteral("%1 \u00d7 %1 pixels").arg(side));
}
