#pragma once
#include <QLabel>

namespace platform {

// A one-line label for text the player typed: shown as plain text, cut with an
// ellipsis to the label's width, so no name can push the layout around. text()
// keeps the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // What is drawn: line breaks shown as spaces, cut to the width.
    QString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
