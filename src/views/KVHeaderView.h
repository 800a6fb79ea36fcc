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

    QLabel* titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel* label) { m_titleLabel = label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_titleLabel = nullptr;
};
