#pragma once
// Asks for the cell size of an exported matrix picture, showing the size of
// the picture each choice gives.

#include <QDialog>

#include <functional>

class QLabel;
class QSpinBox;

class PictureSizeDialog : public QDialog {
    Q_OBJECT
public:
    // side(cellSize) gives the picture's side in pixels; the cell sizes
    // offered are 1 to most, starting at initial.
    PictureSizeDialog(QWidget *parent, const QString &title, std::function<int(int)> side, int most, int initial);

    int CellSize() const;
    QSpinBox *SizeBox() const { return in_cellSize; }
    // What the dialog says the picture will be, e.g. "12,088 x 12,088 pixels".
    QString PictureText() const;

private:
    void ShowPictureSize();
    std::function<int(int)> side_;
    QSpinBox *in_cellSize;
    QLabel *lbl_picture;
};
