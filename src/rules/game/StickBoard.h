#pragma once
#include "rules/game/Stick.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KVPegaVaretasViewDelegate;

// What the board tells whoever draws it, so the drawing mirrors the sticks.
class StickFieldObserver {
public:
    virtual ~StickFieldObserver() = default;
    // A new stick, on top of every stick dealt before it.
    virtual void stickAdded(const Stick& stick, const std::string& imageName) = 0;
    // A picked stick leaves the table.
    virtual void stickRemoved(int32_t tag) = 0;
    // The table is cleared: every stick and everything else laid on it goes.
    virtual void allRemoved() = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The table of sticks without its drawing: the deal, the reset, the crossing test
// and the pick rule. The numbers are rounded in single or double precision step by
// step, as the game has always rounded them: which sticks cross depends on it.
class StickBoard {
public:
    static constexpr int32_t kSticks = 71;

    using RandomSource = std::function<uint32_t()>;
    using FrameSource = std::function<Rect()>; // the field's frame, only its size is read
    using IdiomSource = std::function<bool()>; // true on a phone

    StickBoard();

    // Injected surroundings. By default: an unseeded-looking uniform source, a 0 x 0
    // field and the tablet idiom.
    void setRandomSource(RandomSource source) { m_random = std::move(source); }
    void setFrameSource(FrameSource source) { m_frame = std::move(source); }
    void setIdiomSource(IdiomSource source) { m_isPhone = std::move(source); }
    void setFieldObserver(StickFieldObserver* observer) { m_observer = observer; }
    // With a seed, every board made afterwards deals from a generator started with
    // it, so a run of deals can be played again (tests); without, each board is
    // seeded from the system's entropy.
    static void setSeedForNewBoards(std::optional<uint32_t> seed);
    static std::optional<uint32_t> seedForNewBoards();

    bool corDisponivel(int32_t colour) const;
    void criarNovaPartida();
    void resetarPartidaAtual();

    // Crossing geometry.
    static Point getPointLeft_andCenter_andRaio(float rotation, Point center, float raio);
    static Point getPointRight_andCenter_andRaio(float rotation, Point center, float raio);
    static Point getPointLeft2_andCenter_andRaio(float rotation, Point center, float raio);
    static Point getPointRight2_andCenter_andRaio(float rotation, Point center, float raio);
    static float getCoeficienteAngularWithX1_andY1_andX2_andY2(float x1, float y1, float x2, float y2);
    static float getCoeficienteLinearWithX1_andY1_andX2_andY2(float x1, float y1, float x2, float y2);
    static bool isConcorrentesWithA1_andA2(float a1, float a2);
    static float getXWithA1_andB1_andA2_andB2(float a1, float b1, float a2, float b2);
    static float getYWithA1_andB1_andA2_andB2(float a1, float b1, float a2, float b2);
    // Both sticks must be on the current board; the first is the one lying above.
    bool verificaIntersecsao_and(const Stick& first, const Stick& second) const;
    // The same test for two sticks described by fraction and centre, half-length r.
    static bool sticksCross(float r, float f1, Point c1, float f2, Point c2);
    // Whether a pair is answered by the stepwise single-precision test. Sticks of one
    // fraction, and pairs with an upright or a level stick, are not: for them the
    // steps follow their rounding rather than the drawing.
    static bool followsTheSteps(float f1, float f2);

    // A stick's two ends, narrowed to single precision.
    struct Ends {
        float lx, ly, rx, ry;
    };
    static Ends endsOf(float r, float rotation, Point center);
    static bool endsCross(const Ends& first, const Ends& second);

    // A touch that ended inside the stick with this tag. Unknown tags are ignored.
    void btnTouched(int32_t tag);
    void verfificarGame();

    KVPegaVaretasViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(KVPegaVaretasViewDelegate* delegate) { m_delegate = delegate; }
    bool canPlay() const { return m_canPlay; }
    void setCanPlay(bool canPlay) { m_canPlay = canPlay; }

    const std::vector<Stick>& arrayBotoes() const { return m_arrayBotoes; }
    const std::vector<float>& arrayRotation() const { return m_arrayRotation; }
    const std::vector<int32_t>& arrayPontuacao() const { return m_arrayPontuacao; }
    const std::vector<std::string>& arrayImagens() const { return m_arrayImagens; }
    float larguraVareta() const { return m_larguraVareta; }
    float alturaVareta() const { return m_alturaVareta; }
    Rect limitesParaVaretas() const { return m_limitesParaVaretas; }

    // The stick with this tag if it is still on the board.
    const Stick* stickWithTag(int32_t tag) const;

private:
    std::vector<Stick> m_arrayBotoes;
    std::vector<float> m_arrayRotation;
    std::vector<int32_t> m_arrayPontuacao;
    std::vector<std::string> m_arrayImagens;
    // The ends of every dealt stick, by tag - 1: a stick never moves, so a touch
    // need not work them out again for each stick above it.
    std::vector<Ends> m_ends;
    float m_larguraVareta = 0;
    float m_alturaVareta = 0;
    Rect m_limitesParaVaretas;
    bool m_canPlay = false;
    KVPegaVaretasViewDelegate* m_delegate = nullptr;

    RandomSource m_random;
    FrameSource m_frame;
    IdiomSource m_isPhone;
    StickFieldObserver* m_observer = nullptr;
};
