#pragma once
#include "platform/ui/ViewController.h"

// The base of every screen of the game: it lays the wooden table under the screen.
class KVViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit KVViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
    // Every screen fits its sizes to the window's new factor.
    void viewDidChangeScale() override;
};
