#pragma once
// Every test starts where a first launch starts, whatever ran before it in the
// same process: an empty data folder, the settings, the records store and the
// local services' files read afresh from it, no analytics hits queued, nobody
// signed in to Game Center, no advertisement waiting. Deals are seeded, and the game's one-second clock
// moves only when a test ticks it, so nothing depends on the wall clock or on
// the system's entropy. test_main.cpp wraps every test in one; a test that needs
// a second "first launch" of its own may nest another.
#include "app/AppDelegate.h"
#include "platform/clients/AnalyticsClient.h"
#include "platform/clients/GameCenter.h"
#include "platform/storage/IniUserDefaults.h"
#include "rules/game/StickBoard.h"
#include "rules/records/KVCoreDataManager.h"
#include "screens/KVGameViewController.h"
#include "services/KVGameKitManager.h"
#include "services/KVInterstitialManager.h"
#include "services/KVSoundManager.h"
#include "support/ScopedDataFolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>
#include <memory>
#include <optional>

class FreshGameState {
public:
    // The deal seed every test starts with; a test may set another.
    static constexpr uint32_t kDealSeed = 20261214;

    FreshGameState()
        : m_previousSeed(StickBoard::seedForNewBoards())
        , m_previousClock(KVGameViewController::timerMovesClock())
    {
        m_folder = std::make_unique<ScopedDataFolder>();
        reopenEverything();
        StickBoard::setSeedForNewBoards(kDealSeed);
        KVGameViewController::setTimerMovesClock(false);
    }

    ~FreshGameState()
    {
        // Screens closed by the test go before their folder does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KVGameViewController::setTimerMovesClock(m_previousClock);
        StickBoard::setSeedForNewBoards(m_previousSeed);
        m_folder.reset();
        reopenEverything();
    }

    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

    QString path() const { return m_folder->path(); }
    QString file(const QString& name) const { return m_folder->file(name); }

    // Everything the game keeps for the whole process, read again from the data
    // folder that is current now (a child process pointed at its parent's folder
    // calls this after setting MIRREL_DATA_DIR).
    static void reopenEverything()
    {
        platform::IniUserDefaults::reopenStandardUserDefaults();
        KVCoreDataManager::reopenShared();
        KVSoundManager::shared().readSoundStatus();
        platform::AnalyticsClient::sharedInstance().resetForTesting();
        platform::GameCenterLocalPlayer::localPlayer().reload();
        KVGameKitManager::shared().resetToStart();
        KVInterstitialManager::shared().setHasAvailableAds(false);
    }

private:
    std::unique_ptr<ScopedDataFolder> m_folder;
    std::optional<uint32_t> m_previousSeed;
    bool m_previousClock;
};
