#pragma once
#include <QString>
#include <QWidget>

// The social network's like control, kept on this machine: a small button that
// opens the page it is given in the desktop's browser. No account, no count.
namespace platform {

class SocialLikeControl : public QWidget {
    Q_OBJECT
public:
    // Takes its own size; its place is its parent's top-left corner.
    explicit SocialLikeControl(QWidget* parent = nullptr);

    // The address of the page to like (http or https only; anything else is not opened).
    void setObjectID(const QString& address) { m_objectID = address; }
    QString objectID() const { return m_objectID; }

    QSize sizeHint() const override;
    // The word beside the thumb, in the player's language.
    static QString text();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_objectID;
    bool m_pressed = false;
};

} // namespace platform
