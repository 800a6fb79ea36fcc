#pragma once
#include <QWidget>

// The social network's like control for the game's page, placed by the layout
// (.ui, promoted QWidget). It sets itself up when made; nothing talks to it after.
class KVFBLikeButton : public QWidget {
    Q_OBJECT
public:
    explicit KVFBLikeButton(QWidget* parent = nullptr);
};
