#pragma once
// An up-down control bound to a number box: two arrow buttons that step the box's
// whole number within a range. The box stays the place where the value lives; the
// control reads it before each step and writes the new value back. Using the arrows
// with the mouse moves the focus to the box.
//
//   auto* ud = new UpDown(client(), txtData[0], 0, 9);
//   ud->setGeometry(60, 40, 18, 24);
//   ud->stepUp();                       // as the arrow-up key of the box does
#include <QWidget>

class QLineEdit;
class QToolButton;

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QWidget* parent, QLineEdit* buddy, int min, int max);

    int min() const { return min_; }
    int max() const { return max_; }
    void setRange(int min, int max);
    void setIncrement(int step) { step_ = step; }
    // The box's whole number (leading digits; 0 when there are none).
    int value() const;
    // One step up or down; nothing when the value already stands at the end of the range.
    void stepUp();
    void stepDown();

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void step(int delta);
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int min_, max_, step_ = 1;
};
