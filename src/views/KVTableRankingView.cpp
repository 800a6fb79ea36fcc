#include "views/KVTableRankingView.h"

#include "views/KVTableRankingDelegate.h"

KVTableRankingView::KVTableRankingView(QWidget* parent)
    : platform::TableView(parent)
{
    setDelegateHandler(new KVTableRankingDelegate(this));
    // Clear: the screen's wood shows behind the rows.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("KVTableRankingView { background: transparent; }"));
}

void KVTableRankingView::setDelegateHandler(KVTableRankingDelegate* handler)
{
    if (m_delegateHandler == handler)
        return;
    if (m_delegateHandler && m_delegateHandler->parent() == this)
        m_delegateHandler->deleteLater();
    m_delegateHandler = handler;
    if (handler && !handler->parent())
        handler->setParent(this);
    setDelegate(handler);
    setDataSource(handler);
}
