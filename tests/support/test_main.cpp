// Every test program runs inside a QApplication on the offscreen platform, with
// a private data folder and a silent audio driver, so tests never touch the
// player's own files or speakers. Each test runs in a fresh game state of its
// own, so tests pass in any order and all in one process.
#include "support/FreshGameState.h"

#include <QApplication>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FreshStatePerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { m_state = std::make_unique<FreshGameState>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_state.reset(); }

    std::unique_ptr<FreshGameState> m_state;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("SDL_AUDIODRIVER", "dummy");
    // A shell that starts a program in the background hands it Ctrl-C ignored; the
    // game is started from a desktop or a terminal with both signals at their defaults,
    // and the tests of who handles them need that start.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    QTemporaryDir dataDir;
    qputenv("MIRREL_DATA_DIR", dataDir.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatePerTest);
    return RUN_ALL_TESTS();
}
