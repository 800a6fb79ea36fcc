#pragma once
#include <QPushButton>
#include <QString>

// The on/off switch of the sound, placed by the layout (.ui, promoted from
// QPushButton). It shows the switch as it was when the button was made and flips
// it on each touch; its tag (1 on, 0 off) is its own idea of the switch, so two
// buttons on two screens can disagree until each is touched.
class KVSoundButton : public QPushButton {
    Q_OBJECT
public:
    explicit KVSoundButton(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // "Button_Sound_On" or "Button_Sound_Off": the image shown now.
    QString imageName() const { return m_imageName; }

    // The images are drawn for a 44-point button; the layout may make it larger.
    QSize sizeHint() const override { return QSize(44, 44); }
    QSize minimumSizeHint() const override { return QSize(24, 24); }

public slots:
    void btnSoundTouched(QObject* sender = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setImage(const QString& name);

    int m_tag = 0;
    QString m_imageName;
};
