#pragma once
#include "rules/records/Classico.h"

#include <QAbstractListModel>

Q_DECLARE_METATYPE(ClassicoPtr)
Q_DECLARE_METATYPE(ManagedObjectPtr)

// The records store's ranking list as rows of a list, best first. It keeps
// nothing: every question reads the list as the store holds it at that moment.
// The list changes only between ranking tables (at the end of a match and when
// the main menu reloads it), so the rows need no change signals of their own;
// reload() and reloadRow() tell a view to ask again.
class RankingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's record, a ClassicoPtr.
    static constexpr int RecordRole = Qt::UserRole;

    explicit RankingListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The record for RecordRole and its player's name for the display role; nothing
    // for a row past the list.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void reload();
    void reloadRow(int row);
};
