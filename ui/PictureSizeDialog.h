#pragma once
// Asks for the cell size of an exported matrix picture, showing the size of
// the picture each choice gives, and the largest size offered, with why, when
// a larger one is typed.

#include <QDialog>

#include <functional>

class QLabel;
class QSpinBox;

class PictureSizeDialog : public QDialog {
    Q_OBJECT
public:
    // side(cellSize) gives the picture's side in pixels; the cell sizes
    // offered are 1 to most, starting at initial; mostSide is the widest
    // picture offered, what the limit comes from.
    PictureSizeDialog(QWidget *parent, const QString &title, std::function<int(int)> side, int most, int initial,
                      int mostSide);

    int CellSize() const;
    QSpinBox *SizeBox() const { return in_cellSize; }
    // What the dialog says the picture will be, e.g. "12,088 x 12,088 pixels".
    QString PictureText() const;
    // What it says of a larger size typed; empty while there is none.
    QString LimitText() const;

private:
    void ShowPictureSize();
    void TellLimit();
    std::function<int(int)> side_;
    int mostSide_;
    QSpinBox *in_cellSize;
    QLabel *lbl_picture;
    QLabel *lbl_limit;
};
