#include "services/KVSoundButton.h"

#include "platform/system/Bundle.h"
#include "services/AnalyticsWords.h"
#include "services/KVGoogleAnalytics.h"
#include "services/KVSoundManager.h"

#include <QIcon>
#include <QResizeEvent>

#include <algorithm>

KVSoundButton::KVSoundButton(QWidget* parent)
    : QPushButton(parent)
{
    // Only the image shows: no frame, no text. A touch leaves the keyboard where it
    // was; Tab reaches it like the other controls.
    setFlat(true);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    connect(this, &QPushButton::clicked, this, [this] { btnSoundTouched(this); });

    if (KVSoundManager::shared().getSoundStatus()) {
        m_tag = 1;
        setImage(QStringLiteral("Button_Sound_On"));
    } else {
        m_tag = 0;
        setImage(QStringLiteral("Button_Sound_Off"));
    }
}

void KVSoundButton::setImage(const QString& name)
{
    // A switch to a screen reader too: checked while it shows the sound on.
    setChecked(name == QStringLiteral("Button_Sound_On"));
    m_imageName = name;
    setIcon(QIcon(platform::bundleImage(name)));
}

void KVSoundButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // The image fills the button, square; the size hint does not follow it. A new
    // size comes with a new factor of the window, which may want the larger image.
    const int side = std::min(event->size().width(), event->size().height());
    setIconSize(QSize(side, side));
    if (!m_imageName.isEmpty())
        setIcon(QIcon(platform::bundleImage(m_imageName)));
}

void KVSoundButton::btnSoundTouched(QObject*)
{
    // The button's own tag decides, not the manager's switch: a button that
    // still shows "on" turns the sound off.
    if (m_tag == 1) {
        m_tag = 0;
        setImage(QStringLiteral("Button_Sound_Off"));
        KVSoundManager::shared().saveSoundStatus(false);
        KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategorySound, AnalyticsWords::ActionTurnedOff);
    } else {
        m_tag = 1;
        setImage(QStringLiteral("Button_Sound_On"));
        KVSoundManager::shared().saveSoundStatus(true);
        KVGoogleAnalytics::ga_trackEventWith_action(AnalyticsWords::CategorySound, AnalyticsWords::ActionTurnedOn);
    }
}
