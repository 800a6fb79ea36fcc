#include "rules/game/StickBoard.h"

#include "rules/game/KVPegaVaretasViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// The double nearest to pi, as the game has always used it.
constexpr double kPi = 3.141592653589793;

std::optional<uint32_t> newBoardSeed;

StickBoard::RandomSource defaultRandom()
{
    auto engine = std::make_shared<std::mt19937>(newBoardSeed ? *newBoardSeed : std::random_device{}());
    return [engine] { return static_cast<uint32_t>((*engine)()); };
}

// theta in double, narrowed to single, then its sine and cosine in double again.
struct Turn {
    double sine;
    double cosine;
};

Turn turnOf(double thetaDouble)
{
    const float theta = static_cast<float>(thetaDouble);
    const double widened = static_cast<double>(theta);
    return {std::sin(widened), std::cos(widened)};
}

bool within(float lo, float hi, float value)
{
    // Comparisons with a value that is not a number are false, so it lies nowhere.
    return std::min(lo, hi) <= value && value <= std::max(lo, hi);
}

// sin(pi x) for x from -1 to 1, folded onto 0 to 0.5 first so that mirrored angles
// give bit-equal values: a stick at 45 degrees gets a sine and a cosine that are
// exactly equal, and so a slope of exactly 1, as it is drawn.
double sinPi(double x)
{
    if (x < 0)
        return -sinPi(-x);
    if (x > 0.5)
        x = 1.0 - x; // exact: x is a widened single between 0.5 and 1
    return std::sin(x * kPi);
}

// Upright and level sticks: a slope and an intercept in single precision cannot
// hold them, so the stepwise test answers them by its rounding, not by the drawing.
bool liesAlongAnAxis(float fraction)
{
    return fraction == 0.0f || fraction == 0.5f;
}

// Whether a stick lying along an axis meets another stick, worked out on the two
// segments as drawn. "Across" is the coordinate the axis stick keeps all along its
// length (x for an upright stick, y for a level one), "along" the one it spans.
// With whole-number centres and half-lengths every sum below is exact, and the
// other stick's run along per unit across is exactly 0 or 1 in size for upright,
// level and 45-degree sticks, the only directions whose ends can touch exactly;
// touching counts as crossing.
bool meetsAxisStick(double r, Point axisCentre, bool axisUpright, Point otherCentre, float otherFraction)
{
    const double sine = sinPi(otherFraction);
    const double cosine = sinPi(0.5 - static_cast<double>(otherFraction));
    const double dirAcross = axisUpright ? sine : cosine;
    const double dirAlong = axisUpright ? cosine : sine;
    const double axisAcross = axisUpright ? axisCentre.x : axisCentre.y;
    const double axisAlong = axisUpright ? axisCentre.y : axisCentre.x;
    const double otherAcross = axisUpright ? otherCentre.x : otherCentre.y;
    const double otherAlong = axisUpright ? otherCentre.y : otherCentre.x;

    // The other stick reaches the axis stick's line within its own half-length...
    const double gap = axisAcross - otherAcross;
    if (std::abs(gap) > r * std::abs(dirAcross))
        return false;
    // ...at a point within the axis stick's half-length of its centre.
    const double reach = (otherAlong - axisAlong) + gap * (dirAlong / dirAcross);
    return std::abs(reach) <= r;
}

// The answer of the two segments as drawn, for the pairs the steps do not answer.
bool segmentsCross(float r, float f1, Point c1, float f2, Point c2)
{
    // Sticks turned alike lie side by side or along one line: neither holds the other.
    if (f1 == f2)
        return false;
    const double half = r;
    if (liesAlongAnAxis(f1))
        return meetsAxisStick(half, c1, f1 == 0.0f, c2, f2);
    return meetsAxisStick(half, c2, f2 == 0.0f, c1, f1);
}

} // namespace

void StickBoard::setSeedForNewBoards(std::optional<uint32_t> seed)
{
    newBoardSeed = seed;
}

std::optional<uint32_t> StickBoard::seedForNewBoards()
{
    return newBoardSeed;
}

StickBoard::StickBoard()
    : m_random(defaultRandom())
    , m_frame([] { return Rect{}; })
    , m_isPhone([] { return false; })
{
    m_arrayBotoes.reserve(kSticks);
    m_arrayRotation.reserve(kSticks);
    m_arrayPontuacao.reserve(kSticks);
    m_arrayImagens.reserve(5);
    m_ends.reserve(kSticks);
}

bool StickBoard::corDisponivel(int32_t) const
{
    return true;
}

void StickBoard::criarNovaPartida()
{
    if (m_isPhone()) {
        m_larguraVareta = 200;
        m_alturaVareta = 32;
    } else {
        m_larguraVareta = 400;
        m_alturaVareta = 44;
    }
    const float L = m_larguraVareta;

    for (const char* name : {"Stick_Black", "Stick_Red", "Stick_Blue", "Stick_Green", "Stick_Yellow"})
        m_arrayImagens.emplace_back(name);

    const Rect frame = m_frame();
    const double q = static_cast<double>(L * 0.25f);
    const double h = static_cast<double>(L * 0.5f);
    m_limitesParaVaretas = Rect{q, q, frame.width - h, frame.height - h};

    const auto nX = static_cast<int32_t>(m_limitesParaVaretas.width);
    const auto nY = static_cast<int32_t>(m_limitesParaVaretas.height);
    // A field too small to deal on would divide by zero; its sticks all land on the
    // first centre instead.
    const uint32_t rangeX = nX <= 0 ? 1u : static_cast<uint32_t>(nX);
    const uint32_t rangeY = nY <= 0 ? 1u : static_cast<uint32_t>(nY);

    for (int32_t tag = 1; tag < kSticks + 1; ++tag) {
        Stick stick;
        stick.tag = tag;
        stick.center.x = static_cast<double>(m_random() % rangeX) + q;
        stick.center.y = static_cast<double>(m_random() % rangeY) + q;
        const uint32_t k = m_random() % 100u;
        const float f = static_cast<float>(k) / 100.0f;
        m_arrayRotation.push_back(f);
        m_ends.push_back(endsOf(L * 0.5f, f, stick.center));
        stick.rotation = f;
        stick.angle = static_cast<float>(static_cast<double>(f - 0.5f) * (-kPi));
        stick.length = L;
        stick.thickness = m_alturaVareta;

        int32_t c = static_cast<int32_t>(m_random() % 5u);
        while (!corDisponivel(c))
            c = static_cast<int32_t>(m_random() % 5u);
        stick.colour = c;
        m_arrayPontuacao.push_back(c);

        m_arrayBotoes.push_back(stick);
        if (m_observer)
            m_observer->stickAdded(stick, m_arrayImagens[static_cast<size_t>(c)]);
    }
}

void StickBoard::resetarPartidaAtual()
{
    m_arrayImagens.clear();
    m_arrayRotation.clear();
    m_arrayPontuacao.clear();
    m_arrayBotoes.clear();
    m_ends.clear();
    if (m_observer)
        m_observer->allRemoved();
}

Point StickBoard::getPointLeft_andCenter_andRaio(float rotation, Point center, float raio)
{
    const Turn t = turnOf((static_cast<double>(rotation) - 1.0) * kPi);
    const double r = raio;
    return {center.x + r * t.sine, center.y + r * t.cosine};
}

Point StickBoard::getPointRight_andCenter_andRaio(float rotation, Point center, float raio)
{
    const Turn t = turnOf((static_cast<double>(rotation) - 0.5) * (-kPi));
    const double r = raio;
    return {center.x + r * t.cosine, center.y + r * t.sine};
}

Point StickBoard::getPointLeft2_andCenter_andRaio(float rotation, Point center, float raio)
{
    const Turn t = turnOf((static_cast<double>(rotation) - 0.8) * kPi);
    const double r = raio;
    return {center.x + r * t.sine, center.y + r * t.cosine};
}

Point StickBoard::getPointRight2_andCenter_andRaio(float rotation, Point center, float raio)
{
    const Turn t = turnOf((static_cast<double>(rotation) - 0.3) * (-kPi));
    const double r = raio;
    return {center.x + r * t.cosine, center.y + r * t.sine};
}

float StickBoard::getCoeficienteAngularWithX1_andY1_andX2_andY2(float x1, float y1, float x2, float y2)
{
    const float dy = y2 - y1;
    const float dx = x2 - x1;
    return dy / dx;
}

float StickBoard::getCoeficienteLinearWithX1_andY1_andX2_andY2(float x1, float y1, float x2, float y2)
{
    const float a = getCoeficienteAngularWithX1_andY1_andX2_andY2(x1, y1, x2, y2);
    const float ax = a * x1;
    return y1 - ax;
}

bool StickBoard::isConcorrentesWithA1_andA2(float a1, float a2)
{
    const float difference = a1 - a2;
    return difference != 0.0f;
}

float StickBoard::getXWithA1_andB1_andA2_andB2(float a1, float b1, float a2, float b2)
{
    const float num = b1 - b2;
    const float den = a2 - a1;
    return num / den;
}

float StickBoard::getYWithA1_andB1_andA2_andB2(float a1, float b1, float a2, float b2)
{
    const float x = getXWithA1_andB1_andA2_andB2(a1, b1, a2, b2);
    const float xa = x * a1;
    return xa + b1;
}

StickBoard::Ends StickBoard::endsOf(float r, float rotation, Point center)
{
    const Point left = getPointLeft_andCenter_andRaio(rotation, center, r);
    const Point right = getPointRight_andCenter_andRaio(rotation, center, r);
    return {static_cast<float>(left.x), static_cast<float>(left.y), static_cast<float>(right.x),
        static_cast<float>(right.y)};
}

bool StickBoard::endsCross(const Ends& s1, const Ends& s2)
{
    const float a1 = getCoeficienteAngularWithX1_andY1_andX2_andY2(s1.lx, s1.ly, s1.rx, s1.ry);
    const float b1 = getCoeficienteLinearWithX1_andY1_andX2_andY2(s1.lx, s1.ly, s1.rx, s1.ry);
    const float a2 = getCoeficienteAngularWithX1_andY1_andX2_andY2(s2.lx, s2.ly, s2.rx, s2.ry);
    const float b2 = getCoeficienteLinearWithX1_andY1_andX2_andY2(s2.lx, s2.ly, s2.rx, s2.ry);

    const float X = getXWithA1_andB1_andA2_andB2(a1, b1, a2, b2);
    const float Y = getYWithA1_andB1_andA2_andB2(a1, b1, a2, b2);

    if (!isConcorrentesWithA1_andA2(a1, a2))
        return false;
    return within(s1.lx, s1.rx, X) && within(s1.ly, s1.ry, Y) && within(s2.lx, s2.rx, X) && within(s2.ly, s2.ry, Y);
}

bool StickBoard::followsTheSteps(float f1, float f2)
{
    return f1 != f2 && !liesAlongAnAxis(f1) && !liesAlongAnAxis(f2);
}

bool StickBoard::sticksCross(float r, float f1, Point c1, float f2, Point c2)
{
    if (!followsTheSteps(f1, f2))
        return segmentsCross(r, f1, c1, f2, c2);
    return endsCross(endsOf(r, f1, c1), endsOf(r, f2, c2));
}

bool StickBoard::verificaIntersecsao_and(const Stick& first, const Stick& second) const
{
    const auto i1 = static_cast<size_t>(first.tag - 1);
    const auto i2 = static_cast<size_t>(second.tag - 1);
    const float f1 = m_arrayRotation[i1];
    const float f2 = m_arrayRotation[i2];
    if (followsTheSteps(f1, f2) && i1 < m_ends.size() && i2 < m_ends.size())
        return endsCross(m_ends[i1], m_ends[i2]);
    return sticksCross(m_larguraVareta * 0.5f, f1, first.center, f2, second.center);
}

const Stick* StickBoard::stickWithTag(int32_t tag) const
{
    for (const Stick& stick : m_arrayBotoes) {
        if (stick.tag == tag)
            return &stick;
    }
    return nullptr;
}

void StickBoard::btnTouched(int32_t tag)
{
    if (!m_canPlay)
        return;
    const Stick* found = stickWithTag(tag);
    if (!found)
        return;
    // Our own copy: the pick takes the stick out of the list before it is reported.
    const Stick touched = *found;

    bool held = false;
    for (const Stick& above : m_arrayBotoes) {
        if (above.tag <= touched.tag)
            continue;
        if (verificaIntersecsao_and(above, touched)) {
            held = true;
            break;
        }
    }

    const auto index = static_cast<size_t>(touched.tag - 1);
    if (!held) {
        if (m_observer)
            m_observer->stickRemoved(touched.tag);
        m_arrayBotoes.erase(std::find_if(
            m_arrayBotoes.begin(), m_arrayBotoes.end(), [&](const Stick& s) { return s.tag == touched.tag; }));
        const int32_t colour = m_arrayPontuacao[index];
        if (m_delegate)
            m_delegate->pegaVaretas_gotta_center(this, colour, touched.center);
        verfificarGame();
        return;
    }

    const float rotation = m_arrayRotation[index];
    const int32_t colour = m_arrayPontuacao[index];
    if (m_delegate)
        m_delegate->pegaVaretas_missedStick_andRotation_gotta_center(this, touched, rotation, colour, touched.center);
}

void StickBoard::verfificarGame()
{
    if (m_arrayBotoes.empty() && m_delegate)
        m_delegate->pegaVaretas_endGame(this, this);
}
