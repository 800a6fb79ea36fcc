/*
 * Keeps the rules of a 120-second match. The stick field reports picks, misses and an emptied
 * board through the delegate calls, and each updates the score or the seconds left on screen. Once
 * the clock drops below one, endMatch stops play, fades the field and presents the end screen with
 * the score.
 */
#include "rules/game/MatchRules.h"

#include "rules/game/MatchAnalyticsWords.h"
#include "rules/game/MatchScreen.h"
#include "rules/game/StickBoard.h"

MatchRules::MatchRules(StickBoard& field, MatchScreen& screen)
    : m_field(field)
    , m_screen(screen)
{
}

void MatchRules::zerarContadores()
{
    m_field.setCanPlay(false);
    m_gameOver = true;
    m_moreTime = 0;
    m_score = 0;
    m_tempoRestante = kStartSeconds;
    m_screen.setScoreText(QStringLiteral("-"));
    m_screen.setTimeText(QStringLiteral("-"));
}

void MatchRules::iniciarPartida()
{
    m_screen.hideStartPanel();
    zerarContadores();
    m_field.resetarPartidaAtual();
    m_field.criarNovaPartida();
    m_field.setCanPlay(true);
    m_gameOver = false;
    m_screen.playStart();
    m_screen.ga_trackEventWith_action(AnalyticsWords::CategoryGame, AnalyticsWords::ActionStartGame);
}

void MatchRules::onTimer()
{
    // No tick counts while the field refuses play, before a start and after an end.
    if (!m_field.canPlay())
        return;
    m_tempoRestante -= 1;
    atualizarCronometro();
    verificarCronometro();
}

void MatchRules::atualizarCronometro()
{
    // A black stick missed with 6 seconds left gives 6 - 10 = -4, which is shown and kept as 0.
    if (m_tempoRestante < 0)
        m_tempoRestante = 0;
    m_screen.setTimeText(QString::number(m_tempoRestante));
    m_screen.setScoreText(QString::number(m_score));
}

void MatchRules::verificarCronometro()
{
    // Both callers here refresh the clock first, so this fires once it reads 0.
    if (m_tempoRestante < 1)
        endMatch();
}

void MatchRules::endMatch()
{
    m_field.setCanPlay(false);
    m_gameOver = true;
    m_screen.playFim();
    atualizarCronometro();
    m_screen.ga_trackEventWith_action_label_value(
        AnalyticsWords::CategoryGame, AnalyticsWords::ActionEndGame, QString(), m_score);
    // Only after the fade does the board clear and the end screen open with the final score.
    m_screen.fadeOutField([this] {
        m_field.resetarPartidaAtual();
        m_screen.setFieldOpaque();
        abrirTelaEndGame();
    });
}

void MatchRules::abrirTelaEndGame()
{
    m_screen.newClassicoWithScore(m_score);
    m_screen.presentViewControllerWithIdentifier(QStringLiteral("KVEndViewController"));
}

void MatchRules::showNotification_value_favor(Point point, int32_t value, bool favor)
{
    // value is the stick's colour: blue (2) shows +50 on a pick and -5 on a miss.
    const auto index = static_cast<size_t>(value);
    if (favor) {
        m_screen.showFloatingLabel(
            point, QStringLiteral("+%1").arg(m_arrayPontos[index]), MatchScreen::FloatingKind::Gain);
    } else {
        m_screen.showFloatingLabel(
            point, QStringLiteral("-%1").arg(m_arrayPenalidade[index]), MatchScreen::FloatingKind::Loss);
    }
}

void MatchRules::showMoreTime(Point point)
{
    m_screen.showFloatingLabel(
        point, QStringLiteral("+%1").arg(kClearedBoardSeconds), MatchScreen::FloatingKind::MoreTime);
    // The second cleared board of a match sends the label 2x.
    m_moreTime += 1;
    m_screen.ga_trackEventWith_action_label_value(AnalyticsWords::CategoryGame, AnalyticsWords::ActionGotMoreTime,
        AnalyticsWords::labelBoardsCleared(m_moreTime), m_score);
}

void MatchRules::pegaVaretas_missedStick_andRotation_gotta_center(
    StickBoard*, const Stick& stick, float rotation, int32_t gotta, Point center)
{
    if (m_field.canPlay()) {
        m_screen.shakeStickWithRotation(stick, rotation);
        showNotification_value_favor(center, gotta, false);
        // Penalties go by colour, from 10 seconds down to 1. A miss outside play costs nothing but
        // still sounds.
        m_tempoRestante -= m_arrayPenalidade[static_cast<size_t>(gotta)];
        atualizarCronometro();
        verificarCronometro();
    }
    m_screen.playErro();
}

void MatchRules::pegaVaretas_gotta_center(StickBoard*, int32_t gotta, Point center)
{
    m_screen.playVaretas();
    showNotification_value_favor(center, gotta, true);
    m_score += m_arrayPontos[static_cast<size_t>(gotta)];
    atualizarCronometro();
}

void MatchRules::pegaVaretas_endGame(StickBoard*, StickBoard*)
{
    // With 20 seconds left, a cleared table brings the clock to 65 and deals a new board.
    m_tempoRestante += kClearedBoardSeconds;
    m_field.resetarPartidaAtual();
    m_field.criarNovaPartida();
    showMoreTime(m_screen.fieldCenter());
}
