#include "platform/Window.h"

#include "platform/ViewController.h"

Window::Window(QWidget* parent)
    : QWidget(parent)
{
}

void Window::setRootViewController(ViewController* root)
{
    m_root = root;
    root->setParent(this);
    root->setGeometry(rect());
    root->loadViewIfNeeded();
    root->beginAppearance(false);
    root->show();
    root->endAppearance(false);
}

ViewController* Window::topViewController() const
{
    ViewController* top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (auto* child : findChildren<ViewController*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}
