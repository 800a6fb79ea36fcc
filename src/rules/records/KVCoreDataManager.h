#pragma once
#include "rules/records/Classico.h"
#include "rules/store/ObjectContext.h"
#include "rules/store/UserDefaults.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// The records store: every finished match becomes a Classico; the best 100 form
// the ranking list; the player's name goes on each new record.
class KVCoreDataManager {
public:
    static constexpr const char* kUserNameKey = "galdrent.Mirrel.UserName";
    static constexpr const char* kUserCheckKey = "galdrent.Mirrel.UserCheck";
    static constexpr const char* kPlaceholderName = "Put your name here";
    static constexpr int kRankingSize = 100;

    // What the records logic needs besides storage; each has a plain default
    // (the text itself, the current time, no log).
    struct Environment {
        std::function<QString(const char*)> localized;
        std::function<QDateTime()> now;
        std::function<void(const QString&)> log;
    };

    // Sets the store up on the context and the settings: reads the player's
    // name, or on the first launch stores the localized placeholder.
    KVCoreDataManager(
        std::shared_ptr<ObjectContext> context, std::shared_ptr<UserDefaults> defaults, Environment environment = {});

    // The game's one store, on the application's context and standard settings.
    // Defined with reopenShared() in services/SharedRecordsStore.cpp: the
    // records rules cannot see the records stack and the settings file they use.
    static KVCoreDataManager& shared();
    // Sets the one store up again, as at start-up, on the application's context and
    // standard settings as they are now (a test that starts on a fresh data folder).
    static void reopenShared();

    void loadAllRecordes();
    void newClassicoWithScore(int32_t score);
    void saveCoreData();
    void atualizarDefaultName(const QString& name);
    QList<ClassicoPtr> old_getAllClassicos();
    void verificaRecorde();

    const std::shared_ptr<ObjectContext>& context() const { return m_context; }
    void setContext(std::shared_ptr<ObjectContext> context) { m_context = std::move(context); }
    QList<ClassicoPtr>& arrayRecordes() { return m_arrayRecordes; }
    const QList<ClassicoPtr>& arrayRecordes() const { return m_arrayRecordes; }
    void setArrayRecordes(QList<ClassicoPtr> list) { m_arrayRecordes = std::move(list); }
    const ClassicoPtr& currentClassico() const { return m_currentClassico; }
    void setCurrentClassico(ClassicoPtr record) { m_currentClassico = std::move(record); }
    bool currentRecorde() const { return m_currentRecorde; }
    void setCurrentRecorde(bool entered) { m_currentRecorde = entered; }
    int32_t currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int32_t row) { m_currentIndex = row; }
    const QString& defaultUserName() const { return m_defaultUserName; }
    void setDefaultUserName(const QString& name) { m_defaultUserName = name; }

    // Why records cannot be kept right now, in a few localized words; empty while
    // the last read or save of the store worked.
    QString recordsNotice() const;
    // The same notice, answered once per spell of trouble: the first screen that
    // asks tells the player, later ones stay quiet until the store has worked again.
    QString takeRecordsNotice();

private:
    void log(const QString& line) const;
    // The records best score first, at most `limit` of them (0: all); a failed
    // fetch is logged and gives an empty list.
    QList<ClassicoPtr> classicosBestFirst(int limit, bool* failed);
    // Keeps what the store answered, for the player's notice.
    void noteTrouble(const ContextError& error);
    void noteStoreWorks();

    enum class Trouble { None, Busy, CannotWrite };
    Trouble m_trouble = Trouble::None;
    bool m_troubleTold = false;

    std::shared_ptr<ObjectContext> m_context;
    std::shared_ptr<UserDefaults> m_defaults;
    Environment m_env;
    QList<ClassicoPtr> m_arrayRecordes;
    ClassicoPtr m_currentClassico;
    bool m_currentRecorde = false;
    int32_t m_currentIndex = 0;
    QString m_defaultUserName;
};
