#pragma once
#include <QWidget>

class QLabel;

// The ranking's section header: a pale band with the title in white capitals.
class KVHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit KVHeaderView(QWidget* parent = nullptr);

    // A new header for a table of that width, sized for the device idiom; the
    // caller owns it.
    static KVHeaderView* newHeaderViewWithTitle_tableWidth(const QString& title, float tableWidth);

    // Lays the band and its title out again for a table of that width, at the
    // window's factor now: a table that changes width or factor keeps its header
    // (made again, it would be a widget deleted in the middle of a layout).
    void layOutForTableWidth(float tableWidth);

    QLabel* titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel* label) { m_titleLabel = label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
};
