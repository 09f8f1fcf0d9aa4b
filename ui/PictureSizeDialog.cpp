/*
 * Builds a form with a cell-size spin box, a label giving the resulting picture size and a hidden
 * limit note. Each value change recomputes the picture side through the caller's side function.
 * The spin box subclass calls TellLimit when the typed text is a number above the maximum, input
 * that QSpinBox would otherwise refuse without a word. Nothing in the dialog hides the limit note
 * again once it has been shown.
 */
#include "PictureSizeDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <functional>
#include <utility>

namespace {

// A spin box that tells when a number above its maximum is typed: the box
// refuses the key silently, which reads as a broken keyboard.
class CellSizeBox : public QSpinBox {
public:
    CellSizeBox(QWidget *parent, std::function<void()> tooLarge) : QSpinBox(parent), tooLarge_(std::move(tooLarge)) {}

    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        // Only refused input is examined. The suffix and blanks are stripped, so "5000 px" with a
        // maximum of 300 parses as 5000 and calls tooLarge_, while text that is no number stays
        // silent.
        if (state == QValidator::Invalid) {
            bool number = false;
            const qlonglong typed = locale().toLongLong(input.trimmed().remove(suffix().trimmed()).trimmed(), &number);
            if (number && typed > maximum())
                tooLarge_();
        }
        return state;
    }

private:
    std::function<void()> tooLarge_;
};

// Grouped digits in English, as the rest of the window's texts.
QString Pixels(int n) { return QLocale(QLocale::English).toString(n); }

} // namespace

PictureSizeDialog::PictureSizeDialog(QWidget *parent, const QString &title, std::function<int(int)> side, int most,
                                     int initial, int mostSide)
    : QDialog(parent), side_(std::move(side)), mostSide_(mostSide),
      in_cellSize(new CellSizeBox(this, [this] { TellLimit(); })), lbl_picture(new QLabel(this)),
      lbl_limit(new QLabel(this))
{
    setWindowTitle(title);
    // A most below 1 still gives the range 1 to 1, and initial is clamped into the range: initial
    // 0 with most 40 starts at 1.
    in_cellSize->setRange(1, std::max(1, most));
    in_cellSize->setSuffix(QStringLiteral(" px"));
    in_cellSize->setValue(std::clamp(initial, 1, std::max(1, most)));
    lbl_picture->setTextFormat(Qt::PlainText);
    lbl_limit->setObjectName(QStringLiteral("lbl_limit"));
    lbl_limit->setTextFormat(Qt::PlainText);
    lbl_limit->setWordWrap(true);
    lbl_limit->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Cell size:"), in_cellSize);
    form->addRow(QStringLiteral("Picture:"), lbl_picture);
    form->addRow(lbl_limit);
    form->addRow(buttons);
    connect(in_cellSize, &QSpinBox::valueChanged, this, &PictureSizeDialog::ShowPictureSize);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Called directly because setValue ran before the valueChanged connection, so the label would
    // otherwise start empty.
    ShowPictureSize();
    in_cellSize->setFocus();
    in_cellSize->selectAll();
}

int PictureSizeDialog::CellSize() const { return in_cellSize->value(); }

QString PictureSizeDialog::PictureText() const { return lbl_picture->text(); }

QString PictureSizeDialog::LimitText() const { return lbl_limit->isHidden() ? QString() : lbl_limit->text(); }

void PictureSizeDialog::ShowPictureSize()
{
    // The picture is square: a side of 12088 reads "12,088 × 12,088 pixels", grouped the English
    // way.
    lbl_picture->setText(QStringLiteral("%1 \u00d7 %1 pixels").arg(Pixels(side_(CellSize()))));
}

void PictureSizeDialog::TellLimit()
{
    lbl_limit->setText(QStringLiteral("At most %1 px a cell for these groups: a larger cell makes a picture wider "
                                      "than %2 pixels, more than common viewers open.")
                           .arg(in_cellSize->maximum())
                           .arg(Pixels(mostSide_)));
    lbl_limit->show();
}
