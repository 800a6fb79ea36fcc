/*
 * Gives screen readers their own accessible interfaces for widgets tagged through dynamic
 * properties. present() tags a widget with a role and nameValue() tags a label as a value. The
 * factory, installed on first use, turns those tags into a DrawnControl or a ValueReadout. Each
 * tagging call drops any interface Qt already cached for the widget, so the factory is asked
 * again. setValue() changes a value label's text, sends a value-change event and counts it in
 * file-level state that tests read back.
 */
#include "platform/ui/Accessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace platform::Accessible {
namespace {

// Dynamic property names: kRole holds the role as an int and kValue marks a label as a value
// readout; the factory reads both back.
constexpr const char* kRole = "mirrelAccessibleRole";
constexpr const char* kValue = "mirrelAccessibleValue";

// Counted by setValue whether or not a reader listens; lastTold becomes null by itself if that
// label is destroyed, since it is a QPointer.
int changesTold = 0;
QPointer<QObject> lastTold;

// A drawn control read as `role`; a button presses like a touch.
class DrawnControl : public QAccessibleWidget {
public:
    DrawnControl(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Dialog)
            s.modal = true;
        return s;
    }

    QStringList actionNames() const override
    {
        // Press is put ahead of the widget's stock actions, and only for a Button.
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::Button)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        // Any other action, or any role but Button, goes to the stock handling.
        if (role() != QAccessible::Button || name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        // A press and then a release at the widget's centre, sent synchronously, so the widget
        // handles them as a left click before doAction returns.
        QWidget* w = widget();
        const QPointF middle = QRectF(w->rect()).center();
        const QPointF global = w->mapToGlobal(middle);
        QMouseEvent press(QEvent::MouseButtonPress, middle, middle, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, middle, middle, global, Qt::LeftButton, {}, {});
        QApplication::sendEvent(w, &release);
    }
};

// A label read as a named value: its name, and the number it shows as its value.
class ValueReadout : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ValueReadout(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        bool number = false;
        // A label showing "12" gives the integer 12; one showing "1:05", or nothing, gives its
        // text as a string.
        const int value = label()->text().toInt(&number);
        return number ? QVariant(value) : QVariant(label()->text());
    }
    void setCurrentValue(const QVariant&) override { } // shown, never set by a reader
    // No range and no step: each of these is an empty variant.
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return {}; }
    QVariant minimumStepSize() const override { return {}; }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // The value flag is checked first, so a label tagged by both present and nameValue is read as
    // a ValueReadout; an untagged widget gets nullptr, which leaves Qt to build its stock
    // interface.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->property(kValue).toBool())
        return new ValueReadout(label);
    const QVariant role = widget->property(kRole);
    if (role.isValid())
        return new DrawnControl(widget, static_cast<QAccessible::Role>(role.toInt()));
    return nullptr;
}

void installFactory()
{
    // The static initializer runs the install once per process, however many widgets are tagged.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace

// A reader that listened while the widget was being made may hold Qt's stock
// interface for it already: that one goes, so the next question gets ours.
void forgetStockInterface(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // Only a cached interface that is not one of ours is deleted; ours are kept as they are.
    if (iface && !dynamic_cast<DrawnControl*>(iface) && !dynamic_cast<ValueReadout*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void present(QWidget* widget, QAccessible::Role role, const QString& name)
{
    installFactory();
    // The role is set on the first call only: a later call with another role changes just the
    // name.
    if (!widget->property(kRole).isValid()) {
        widget->setProperty(kRole, int(role));
        forgetStockInterface(widget);
    }
    widget->setAccessibleName(name);
}

void nameValue(QLabel* label, const QString& name)
{
    installFactory();
    if (!label->property(kValue).toBool()) {
        label->setProperty(kValue, true);
        forgetStockInterface(label);
    }
    label->setAccessibleName(name);
}

void setValue(QLabel* label, const QString& text)
{
    // The same text sends no event and adds no count, so valueChangesTold counts real changes
    // only.
    if (label->text() == text)
        return;
    label->setText(text);
    QAccessibleValueChangeEvent changed(label, QVariant(text));
    QAccessible::updateAccessibility(&changed);
    ++changesTold;
    lastTold = label;
}

int valueChangesTold()
{
    return changesTold;
}

const QObject* lastValueTold()
{
    return lastTold;
}

} // namespace platform::Accessible
