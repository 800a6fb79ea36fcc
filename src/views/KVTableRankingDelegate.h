#pragma once
#include "platform/TableView.h"

#include <QObject>

// Answers the ranking table from the records store at the moment it asks: one row
// per entry of the ranking list, the "Top 100" header, and a tap on the last
// match's record brings the table back to the top.
class KVTableRankingDelegate : public QObject,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit KVTableRankingDelegate(QObject* parent = nullptr);

    int tableView_numberOfRowsInSection(platform::TableView* table, int section) override;
    platform::TableViewCell* tableView_cellForRowAtIndexPath(
        platform::TableView* table, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    double tableView_heightForHeaderInSection(platform::TableView* table, int section) override;
    QWidget* tableView_viewForHeaderInSection(platform::TableView* table, int section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
};
