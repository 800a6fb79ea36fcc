#pragma once
#include "rules/records/Classico.h"

#include <QAbstractListModel>
#include <QList>

class KVCoreDataManager;

Q_DECLARE_METATYPE(ClassicoPtr)
Q_DECLARE_METATYPE(ManagedObjectPtr)

// The ranking list as a ranking table shows it: the records store's list, best
// first, taken when the table loads, and the last match's record. It holds its own
// copy of the list, so a table keeps showing what it loaded while the store moves on
// (the main menu reloads the store's list while a closing table still fades out);
// reload() takes the list again and reloadRow() tells the views that a record's
// fields changed. It never writes to the store.
class RankingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The row's record, a ClassicoPtr.
        RecordRole = Qt::UserRole,
        // The record of the last finished match (the same for every row), a ClassicoPtr,
        // null when there is none.
        LastMatchRecordRole,
        // Whether the row is the last match's own record: that very object, never a
        // record with equal fields.
        IsLastMatchRole,
    };

    explicit RankingListModel(QObject* parent = nullptr);

    // The store whose list the model shows; it is read again at once.
    void setStore(const KVCoreDataManager* store);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The roles above; the player's name for the display role; the whole row as one
    // entry for a screen reader (place, name, date, score). Nothing past the list.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void reload();
    void reloadRow(int row);

private:
    const KVCoreDataManager* m_store = nullptr;
    QList<ClassicoPtr> m_records;
    ClassicoPtr m_lastMatch;
};
