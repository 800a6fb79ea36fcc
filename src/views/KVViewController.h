#pragma once
#include "platform/ui/ViewController.h"

// The base of every screen of the game: it lays the wooden table under the screen.
class KVViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit KVViewController(QWidget* parent = nullptr);

    // The table's wood, tiled in points at the window's factor.
    void drawBackdrop(QPainter* painter, const QRect& area, const QPoint& origin) const override;

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent* event) override;
    // Every screen fits its sizes to the window's new factor.
    void viewDidChangeScale() override;
};
