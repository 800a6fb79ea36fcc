#pragma once
#include <QWidget>

// The start panel: dark, partly see-through, framed in dark gray with rounded
// corners. What it holds comes from the game screen's layout.
class KVFrameView : public QWidget {
    Q_OBJECT
public:
    explicit KVFrameView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
