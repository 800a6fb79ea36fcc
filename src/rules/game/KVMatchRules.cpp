/*
 * Runs a timed match on the stick field. The field's pick, miss and empty-board calls change the
 * score and the seconds left, and drive the screen's labels, sounds and analytics. onTimer takes a
 * second per tick while play is on. Any path that drops the clock below one ends the match, fades
 * the field and opens the end screen.
 */
#include "rules/game/KVMatchRules.h"

#include "rules/game/KVMatchAnalyticsWords.h"
#include "rules/game/KVMatchScreen.h"
#include "rules/game/KVPegaVaretasBoard.h"

KVMatchRules::KVMatchRules(KVPegaVaretasBoard& field, KVMatchScreen& screen)
    : m_field(field)
    , m_screen(screen)
{
}

// Leaves the field refusing play, so ticks are ignored until iniciarPartida turns play back on.
void KVMatchRules::zerarContadores()
{
    m_field.setCanPlay(false);
    m_gameOver = true;
    m_moreTime = 0;
    m_score = 0;
    m_tempoRestante = kStartSeconds;
    m_screen.setScoreText(QStringLiteral("-"));
    m_screen.setTimeText(QStringLiteral("-"));
}

void KVMatchRules::iniciarPartida()
{
    m_screen.hideStartPanel();
    zerarContadores();
    // Clears before dealing so the new match starts from an empty field.
    m_field.resetarPartidaAtual();
    m_field.criarNovaPartida();
    m_field.setCanPlay(true);
    m_gameOver = false;
    m_screen.playStart();
    m_screen.ga_trackEventWith_action(KVAnalyticsWords::CategoryGame, KVAnalyticsWords::ActionStartGame);
}

void KVMatchRules::onTimer()
{
    if (!m_field.canPlay())
        return;
    m_tempoRestante -= 1;
    atualizarCronometro();
    verificarCronometro();
}

void KVMatchRules::atualizarCronometro()
{
    // Clamps first, so a penalty bigger than the time left shows 0: 3 seconds left and a 5-second
    // penalty read 0.
    if (m_tempoRestante < 0)
        m_tempoRestante = 0;
    m_screen.setTimeText(QString::number(m_tempoRestante));
    m_screen.setScoreText(QString::number(m_score));
}

void KVMatchRules::verificarCronometro()
{
    // Checks below one because negatives have already been clamped to 0 by the time this runs.
    if (m_tempoRestante < 1)
        endMatch();
}

void KVMatchRules::endMatch()
{
    m_field.setCanPlay(false);
    m_gameOver = true;
    m_screen.playFim();
    atualizarCronometro();
    m_screen.ga_trackEventWith_action_label_value(KVAnalyticsWords::CategoryGame, KVAnalyticsWords::ActionEndGame,
                                                  QString(), m_score);
    // Clearing the board and opening the end screen wait for the fade's completion, so the last
    // board fades out as it stood.
    m_screen.fadeOutField([this] {
        m_field.resetarPartidaAtual();
        m_screen.setFieldOpaque();
        abrirTelaEndGame();
    });
}

void KVMatchRules::abrirTelaEndGame()
{
    m_screen.newClassicoWithScore(m_score);
    m_screen.presentViewControllerWithIdentifier(QStringLiteral("KVEndViewController"));
}

void KVMatchRules::showNotification_value_favor(KVPoint point, int32_t value, bool favor)
{
    const auto index = static_cast<size_t>(value);
    if (favor) {
        m_screen.showFloatingLabel(point, QStringLiteral("+%1").arg(m_arrayPontos[index]),
                                   KVMatchScreen::FloatingKind::Gain);
    } else {
        m_screen.showFloatingLabel(point, QStringLiteral("-%1").arg(m_arrayPenalidade[index]),
                                   KVMatchScreen::FloatingKind::Loss);
    }
}

void KVMatchRules::showMoreTime(KVPoint point)
{
    m_screen.showFloatingLabel(point, QStringLiteral("+%1").arg(kClearedBoardSeconds),
                               KVMatchScreen::FloatingKind::MoreTime);
    // Counts boards cleared in this match; the count goes out as the analytics label.
    m_moreTime += 1;
    m_screen.ga_trackEventWith_action_label_value(KVAnalyticsWords::CategoryGame, KVAnalyticsWords::ActionGotMoreTime,
                                                  KVAnalyticsWords::labelBoardsCleared(m_moreTime), m_score);
}

void KVMatchRules::pegaVaretas_missedStick_andRotation_gotta_center(KVPegaVaretasBoard*, const KVStick& stick,
                                                                    float rotation, int32_t gotta, KVPoint center)
{
    // After play stops, a miss only sounds the error. During play it also costs the colour's
    // penalty in seconds, which can end the match.
    if (m_field.canPlay()) {
        m_screen.shakeStickWithRotation(stick, rotation);
        showNotification_value_favor(center, gotta, false);
        m_tempoRestante -= m_arrayPenalidade[static_cast<size_t>(gotta)];
        atualizarCronometro();
        verificarCronometro();
    }
    m_screen.playErro();
}

void KVMatchRules::pegaVaretas_gotta_center(KVPegaVaretasBoard*, int32_t gotta, KVPoint center)
{
    m_screen.playVaretas();
    showNotification_value_favor(center, gotta, true);
    // No clock check: a pick only adds points and never takes time away.
    m_score += m_arrayPontos[static_cast<size_t>(gotta)];
    atualizarCronometro();
}

void KVMatchRules::pegaVaretas_endGame(KVPegaVaretasBoard*, KVPegaVaretasBoard*)
{
    m_tempoRestante += kClearedBoardSeconds;
    m_field.resetarPartidaAtual();
    m_field.criarNovaPartida();
    showMoreTime(m_screen.fieldCenter());
}
