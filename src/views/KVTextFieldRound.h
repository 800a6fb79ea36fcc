#pragma once
#include <QLineEdit>

// The end screen's name field: a white rounded box with a dark grey rim. The layout
// creates it; the corner radius is half the height it is laid out with, taken once
// when the field is first shown and kept whatever its later height.
class KVTextFieldRound : public QLineEdit {
    Q_OBJECT
public:
    explicit KVTextFieldRound(QWidget* parent = nullptr);

    // 0 until the field has been laid out.
    double cornerRadius() const { return m_cornerRadius; }

protected:
    bool event(QEvent* event) override;

private:
    void applyLook();
    double m_cornerRadius = 0;
    bool m_radiusTaken = false;
    double m_radiusScale = 1; // the window's factor the radius is measured at
};
