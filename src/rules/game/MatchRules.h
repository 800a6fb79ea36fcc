#pragma once
#include "rules/game/KVPegaVaretasViewDelegate.h"

#include <QString>
#include <array>
#include <cstdint>

class StickBoard;
class MatchScreen;

// One match after another on the stick field: the 120-second clock, points for
// picks, seconds lost on misses, 45 more seconds and a new board for a cleared
// table, and the end of the match with its record.
class MatchRules : public KVPegaVaretasViewDelegate {
public:
    static constexpr int32_t kStartSeconds = 120;
    static constexpr int32_t kClearedBoardSeconds = 45;
    // Points for a picked stick, by colour: black, red, blue, green, yellow.
    static constexpr std::array<int32_t, 5> kPointsByColour{100, 70, 50, 30, 10};

    MatchRules(StickBoard& field, MatchScreen& screen);

    void zerarContadores();
    void iniciarPartida();
    void onTimer();
    void atualizarCronometro();
    void verificarCronometro();
    void abrirTelaEndGame();

    void showNotification_value_favor(Point point, int32_t value, bool favor);
    void showMoreTime(Point point);

    void pegaVaretas_missedStick_andRotation_gotta_center(
        StickBoard* field, const Stick& stick, float rotation, int32_t gotta, Point center) override;
    void pegaVaretas_gotta_center(StickBoard* field, int32_t gotta, Point center) override;
    void pegaVaretas_endGame(StickBoard* field, StickBoard* sameField) override;

    int32_t TEMPO_RESTANTE() const { return m_tempoRestante; }
    int32_t SCORE() const { return m_score; }
    int32_t MORE_TIME() const { return m_moreTime; }
    bool GAMEOVER() const { return m_gameOver; }
    const std::array<int32_t, 5>& arrayPontos() const { return m_arrayPontos; }
    const std::array<int32_t, 5>& arrayPenalidade() const { return m_arrayPenalidade; }

private:
    void endMatch();

    StickBoard& m_field;
    MatchScreen& m_screen;
    std::array<int32_t, 5> m_arrayPontos = kPointsByColour;
    std::array<int32_t, 5> m_arrayPenalidade{10, 7, 5, 3, 1};
    int32_t m_tempoRestante = kStartSeconds;
    int32_t m_score = 0;
    int32_t m_moreTime = 0;
    bool m_gameOver = true;
};
