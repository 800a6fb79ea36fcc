#include "views/KVTextFieldRound.h"

#include "platform/system/Device.h"
#include "platform/ui/Window.h"

#include <QEvent>

KVTextFieldRound::KVTextFieldRound(QWidget* parent)
    : QLineEdit(parent)
{
    applyLook();
}

bool KVTextFieldRound::event(QEvent* event)
{
    // The layout file sets the field's height after constructing it, so the radius is
    // taken when the field is first polished, which comes after the layout's set-up.
    if (event->type() == QEvent::Polish && !m_radiusTaken) {
        m_radiusTaken = true;
        const int laidOut = minimumHeight() > 0 && minimumHeight() == maximumHeight() ? minimumHeight() : height();
        m_cornerRadius = laidOut * 0.5;
        m_radiusScale = platform::Device::scale();
        applyLook();
    }
    // The radius stays half the height the field was created with, at the window's factor.
    if (event->type() == platform::Window::scaleChangeEvent() && m_radiusTaken) {
        m_cornerRadius = m_cornerRadius * platform::Device::scale() / m_radiusScale;
        m_radiusScale = platform::Device::scale();
        applyLook();
        return true;
    }
    return QLineEdit::event(event);
}

void KVTextFieldRound::applyLook()
{
    const int radius = int(m_cornerRadius);
    setStyleSheet(QStringLiteral("KVTextFieldRound { background-color: white; color: black;"
                                 " border: 2px solid rgb(85, 85, 85); border-radius: %1px;"
                                 " padding: 0px %2px; selection-background-color: rgb(200, 140, 70); }")
                      .arg(radius)
                      .arg(qMax(4, radius / 2)));
}
