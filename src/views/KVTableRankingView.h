#pragma once
#include "platform/TableView.h"

class KVTableRankingDelegate;

// The ranking table of the end and ranking screens: the layouts place it (its
// constructor is the layout's set-up) and it fills itself from the records store.
class KVTableRankingView : public platform::TableView {
    Q_OBJECT
public:
    explicit KVTableRankingView(QWidget* parent = nullptr);

    // The table keeps its handler for its whole life.
    KVTableRankingDelegate* delegateHandler() const { return m_delegateHandler; }
    void setDelegateHandler(KVTableRankingDelegate* handler);

private:
    KVTableRankingDelegate* m_delegateHandler = nullptr;
};
