/*
 * Keeps the ranking of finished matches over an ObjectContext. The constructor settles the
 * player's name in the settings. loadAllRecordes fetches the best kRankingSize records best first
 * and marks the rest for deletion. newClassicoWithScore makes the current match's record, and
 * verificaRecorde places it in the loaded list. Each failed fetch, trim or save goes through
 * noteTrouble, and a successful save goes through noteStoreWorks, so takeRecordsNotice tells the
 * player once per spell of trouble.
 */
#include "rules/records/KVCoreDataManager.h"

namespace {
const QString kEntity = QStringLiteral("Classico");

// The records best score first; at most `limit` of them, or all for 0.
FetchRequest bestFirst(int limit)
{
    // The false asks for descending cRecorde, so the highest scores come first; a limit of 0 takes
    // every record.
    return FetchRequest{kEntity, QStringLiteral("cRecorde"), false, limit};
}
} // namespace

KVCoreDataManager::KVCoreDataManager(
    std::shared_ptr<ObjectContext> context, std::shared_ptr<UserDefaults> defaults, Environment environment)
    : m_context(std::move(context))
    , m_defaults(std::move(defaults))
    , m_env(std::move(environment))
{
    // Missing hooks get defaults here, so later calls to localized and now need no null check; log
    // stays optional.
    if (!m_env.localized)
        m_env.localized = [](const char* text) { return QString::fromUtf8(text); };
    if (!m_env.now)
        m_env.now = [] { return QDateTime::currentDateTimeUtc(); };

    const QString nameKey = QString::fromLatin1(kUserNameKey);
    const QString checkKey = QString::fromLatin1(kUserCheckKey);
    // The check flag, not the name's content, marks a first launch: once the flag is set, the
    // stored name is read back as it is.
    if (m_defaults->boolForKey(checkKey)) {
        m_defaultUserName = m_defaults->valueForKey(nameKey).toString();
    } else {
        // On a first launch the placeholder and the flag are written and synchronized together, so
        // the next start takes the branch above.
        const QString placeholder = m_env.localized(kPlaceholderName);
        m_defaults->setValue(nameKey, placeholder);
        m_defaults->setBool(checkKey, true);
        m_defaults->synchronize();
        m_defaultUserName = placeholder;
    }
}

void KVCoreDataManager::log(const QString& line) const
{
    if (m_env.log)
        m_env.log(line);
}

QList<ClassicoPtr> KVCoreDataManager::classicosBestFirst(int limit, bool* failed)
{
    ContextError error;
    const QList<ManagedObjectPtr> objects = m_context->fetch(bestFirst(limit), &error);
    *failed = !error.description.isEmpty();
    if (*failed) {
        log(error.description);
        noteTrouble(error);
        return {};
    }
    QList<ClassicoPtr> records;
    records.reserve(objects.size());
    for (const ManagedObjectPtr& object : objects) {
        // Objects of any other class are skipped rather than failing the whole fetch.
        if (auto record = std::dynamic_pointer_cast<Classico>(object))
            records.append(std::move(record));
    }
    return records;
}

QList<ClassicoPtr> KVCoreDataManager::old_getAllClassicos()
{
    bool failed = false;
    return classicosBestFirst(0, &failed);
}

void KVCoreDataManager::loadAllRecordes()
{
    // The store can hold many more records than the ranking shows; the store itself
    // finds the best 100 and drops the rest, so nothing beyond them is ever loaded.
    bool failed = false;
    m_arrayRecordes = classicosBestFirst(kRankingSize, &failed);
    if (failed)
        return;
    ContextError error;
    // Marks every record past the 100th, in the same order, for deletion: 130 stored records give
    // 30 pending deletes, which the save below writes.
    const qsizetype deleted = m_context->deleteAllBeyond(bestFirst(kRankingSize), &error);
    if (deleted < 0) {
        log(error.description);
        noteTrouble(error);
        return;
    }
    // After a save that failed, each reload tries again, so what was played while
    // the store was out of reach is written as soon as it is back.
    if (deleted > 0 || m_trouble != Trouble::None)
        saveCoreData();
}

void KVCoreDataManager::newClassicoWithScore(int32_t score)
{
    // Clears the last match's state first, so a score that misses the ranking leaves
    // currentRecorde false and currentIndex 0.
    m_currentClassico.reset();
    m_currentRecorde = false;
    m_currentIndex = 0;

    // A null from insertObject, or an object that is not a Classico, both lead to the detached
    // record below.
    m_currentClassico = std::dynamic_pointer_cast<Classico>(m_context->insertObject(kEntity));
    if (!m_currentClassico) {
        // Without a store the match still ends with its record; it just is not kept.
        log(QStringLiteral("No record could be stored for the score %1").arg(score));
        // Built on first need and shared by every unstored record after it; its attribute names
        // are the ones ScoreRecord's accessors use.
        static const EntityPtr detached = std::make_shared<const EntityDescription>(kEntity,
            QList<AttributeDescription>{{QStringLiteral("cNome"), AttributeType::String},
                {QStringLiteral("cRecorde"), AttributeType::Int32}, {QStringLiteral("cData"), AttributeType::Date}});
        m_currentClassico = std::make_shared<Classico>(detached);
    }
    m_currentClassico->setCNome(m_defaultUserName);
    m_currentClassico->setCRecorde(score);
    m_currentClassico->setCData(m_env.now());

    // A score of 0 or less is recorded but never placed in the ranking.
    if (score >= 1)
        verificaRecorde();
}

void KVCoreDataManager::verificaRecorde()
{
    if (!m_currentClassico)
        return;
    const int32_t score = m_currentClassico->cRecorde();
    // The record goes before the first one with a strictly lower score, so ties keep older records
    // ahead: with 50, 40, 40, 30 a new 40 lands at index 3.
    for (int32_t i = 0; i < m_arrayRecordes.size(); ++i) {
        if (m_arrayRecordes[i]->cRecorde() < score) {
            m_arrayRecordes.insert(i, m_currentClassico);
            m_currentRecorde = true;
            m_currentIndex = i;
            return;
        }
    }
    // A record that beats none is appended only while fewer than kRankingSize are listed.
    if (m_arrayRecordes.size() > kRankingSize - 1)
        return;
    m_arrayRecordes.append(m_currentClassico);
    m_currentRecorde = true;
    m_currentIndex = int32_t(m_arrayRecordes.size()) - 1;
}

void KVCoreDataManager::saveCoreData()
{
    ContextError error;
    // A save that works ends the spell of trouble, so the next failure is told again.
    if (m_context->save(&error)) {
        noteStoreWorks();
        return;
    }
    log(error.description);
    noteTrouble(error);
}

void KVCoreDataManager::noteTrouble(const ContextError& error)
{
    // Only two causes are told apart: busy, and every other failure.
    const Trouble trouble = error.busy ? Trouble::Busy : Trouble::CannotWrite;
    // A new cause is a new thing to tell.
    if (trouble != m_trouble)
        m_troubleTold = false;
    m_trouble = trouble;
}

void KVCoreDataManager::noteStoreWorks()
{
    m_trouble = Trouble::None;
    m_troubleTold = false;
}

QString KVCoreDataManager::recordsNotice() const
{
    switch (m_trouble) {
    case Trouble::None: return {};
    case Trouble::Busy: return m_env.localized("Records cannot be kept now: another program is using them.");
    case Trouble::CannotWrite: return m_env.localized("Records cannot be kept now: their file cannot be written.");
    }
    return {};
}

QString KVCoreDataManager::takeRecordsNotice()
{
    if (m_troubleTold)
        return {};
    // With no trouble the flag stays false, so a later failure is still told.
    m_troubleTold = m_trouble != Trouble::None;
    return recordsNotice();
}

void KVCoreDataManager::atualizarDefaultName(const QString& name)
{
    // The check flag is left as it is; records already made keep the name they were given.
    m_defaults->setValue(QString::fromLatin1(kUserNameKey), name);
    m_defaults->synchronize();
    m_defaultUserName = name;
}
