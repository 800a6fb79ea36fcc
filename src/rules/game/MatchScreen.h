#pragma once
#include "rules/game/Stick.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>

// Everything a match needs of the screen it runs on: labels, panel, floating
// labels, wobble, sounds, analytics, the records store, navigation and the fade.
// The game screen implements it; tests implement it with a recorder.
class MatchScreen {
public:
    enum class FloatingKind { Gain, Loss, MoreTime };

    virtual ~MatchScreen() = default;

    virtual void setTimeText(const QString& text) = 0;
    virtual void setScoreText(const QString& text) = 0;
    virtual void hideStartPanel() = 0;

    // The field's centre in the coordinates of the view that holds it.
    virtual Point fieldCenter() const = 0;
    // Fades the field out over 0.6 s; `completion` runs once, whether or not the
    // fade ran to its end.
    virtual void fadeOutField(std::function<void()> completion) = 0;
    virtual void setFieldOpaque() = 0;

    // A label rising from `point` on the field: gold gain, red loss or green extra time.
    virtual void showFloatingLabel(Point point, const QString& text, FloatingKind kind) = 0;
    virtual void shakeStickWithRotation(const Stick& stick, float rotation) = 0;

    virtual void playStart() = 0;
    virtual void playVaretas() = 0;
    virtual void playErro() = 0;
    virtual void playFim() = 0;

    virtual void ga_trackEventWith_action(const QString& category, const QString& action) = 0;
    virtual void ga_trackEventWith_action_label_value(
        const QString& category, const QString& action, const QString& label, std::optional<qint64> value)
        = 0;

    virtual void newClassicoWithScore(int32_t score) = 0;
    virtual void presentViewControllerWithIdentifier(const QString& identifier) = 0;
};
